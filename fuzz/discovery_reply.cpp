// Fuzzes the reading of discovery datagrams: the input up to its first
// newline is a device reply, the rest a follow-up answer. Fields must stay
// within their record sizes and a connector port within 0 to 65535.

#include "device/NetworkDiscovery.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\n');
    const std::string_view reply = input.substr(0, cut);
    const std::string_view answer = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);

    kestrix::DeviceReply parsed;
    if (kestrix::parseDeviceReply(reply, parsed)) {
        if (parsed.name.size() > 255 || parsed.address.size() > 63 || parsed.mac.size() > 17)
            std::abort();
    }
    const kestrix::FollowUpAnswer followUp = kestrix::parseFollowUpAnswer(answer);
    if (kestrix::connectorPortValue(followUp.connectorPort) > 65535)
        std::abort();
    (void)kestrix::textBetween(answer, reply.substr(0, 4), ";");
    return 0;
}
