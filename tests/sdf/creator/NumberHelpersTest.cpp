/*
 * Checks two number conversions against tables of known results. One splits a double into a 32-bit
 * mantissa and a power of ten, the other adds the parity bits to a LIN frame identifier.
 */
#include <gtest/gtest.h>

#include "sdf/creator/NumberHelpers.h"

#include <cmath>
#include <limits>

namespace {

// The expected result reads as value = mantissa * 10^exponent, rounded where the digits do not
// fit.
struct DecimalCase {
    double value;
    int32_t mantissa;
    int32_t exponent;
};

TEST(NumberHelpers, DoubleToDecimal)
{
    const double inf = std::numeric_limits<double>::infinity();
    // At most nine decimals are kept, so 4e-10 becomes 0. A mantissa too large for 32 bits loses
    // digits with rounding: 123.456789012 would need 123456789012 and ends as 1234567890 * 10^-7.
    const DecimalCase cases[] = {
        {0.0, 0, 0},           {-0.0, 0, 0},          {1.0, 1, 0},
        {10.0, 1, 1},          {1000000.0, 1, 6},     {2.0, 2, 0},
        {-20.0, -2, 1},        {0.5, 5, -1},          {0.01, 1, -2},
        {2.5, 25, -1},         {-0.25, -25, -2},      {0.0625, 625, -4},
        {1.23456789, 123456789, -8},                  {0.333333333333, 333333333, -9},
        {1e-9, 1, -9},         {4e-10, 0, 0},         {3e9, 300000000, 1},
        {123.456789012, 1234567890, -7},              {2147483647.5, 214748365, 1},
        // Outside the plain range: negative values reduce by magnitude,
        // digits beyond 64 bits go with rounding, non-finite values give 0.
        {-2147483647.5, -214748365, 1},               {-3e9, -300000000, 1},
        {-123.456789012, -1234567890, -7},            {1e300, 1000000000, 291},
        {-9.87654321987654321e25, -987654322, 17},    {inf, 0, 0},
        {-inf, 0, 0},          {std::nan(""), 0, 0},
    };
    for (const DecimalCase& c : cases) {
        // The start value 77 shows that both outputs are written, even for zero and non-finite
        // input.
        int32_t mantissa = 77;
        int32_t exponent = 77;
        sdf::serialize::doubleToDecimal(c.value, mantissa, exponent);
        EXPECT_EQ(mantissa, c.mantissa) << c.value;
        EXPECT_EQ(exponent, c.exponent) << c.value;
    }
}

// Bit 6 is the parity of bits 0, 1, 2 and 4, and bit 7 the inverted parity of bits 1, 3, 4 and 5.
// For 0x01 both are set, giving 0xC1. Higher input bits are ignored, so 0x7F gives the same as
// 0x3F.
TEST(NumberHelpers, LinProtectedId)
{
    const std::pair<uint8_t, uint8_t> cases[] = {{0x00, 0x80}, {0x01, 0xC1}, {0x10, 0x50}, {0x20, 0x20},
                                                 {0x3C, 0x3C}, {0x3D, 0x7D}, {0x3F, 0xBF}, {0x7F, 0xBF}};
    for (const auto& [id, protectedId] : cases)
        EXPECT_EQ(sdf::serialize::linProtectedId(id), protectedId) << int(id);
}

} // namespace
