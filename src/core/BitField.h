#pragma once
// Moves a bit field of any length between a byte buffer and its value bytes
// (least significant byte first). The field's value bit 0 is bit P % 8 of
// byte P / 8 (bit 0 = least significant); the flags choose how the further
// bits run:
//   backward/Motorola off, reversed off: up through byte k, then bits 0..7 of k+1, k+2, ...
//   backward/Motorola on,  reversed off: up through byte k, then bits 0..7 of k-1, k-2, ...
//   backward/Motorola off, reversed on:  down through byte k, then bits 7..0 of k+1, k+2, ...
//   backward/Motorola on,  reversed on:  down through byte k, then bits 7..0 of k-1, k-2, ...
// Positions and lengths may come from files: a field that does not lie wholly
// inside the buffer, a negative position or length, or value bytes too short
// for the field are refused (false) and nothing is touched. A length of 0
// does nothing and succeeds.

#include <cstdint>
#include <span>

namespace utils {

// Reads the field into value; clears the bits above the field in the last
// value byte it writes and leaves further value bytes as they were.
bool extractBits(std::span<const uint8_t> source, std::span<uint8_t> value, int32_t bitLength, int64_t bitPosition,
                 bool backward, bool reversed);

// The same with the argument order of the diagnostic services.
bool extractBitsOrdered(std::span<const uint8_t> source, std::span<uint8_t> value, int64_t bitPosition,
                        int32_t bitLength, bool motorola, bool reversed);

// Writes the low bitLength bits of value into the field and keeps every other
// bit of the buffer.
bool copyBitsOrdered(std::span<uint8_t> destination, std::span<const uint8_t> value, int64_t bitPosition,
                     int32_t bitLength, bool motorola, bool reversed);

} // namespace utils
