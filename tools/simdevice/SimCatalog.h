#pragma once
// Device identities for the simulated device that give a wanted protocol
// version through the library's device type catalogue: 6, 5 or 4 by the
// first feature class among 6, 5, 4 that the type's firmware has, else 0.

#include "simdevice/SimDevice.h"

namespace kxsim {

// The protocol version a hardware type and firmware version give.
int protocolVersionOf(uint16_t hardwareType, uint16_t firmwareVersion);

// Sets the hardware type, firmware version and name of a catalogued device
// that gives the protocol version; false when the catalogue has none.
bool configureForProtocolVersion(DeviceConfig& config, int protocolVersion);

} // namespace kxsim
