#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "sdf/model/Encoding.h"

namespace {

using sdf::model::DBCEncoding;
using sdf::model::Encoding;
using sdf::model::decimalToDouble;
using sdf::serialize::EEncoding;

struct Formatted {
    int32_t result;
    std::string text;
    std::string unit;
};

// Formats through the byte interface with the given capacities; a unit
// capacity of -1 passes no unit buffer.
Formatted formatRaw(const Encoding& enc, int64_t raw, uint32_t bits, uint64_t textCap = 63, int unitCap = -1)
{
    char text[128];
    char unit[128];
    std::memset(text, 'x', sizeof text);
    std::memset(unit, 'x', sizeof unit);
    uint64_t textLen = textCap;
    uint64_t unitLen = unitCap < 0 ? 0 : static_cast<uint64_t>(unitCap);
    Formatted out;
    out.result = unitCap < 0 ? enc.format(raw, bits, text, &textLen, nullptr, nullptr)
                             : enc.format(raw, bits, text, &textLen, unit, &unitLen);
    if (out.result != 0)
        return out;
    EXPECT_EQ(text[textLen], '\0');
    out.text.assign(text, textLen);
    if (unitCap >= 0) {
        EXPECT_EQ(unit[unitLen], '\0');
        out.unit.assign(unit, unitLen);
    }
    return out;
}

TEST(DecimalToDouble, NormalisesAndConverts)
{
    struct Case {
        int32_t m, e;
        int32_t normM, normE;
        double value;
    };
    const Case cases[] = {
        {250, -2, 25, -1, 2.5},
        {100, -2, 1, 0, 1.0},
        {0, 7, 0, 0, 0.0},
        {5, -1, 5, -1, 0.5},
        {-3, 2, -3, 2, -300.0},
        {1200, 0, 12, 2, 1200.0},
        {25, -2, 25, -2, 0.25},
        {INT_MIN, 0, INT_MIN, 0, static_cast<double>(INT_MIN)},
    };
    for (const Case& c : cases) {
        int32_t m = c.m, e = c.e;
        EXPECT_DOUBLE_EQ(decimalToDouble(&m, &e), c.value) << c.m << "e" << c.e;
        EXPECT_EQ(m, c.normM) << c.m << "e" << c.e;
        EXPECT_EQ(e, c.normE) << c.m << "e" << c.e;
    }
}

TEST(DecimalToDouble, ExtremeExponentsStayDefined)
{
    int32_t m = 1, e = 400;
    EXPECT_TRUE(std::isinf(decimalToDouble(&m, &e)));
    m = 7, e = -400;
    EXPECT_EQ(decimalToDouble(&m, &e), 0.0);
    m = 3, e = INT_MIN;
    EXPECT_EQ(decimalToDouble(&m, &e), 0.0);
    // Normalising stops at the largest exponent instead of overflowing it.
    m = 10, e = INT_MAX;
    EXPECT_TRUE(std::isinf(decimalToDouble(&m, &e)));
    EXPECT_EQ(e, INT_MAX);
}

TEST(EncodingPhysical, HalfScaleFormatsWithOneDecimal)
{
    Encoding enc(EEncoding::Physical, "km/h", {0, 255, 5, -1, 0, 0});
    EXPECT_TRUE(enc.isWellFormed());
    EXPECT_DOUBLE_EQ(enc.getScale(), 0.5);
    EXPECT_DOUBLE_EQ(enc.getOffset(), 0.0);
    EXPECT_EQ(enc.getDecimals(), 1u);
    EXPECT_EQ(enc.getRawMin(), 0);
    EXPECT_EQ(enc.getRawMax(), 255);
    EXPECT_DOUBLE_EQ(enc.getPhysMax(), 127.5);
    EXPECT_EQ(enc.getScaleString(), "0.5");
    EXPECT_EQ(enc.getOffsetString(), "0.0");

    Formatted noUnit = formatRaw(enc, 101, 8);
    EXPECT_EQ(noUnit.result, 0);
    EXPECT_EQ(noUnit.text, "50.5 km/h");

    Formatted withUnit = formatRaw(enc, 101, 8, 63, 63);
    EXPECT_EQ(withUnit.text, "50.5");
    EXPECT_EQ(withUnit.unit, "km/h");
}

TEST(EncodingPhysical, ScalePairIsNormalisedInTheStoredValues)
{
    Encoding enc(EEncoding::Physical, "", {0, 100, 100, -2, 0, 0});
    EXPECT_EQ(enc.getValues(), (std::vector<int32_t>{0, 100, 1, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(enc.getScale(), 1.0);
    EXPECT_EQ(enc.getDecimals(), 0u);
    EXPECT_EQ(formatRaw(enc, 7, 8).text, "7 ");
    EXPECT_EQ(formatRaw(enc, 7, 8, 63, 63).text, "7");
    EXPECT_EQ(enc.getScaleString(), "1");
}

TEST(EncodingPhysical, OffsetAndNegativeRawValues)
{
    // scale 0.25, offset -40: decimals from the larger negated exponent.
    Encoding enc(EEncoding::Physical, "C", {-100, 100, 25, -2, -4, 1});
    EXPECT_EQ(enc.getDecimals(), 2u);
    EXPECT_EQ(formatRaw(enc, -10, 8, 63, 63).text, "-42.50");
    EXPECT_EQ(enc.getOffsetString(), "-40.00");
}

TEST(EncodingPhysical, TooFewValuesMakeAnInvalidEncoding)
{
    Encoding enc(EEncoding::Physical, "V", {0, 10, 1});
    EXPECT_FALSE(enc.isWellFormed());
    EXPECT_FALSE(enc.accepts(0));
    EXPECT_FALSE(enc.accepts(5));
}

TEST(EncodingDBC, RawLimitsFollowFromPhysicalLimits)
{
    DBCEncoding enc(EEncoding::Physical, "%", {0, 0, 100, 0, 25, -2, 0, 0});
    EXPECT_TRUE(enc.isWellFormed());
    EXPECT_EQ(enc.getRawMin(), 0);
    EXPECT_EQ(enc.getRawMax(), 400);
    EXPECT_EQ(enc.getDecimals(), 2u);
    EXPECT_DOUBLE_EQ(enc.getPhysMax(), 100.0);
    EXPECT_EQ(formatRaw(enc, 3, 16, 63, 63).text, "0.75");
}

TEST(EncodingDBC, UnitScaleStillShowsOneDecimal)
{
    DBCEncoding enc(EEncoding::Physical, "rpm", {0, 0, 1000, 0, 1, 0, 0, 0});
    EXPECT_EQ(enc.getDecimals(), 1u);
    EXPECT_EQ(formatRaw(enc, 3, 16).text, "3.0 rpm");
}

TEST(EncodingDBC, NegativeScaleSwapsTheRawLimits)
{
    DBCEncoding enc(EEncoding::Physical, "", {-10, 0, 10, 0, -5, -1, 0, 0});
    EXPECT_EQ(enc.getRawMin(), -20);
    EXPECT_EQ(enc.getRawMax(), 20);
}

TEST(EncodingDBC, HalvesRoundAwayFromZero)
{
    // (2.5 - 0) / 1 and (-2.5 - 0) / 1.
    DBCEncoding enc(EEncoding::Physical, "", {-25, -1, 25, -1, 1, 0, 0, 0});
    EXPECT_EQ(enc.getRawMin(), -3);
    EXPECT_EQ(enc.getRawMax(), 3);
}

TEST(EncodingDBC, RangesWithoutRawLimitsAreInvalid)
{
    const std::vector<std::vector<int32_t>> cases = {
        {0, 0, 100, 0, 0, 0, 0, 0},      // scale 0
        {0, 0, 100, 0, 1, -400, 0, 0},   // scale that underflows to 0
        {0, 0, 1, 300, 1, 0, 0, 0},      // limit beyond 64 bits
        {0, 0, 1, 400, 1, 0, 0, 0},      // infinite limit
        {0, 0, 100, 0, 1, 0},            // fewer than eight values
    };
    for (const auto& values : cases) {
        DBCEncoding enc(EEncoding::Physical, "", values);
        EXPECT_FALSE(enc.isWellFormed()) << values.size();
        EXPECT_FALSE(enc.accepts(0));
        EXPECT_EQ(enc.getRawMin(), 0);
        EXPECT_EQ(enc.getRawMax(), 0);
    }
}

TEST(EncodingDigits, BCDAndASCIIReadTheRawBytesLowFirst)
{
    struct Case {
        EEncoding kind;
        int64_t raw;
        uint32_t bits;
        const char* text;
    };
    const Case cases[] = {
        {EEncoding::BCD, 0x1234, 16, "3412"},
        {EEncoding::BCD, 0x9A, 8, "9N"},
        {EEncoding::BCD, 0xA5, 8, "105"},
        {EEncoding::BCD, 0x12, 4, "12"},
        {EEncoding::BCD, 0x12, 0, ""},
        {EEncoding::BCD, 0x0102030405060708, 200, "0807060504030201"},
        // Every nibble above 9 in a 64-bit value: three characters per byte.
        {EEncoding::BCD, static_cast<int64_t>(0xAFAFAFAFAFAFAFAFull), 64, "10N10N10N10N10N10N10N10N"},
        {EEncoding::BCD, -1, 64, "15N15N15N15N15N15N15N15N"},
        {EEncoding::ASCII, 0x4241, 16, "AB"},
        {EEncoding::ASCII, 0x434241, 17, "ABC"},
        {EEncoding::ASCII, 0x4241, 8, "A"},
    };
    for (const Case& c : cases) {
        Encoding enc(c.kind, "ignored", {});
        Formatted f = formatRaw(enc, c.raw, c.bits, 63, 63);
        EXPECT_EQ(f.result, 0);
        EXPECT_EQ(f.text, c.text) << std::hex << c.raw;
        EXPECT_EQ(f.unit, "");
    }
}

TEST(EncodingFormat, TextIsCutToTheGivenLength)
{
    Encoding logical(EEncoding::Logical, "Running", {1});
    EXPECT_EQ(formatRaw(logical, 1, 8, 3).text, "Run");
    EXPECT_EQ(formatRaw(logical, 1, 8, 0).text, "");

    Encoding physical(EEncoding::Physical, "km/h", {0, 255, 5, -1, 0, 0});
    EXPECT_EQ(formatRaw(physical, 101, 8, 6).text, "50.5 k");
    EXPECT_EQ(formatRaw(physical, 101, 8, 2).text, "50");
    Formatted cutUnit = formatRaw(physical, 101, 8, 63, 2);
    EXPECT_EQ(cutUnit.text, "50.5");
    EXPECT_EQ(cutUnit.unit, "km");

    Encoding bcd(EEncoding::BCD, "", {});
    EXPECT_EQ(formatRaw(bcd, 0x1234, 16, 3).text, "341");
}

TEST(EncodingFormat, LogicalLeavesTheUnitAloneAndFloatWritesNothing)
{
    Encoding logical(EEncoding::Logical, "On", {1});
    char text[8] = "zzzzzzz";
    char unit[8] = "unit";
    uint64_t textLen = 7, unitLen = 4;
    EXPECT_EQ(logical.format(1, 8, text, &textLen, unit, &unitLen), 0);
    EXPECT_STREQ(text, "On");
    EXPECT_STREQ(unit, "unit");
    EXPECT_EQ(unitLen, 4u);

    Encoding flt(EEncoding::Float, "V", 0.5, 1.0, 0, 100, 1.0, 51.0);
    std::strcpy(text, "keep");
    textLen = 7;
    EXPECT_EQ(flt.format(1, 8, text, &textLen, unit, &unitLen), -1);
    EXPECT_STREQ(text, "keep");
    EXPECT_EQ(textLen, 7u);
}

TEST(EncodingAccepts, EachKindItsOwnValues)
{
    Encoding logical(EEncoding::Logical, "Minus", {-1});
    Encoding physical(EEncoding::Physical, "", {10, 20, 1, 0, 0, 0});
    Encoding bcd(EEncoding::BCD, "", {});
    Encoding ascii(EEncoding::ASCII, "", {});
    Encoding flt(EEncoding::Float, "", 1.0, 0.0, 0, 100, 0.0, 100.0);
    Encoding noValue(EEncoding::Logical, "None", {});
    struct Case {
        const Encoding& enc;
        int64_t raw;
        bool accepted;
    };
    const Case cases[] = {
        {logical, -1, true},   {logical, 0xFFFFFFFF, false}, {logical, 0, false},
        {physical, 9, false},  {physical, 10, true},         {physical, 20, true},
        {physical, 21, false}, {bcd, INT64_MIN, true},       {ascii, 12345, true},
        {flt, 0, false},       {flt, 50, false},             {noValue, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.enc.accepts(c.raw), c.accepted) << c.raw;
}

TEST(EncodingAccessors, UnitAndAliasByKind)
{
    struct Case {
        EEncoding kind;
        bool unit;
        bool alias;
    };
    const Case cases[] = {
        {EEncoding::Logical, false, true}, {EEncoding::Physical, true, false}, {EEncoding::Float, true, false},
        {EEncoding::BCD, false, false},    {EEncoding::ASCII, false, false},
    };
    for (const Case& c : cases) {
        Encoding enc(c.kind, "txt", 1.0, 0.0, 0, 0, 0.0, 0.0);
        bool present = !c.unit;
        EXPECT_EQ(enc.getUnit(present), c.unit ? "txt" : "");
        EXPECT_EQ(present, c.unit);
        present = !c.alias;
        EXPECT_EQ(enc.getAlias(present), c.alias ? "txt" : "");
        EXPECT_EQ(present, c.alias);
        EXPECT_EQ(enc.getName(), "txt");
        EXPECT_EQ(&enc.getItemType(), &typeid(Encoding));
    }
    DBCEncoding dbc(EEncoding::BCD, "", {});
    EXPECT_EQ(&dbc.getItemType(), &typeid(Encoding));
}

TEST(EncodingFace, SharesOwnershipWithTheEncoding)
{
    auto enc = std::make_shared<DBCEncoding>(EEncoding::BCD, "", std::vector<int32_t>{});
    auto face = enc->getPropertyManager();
    ASSERT_TRUE(face);
    EXPECT_EQ(face->getSharedBaseItem(), std::static_pointer_cast<utils::BaseItem>(enc));
    std::weak_ptr<Encoding> weak = enc;
    enc.reset();
    EXPECT_FALSE(weak.expired());
    face.reset();
    EXPECT_TRUE(weak.expired());
}

TEST(EncodingClone, CopiesRebuildFromTheirValues)
{
    DBCEncoding dbc(EEncoding::Physical, "%", {0, 0, 100, 0, 25, -2, 0, 0});
    auto copy = std::dynamic_pointer_cast<DBCEncoding>(dbc.clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getRawMax(), 400);
    EXPECT_EQ(copy->getDecimals(), 2u);
    EXPECT_EQ(copy->getValues(), dbc.getValues());
    EXPECT_EQ(copy->getIndex(), -1);

    auto plain = std::dynamic_pointer_cast<Encoding>(Encoding(EEncoding::Logical, "On", {1}).clone());
    ASSERT_TRUE(plain);
    const Encoding& plainRef = *plain;
    EXPECT_EQ(typeid(plainRef), typeid(Encoding));
    EXPECT_TRUE(plain->accepts(1));

    // A float range has no values; its copy keeps the explicit limits.
    DBCEncoding flt(EEncoding::Float, "V", 0.5, 1.0, -10, 10, -4.0, 6.0);
    auto fcopy = std::dynamic_pointer_cast<DBCEncoding>(flt.clone());
    ASSERT_TRUE(fcopy);
    EXPECT_DOUBLE_EQ(fcopy->getScale(), 0.5);
    EXPECT_DOUBLE_EQ(fcopy->getOffset(), 1.0);
    EXPECT_EQ(fcopy->getRawMin(), -10);
    EXPECT_EQ(fcopy->getRawMax(), 10);
    EXPECT_DOUBLE_EQ(fcopy->getPhysMax(), 6.0);
}

} // namespace
