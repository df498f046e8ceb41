#include "simdevice/SimCatalog.h"

#include "core/DeviceTypeCatalog.h"

#include <vector>

namespace kxsim {

int protocolVersionOf(uint16_t hardwareType, uint16_t firmwareVersion)
{
    const uint32_t type = isKnownHardwareType(hardwareType);
    for (uint32_t featureClass : {DeviceFeatureProtocol6, DeviceFeatureProtocol5, DeviceFeatureProtocol4}) {
        if (isDeviceFeatureAvailable(type, firmwareVersion, featureClass))
            return static_cast<int>(featureClass);
    }
    return 0;
}

bool configureForProtocolVersion(DeviceConfig& config, int protocolVersion)
{
    for (const DeviceTypeInfo& row : deviceTypeCatalog) {
        const uint16_t type = static_cast<uint16_t>(row.hardwareType);
        // Skip the wildcard row and models that another model's name maps.
        if (type == 0 || resolveHardwareTypeAlias(type, row.name) != type)
            continue;
        // The firmware versions at which a class starts, and just below.
        std::vector<uint16_t> versions{0};
        for (uint16_t minimum : row.minFirmware) {
            if (minimum < FirmwareNeverToo) {
                versions.push_back(minimum);
                if (minimum > 0)
                    versions.push_back(static_cast<uint16_t>(minimum - 1));
            }
        }
        for (uint16_t version : versions) {
            if (protocolVersionOf(type, version) == protocolVersion) {
                config.hardwareType = type;
                config.firmwareVersion = version;
                config.name = row.name;
                return true;
            }
        }
    }
    return false;
}

} // namespace kxsim
