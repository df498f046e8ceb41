#pragma once
// Finding network devices: UDP device queries on every wired adapter, the
// replies turned into port records, and a follow-up query per device that
// tells whether it wants to be reached over TCP and on which port.

#include "kestrix/kx_records.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace kestrix {

// Where a discovery run sends, for tests and special networks.
struct DiscoveryPlace {
    std::string broadcastAddress = "255.255.255.255";
    uint16_t port = 30004;
    // The adapter addresses the queries go out from.
    std::function<std::set<std::string>()> adapters;
    // The first field of the follow-up queries.
    std::string accessWord = "ZuloK";
    // Sends one datagram (the text and its terminating zero); true when sent.
    // Empty: sendto.
    std::function<bool(int socket, const std::string& address, uint16_t port, const std::string& text)> send;
};

// Fills at most *capacity records from records on and answers how many it
// filled. Runs for at most about twice timeoutMs.
int32_t discoverNetworkDevices(_KXC_PORTINFO* records, const int32_t* capacity, int32_t timeoutMs,
                               const DiscoveryPlace& place = {});

// Non-blocking, broadcasts allowed, bound to the address with any port. On a
// bind failure the socket is closed, "bind " reported, and false answered.
bool bindBroadcastSocket(int socket, const std::string& address);

// The text after the first start marker up to the next end marker (or the
// end of the text); empty without the start marker.
std::string textBetween(std::string_view text, std::string_view start, std::string_view end);

// The parts of one run that read datagrams, without sockets: a device reply
// and a follow-up answer.
struct DeviceReply {
    std::string name;
    std::string address;
    std::string mac;   // empty unless all six groups were read
    int32_t protocol = 0;
    bool kestrixNX = false;
};
// False when the reply lacks its first field or its address.
bool parseDeviceReply(std::string_view datagram, DeviceReply& reply);

struct FollowUpAnswer {
    std::string switchMode;
    std::string connectorPort;
};
FollowUpAnswer parseFollowUpAnswer(std::string_view datagram);
// The port of a DLL_CONNECTOR_PORT value: a decimal number in 1 to 65535
// after optional blanks and sign; 0 for anything else.
uint32_t connectorPortValue(const std::string& value);

} // namespace kestrix

namespace kestrix {

// The place the exported port search discovers with; tests set their own.
DiscoveryPlace discoveryPlace();
void setDiscoveryPlace(const DiscoveryPlace& place);

} // namespace kestrix
