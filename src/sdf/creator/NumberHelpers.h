#pragma once
// Number helpers of the LDF and DBC conversions: decimal pairs for the
// scale, offset and limits of physical encodings, and LIN protected
// identifiers.

#include <cstdint>

namespace sdf::serialize {

// value = mantissa * 10^exponent, the mantissa within 32 bits: integral
// values move their trailing zeros into the exponent; others keep at most
// nine decimals, and digits beyond 32 bits are dropped with rounding (halves
// away from zero). A value that is not finite gives (0, 0).
void doubleToDecimal(double value, int32_t& mantissa, int32_t& exponent);

// The protected identifier of a LIN frame identifier: bits 0 to 5 of id with
// the parity bits P0 (bit 6) and P1 (bit 7).
uint8_t linProtectedId(uint8_t id);

} // namespace sdf::serialize
