#include "core/DeviceTypeCatalog.h"

#include <cstring>

namespace {

constexpr uint16_t N = FirmwareNever;

constexpr DeviceTypeInfo rows[] = {
    // type, name, classes 4, 5, 6, 16, 32, 64, 128
    {0x000, "All Kestrix devices", {N, N, N, N, N, N, N}},
    {0x100, "Kestrix", {N, N, N, 455, N, N, N}},
    {0x102, "Kestrix-HX", {N, N, N, 455, N, N, N}},
    {0x200, "Kestrix-DX", {N, N, N, 491, N, N, N}},
    {0x510, "Kestrix-NX", {N, N, N, N, N, N, N}},
    {0x300, "Vesk-LIN_Tabrion", {N, N, N, N, N, N, N}},
    {0x503, "Kestrix-II", {0, 615, 617, 0, 0, 516, 615}},
    {0x501, "Kestrix-HX-II", {0, 615, 617, 0, 0, 516, 615}},
    {0x500, "Kestrix-DX-II", {0, 615, 617, 0, 513, 556, 615}},
    {0x700, "Kestrix-NX-II", {0, 107, 107, 0, 0, N, 107}},
    {0x502, "Vesk-4", {0, 215, 217, 0, 0, 139, 215}},
    {0x511, "Vesk-5", {0, 215, 217, 0, 0, 139, 215}},
    {0x509, "Kestrix-HX-II-B", {0, 615, 617, 0, 0, 0, 615}},
    {0x50A, "Rondel-HUB-MUX", {0, 615, N, 0, 0, 0, 615}},
    {0x508, "Kestrix-DX-III", {0, 615, 617, 0, 0, 0, 615}},
    {0x504, "Yrm-LIN-II", {0, 615, 617, 0, 0, N, 615}},
    {0x600, "Virtual CAN", {0, 615, 617, N, 0, N, 615}},
    {0x507, "Yrm-CAN-FD", {0, 615, 617, 0, 0, N, 615}},
    {0x103, "Kestrix-QT01", {N, N, N, 455, N, N, N}},
    {0x506, "H-Bridge", {0, N, N, 0, 0, 516, N}},
    {0x101, "Kestrix-Ultra", {N, N, N, 455, N, N, N}},
    {0x400, "Kestrix-HX-Ultra LPC", {N, N, N, N, N, N, N}},
    {0x505, "Kestrix-HX-ULTRA", {N, N, N, 0, N, N, N}},
};
static_assert(std::size(rows) == 23);

// Column of each feature class in DeviceTypeInfo::minFirmware.
constexpr uint32_t FeatureColumns[DeviceFeatureClassCount] = {
    DeviceFeatureProtocol4,     DeviceFeatureProtocol5,        DeviceFeatureProtocol6,
    DeviceFeatureInitFlag,      DeviceFeatureLargeCommands,    DeviceFeatureRawSlaveResponse,
    DeviceFeatureCachedBusSpeed,
};

struct HardwareTypeAlias {
    int32_t reportedType;
    const char* reportedName;
    int32_t resolvedType;
};

constexpr HardwareTypeAlias aliases[] = {
    {0x100, "Kestrix-HX", 0x102},
    {0x502, "Vesk-5", 0x511},
    {0x100, "Kestrix-QT01", 0x103},
};

struct DeviceFamily {
    int32_t code;
    const char* name;
};

constexpr DeviceFamily families[] = {
    {0, "Kestrix-HX (I/II)"},
    {1, "Kestrix-DX (I/II/III)"},
    {2, "Kestrix (I/II) -NX (I/II)"},
    {3, "Vesk (2/4/5)"},
    {255, "Global"},
};

constexpr int32_t GlobalFamily = 255;

} // namespace

constinit const std::span<const DeviceTypeInfo> deviceTypeCatalog(rows);

const DeviceTypeInfo* findDeviceType(uint32_t hardwareType)
{
    for (const DeviceTypeInfo& row : rows)
        if (row.hardwareType == hardwareType)
            return &row;
    return nullptr;
}

uint32_t isKnownHardwareType(uint32_t hardwareType)
{
    return findDeviceType(hardwareType) ? hardwareType : 0;
}

bool isDeviceFeatureAvailable(uint32_t hardwareType, uint16_t firmwareVersion, uint32_t featureClass)
{
    const DeviceTypeInfo* row = findDeviceType(hardwareType);
    if (!row)
        return false;
    if (featureClass == DeviceFeatureAlways)
        return true;
    for (int i = 0; i < DeviceFeatureClassCount; ++i) {
        if (FeatureColumns[i] != featureClass)
            continue;
        const uint16_t minimum = row->minFirmware[i];
        if (minimum == 0)
            return true;
        if (minimum == FirmwareNever || minimum == FirmwareNeverToo)
            return false;
        return minimum <= firmwareVersion;
    }
    return false;
}

int32_t resolveHardwareTypeAlias(int32_t hardwareType, const char* deviceName)
{
    if (!deviceName)
        return hardwareType;
    for (const HardwareTypeAlias& alias : aliases)
        if (alias.reportedType == hardwareType && std::strcmp(alias.reportedName, deviceName) == 0)
            return alias.resolvedType;
    return hardwareType;
}

const char* getDeviceFamilyName(int32_t family)
{
    for (const DeviceFamily& f : families)
        if (f.code == family)
            return f.name;
    return "";
}

int32_t normalizeDeviceFamily(int32_t family)
{
    return (family >= 0 && family <= 3) ? family : GlobalFamily;
}
