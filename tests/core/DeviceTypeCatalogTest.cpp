/*
 * Checks the device tables: which features a hardware type has at a given firmware, how raw types
 * are validated and resolved through name aliases, and what families and options report. A raw
 * type passes through isKnownHardwareType() first, which turns unknown types into 0, and then
 * through resolveHardwareTypeAlias(). Type 0 is a real row that stands for all devices and offers
 * no optional features, so an unknown device ends up there instead of at a null row.
 */
#include "core/DeviceOptionInfo.h"
#include "core/DeviceTypeCatalog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DeviceTypeCatalog, FeatureAvailability)
{
    struct Case {
        uint32_t type;
        uint16_t firmware;
        uint32_t featureClass;
        bool available;
    };
    // The firmware number is an inclusive minimum: type 0x503 has class 5 from 615 on but not at
    // 614. A class that the type lacks stays unavailable even at 0xFFFF. Class 0 asks for nothing
    // special and holds for any catalogued type at any firmware, yet still fails for the unknown
    // type 0x123.
    const Case cases[] = {
        {0x503, 615, 5, true},
        {0x503, 614, 5, false},
        {0x503, 0, 4, true},
        {0x100, 0xFFFF, 4, false},
        {0x100, 455, 16, true},
        {0x100, 454, 16, false},
        {0x700, 0xFFFF, 64, false},
        {0x700, 107, 6, true},
        {0x501, 100, 0, true},
        {0x123, 100, 0, false},
        {0x501, 1000, 3, false},
        {0x501, 1000, 8, false},
        {0x500, 512, 32, false},
        {0x500, 513, 32, true},
        {0x50A, 0xFFFF, 6, false},
        {0x505, 0, 16, true},
        {0x600, 0xFFFF, 16, false},
        {0x000, 0xFFFF, 128, false},
        {0x000, 0, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isDeviceFeatureAvailable(c.type, c.firmware, c.featureClass), c.available)
            << std::hex << c.type << " fw " << std::dec << c.firmware << " class " << c.featureClass;
}

TEST(DeviceTypeCatalog, KnownTypesAndRows)
{
    EXPECT_EQ(isKnownHardwareType(0x50A), 0x50Au);
    EXPECT_EQ(isKnownHardwareType(0x123), 0u);
    // The whole 32-bit value is compared. Cutting it to 16 bits would turn this into the valid
    // type 0x503.
    EXPECT_EQ(isKnownHardwareType(0x10000 | 0x503), 0u);
    ASSERT_NE(findDeviceType(0), nullptr);
    EXPECT_STREQ(findDeviceType(0)->name, "All Kestrix devices");
    ASSERT_NE(findDeviceType(0x505), nullptr);
    EXPECT_STREQ(findDeviceType(0x505)->name, "Kestrix-HX-ULTRA");
    EXPECT_EQ(findDeviceType(0x123), nullptr);
    // Adding or removing a device type means changing this count too.
    EXPECT_EQ(deviceTypeCatalog.size(), 23u);
}

TEST(DeviceTypeCatalog, UncataloguedDeviceGetsNoFeatures)
{
    const uint32_t type = isKnownHardwareType(0x777);
    const uint32_t resolved = static_cast<uint32_t>(resolveHardwareTypeAlias(static_cast<int32_t>(type), "X"));
    ASSERT_NE(findDeviceType(resolved), nullptr);
    EXPECT_STREQ(findDeviceType(resolved)->name, "All Kestrix devices");
    for (uint32_t featureClass : {4u, 5u, 6u, 16u, 32u, 64u, 128u})
        EXPECT_FALSE(isDeviceFeatureAvailable(resolved, 0xFFFF, featureClass)) << featureClass;
    EXPECT_TRUE(isDeviceFeatureAvailable(resolved, 0, 0));
}

TEST(DeviceTypeCatalog, Aliases)
{
    struct Case {
        int32_t type;
        const char* name;
        int32_t resolved;
    };
    // An alias needs both the type and the exact name, including case and trailing spaces.
    // Otherwise the type comes back unchanged, as it does for a null name or for 0x511, which is
    // already the resolved type.
    const Case cases[] = {
        {0x100, "Kestrix-HX", 0x102},
        {0x100, "Kestrix", 0x100},
        {0x100, "kestrix-hx", 0x100},
        {0x100, "Kestrix-HX ", 0x100},
        {0x100, "Kestrix-QT01", 0x103},
        {0x502, "Vesk-5", 0x511},
        {0x511, "Vesk-5", 0x511},
        {0x100, nullptr, 0x100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveHardwareTypeAlias(c.type, c.name), c.resolved) << (c.name ? c.name : "null");
}

TEST(DeviceTypeCatalog, Families)
{
    EXPECT_STREQ(getDeviceFamilyName(255), "Global");
    EXPECT_STREQ(getDeviceFamilyName(4), "");
    EXPECT_STREQ(getDeviceFamilyName(-1), "");
    EXPECT_STREQ(getDeviceFamilyName(0), "Kestrix-HX (I/II)");
    EXPECT_STREQ(getDeviceFamilyName(3), "Vesk (2/4/5)");
    EXPECT_EQ(normalizeDeviceFamily(3), 3);
    EXPECT_EQ(normalizeDeviceFamily(0), 0);
    // Numbers outside the known families fall back to 255, the global family, while
    // getDeviceFamilyName() gives them an empty name.
    EXPECT_EQ(normalizeDeviceFamily(4), 255);
    EXPECT_EQ(normalizeDeviceFamily(-1), 255);
}

TEST(DeviceOptionInfo, FirstHardwareTypeOfEachOption)
{
    // The index is the option code. 0 means that the option names no hardware type, and unknown
    // codes return 0 as well, so only findDeviceOption() tells the two cases apart.
    const uint16_t expected[14] = {0, 0, 0, 0, 0x200, 0x200, 0x200, 0, 0x102, 0, 0, 0x502, 0x501, 0};
    for (uint32_t code = 0; code < 14; ++code) {
        EXPECT_EQ(getDeviceOptionHardwareType(code), expected[code]) << code;
        EXPECT_NE(findDeviceOption(code), nullptr) << code;
    }
    EXPECT_EQ(findDeviceOption(14), nullptr);
    EXPECT_EQ(getDeviceOptionHardwareType(14), 0);
    EXPECT_EQ(getDeviceOptionHardwareType(0xFFFFFFFFu), 0);
}

} // namespace
