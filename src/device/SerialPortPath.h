#pragma once
// Where the serial port with a given number lives. COM port N is the
// USB-UART bridge "/dev/ttyUSB<N>"; tests map numbers to pseudo-terminals.
// Process-wide, for C++ callers only.

#include <cstdint>
#include <functional>
#include <string>

namespace kestrix {

using SerialPortPathResolver = std::function<std::string(uint32_t port)>;

// Replaces the resolver; an empty one restores "/dev/ttyUSB<N>".
void setSerialPortPathResolver(SerialPortPathResolver resolver);
std::string serialPortPath(uint32_t port);

} // namespace kestrix
