#pragma once
// The local network adapters as the system lists them (getifaddrs), with
// what the adapter address list needs to pick the wired Ethernet ones.

#include <string>
#include <vector>

namespace kestrix::adapter_list {

struct AdapterInfo {
    std::string name;
    bool ethernet = false;  // link type Ethernet
    bool wireless = false;  // an Ethernet-typed wireless interface
    bool loopback = false;
    std::string ipv4;       // first IPv4 address as dotted text; empty without one
};

// In the order the system returns them; each interface once.
std::vector<AdapterInfo> listAdapters();

} // namespace kestrix::adapter_list
