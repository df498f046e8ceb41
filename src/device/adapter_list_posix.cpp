#include "device/adapter_list_posix.h"

#include <algorithm>
#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <ifaddrs.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>

namespace kestrix::adapter_list {
namespace {

bool isEthernetLink(const std::string& name)
{
    std::ifstream in("/sys/class/net/" + name + "/type");
    int type = -1;
    in >> type;
    return type == ARPHRD_ETHER;
}

bool isWireless(const std::string& name)
{
    std::error_code ec;
    const std::filesystem::path dir = "/sys/class/net/" + name;
    return std::filesystem::exists(dir / "wireless", ec) ||
           std::filesystem::exists(dir / "phy80211", ec);
}

} // namespace

std::vector<AdapterInfo> listAdapters()
{
    std::vector<AdapterInfo> adapters;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return adapters;
    for (const ifaddrs* it = list; it; it = it->ifa_next) {
        if (!it->ifa_name)
            continue;
        auto found = std::find_if(adapters.begin(), adapters.end(),
                                  [&](const AdapterInfo& a) { return a.name == it->ifa_name; });
        if (found == adapters.end()) {
            AdapterInfo info;
            info.name = it->ifa_name;
            info.loopback = (it->ifa_flags & IFF_LOOPBACK) != 0;
            info.ethernet = isEthernetLink(info.name);
            info.wireless = isWireless(info.name);
            adapters.push_back(info);
            found = adapters.end() - 1;
        }
        if (found->ipv4.empty() && it->ifa_addr && it->ifa_addr->sa_family == AF_INET) {
            char text[INET_ADDRSTRLEN] = {};
            const auto* in = reinterpret_cast<const sockaddr_in*>(it->ifa_addr);
            if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof(text)))
                found->ipv4 = text;
        }
    }
    ::freeifaddrs(list);
    return adapters;
}

} // namespace kestrix::adapter_list
