#pragma once
// The device types the library knows: per hardware type its name and, per
// feature class, the firmware version from which the feature is available;
// the aliases of models that report another model's type; the names of the
// device families that event definitions refer to. Constant data.

#include <cstdint>
#include <span>

// The feature classes that the rows grant (0 is granted to every known type).
enum DeviceFeatureClass : uint32_t {
    DeviceFeatureAlways = 0,
    DeviceFeatureProtocol4 = 4,
    DeviceFeatureProtocol5 = 5,
    DeviceFeatureProtocol6 = 6,
    DeviceFeatureInitFlag = 16,        // recorded by the connection at initialisation
    DeviceFeatureLargeCommands = 32,   // command messages of up to 5120 bytes
    DeviceFeatureRawSlaveResponse = 64,
    DeviceFeatureCachedBusSpeed = 128,
};

inline constexpr int DeviceFeatureClassCount = 7;
// A minimum firmware of 0 grants a class to every firmware; these never.
inline constexpr uint16_t FirmwareNever = 0xFFFF;
inline constexpr uint16_t FirmwareNeverToo = 0xFFFE;

struct DeviceTypeInfo {
    uint32_t hardwareType;
    const char* name;
    // Per class 4, 5, 6, 16, 32, 64, 128 in this order.
    uint16_t minFirmware[DeviceFeatureClassCount];
};

extern const std::span<const DeviceTypeInfo> deviceTypeCatalog;

// The row of the hardware type, or null. Type 0 is the row "All Kestrix
// devices" that stands for an uncatalogued type.
const DeviceTypeInfo* findDeviceType(uint32_t hardwareType);

// The hardware type itself when catalogued, else 0.
uint32_t isKnownHardwareType(uint32_t hardwareType);

// Whether the device type has the feature class with that firmware.
bool isDeviceFeatureAvailable(uint32_t hardwareType, uint16_t firmwareVersion, uint32_t featureClass);

// The real hardware type of a model that reports another model's type; the
// name is compared exactly. Other types come back unchanged.
int32_t resolveHardwareTypeAlias(int32_t hardwareType, const char* deviceName);

// The name of a device family (an EventCategory code): 0 to 3 and 255
// ("Global"); the empty text for any other code.
const char* getDeviceFamilyName(int32_t family);

// 0, 1, 2 and 3 unchanged, every other value 255.
int32_t normalizeDeviceFamily(int32_t family);
