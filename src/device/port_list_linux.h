#pragma once
// Finds the USB-UART ports of the device family in sysfs: every
// class/tty/ttyUSB<N> whose USB device has the bridge's vendor id.

#include <cstdint>
#include <string>
#include <vector>

namespace kestrix::port_list {

struct SerialPortCandidate {
    std::string portName;   // "COM<N>", which converts back to port number N
    uint32_t portNumber;    // N of ttyUSB<N>
    std::string productId;  // the USB product id text, as sysfs gives it
};

// The candidates below the sysfs root (normally "/sys"), in port number order.
std::vector<SerialPortCandidate> listCandidates(const std::string& sysfsRoot);

} // namespace kestrix::port_list
