#pragma once

#include <cstdint>

namespace kestrix {

// The kind of a transport and of a connection.
enum class ConnectionType : uint32_t {
    Serial = 0,
    Udp = 1,
    Tcp = 2,
    Ascii = 3,  // text lines over TCP
};

} // namespace kestrix
