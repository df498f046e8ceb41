#pragma once
// The device option catalogue: the options (codes 0 to 13) that an SDF sets
// with "targetcfg", each with the hardware types it applies to, in order
// (none for an option that applies to every device).

#include <cstdint>
#include <span>

struct DeviceOptionInfo {
    uint32_t code;
    std::span<const uint16_t> hardwareTypes;
};

extern const std::span<const DeviceOptionInfo> deviceOptionCatalog;

// The row of an option code, or null.
const DeviceOptionInfo* findDeviceOption(uint32_t code);

// The first hardware type listed for the option; 0 for an unknown option or
// one that lists none.
uint16_t getDeviceOptionHardwareType(uint32_t code);
