#pragma once
// The 7-bit variable-length integers of the device's array variables: groups
// of 7 bits, least significant first, bit 7 set on every byte of a value but
// its last (0 is 00, 300 is AC 02).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace utils {

// Appends every value in varint form.
void encodeVarintArray(const uint64_t* values, size_t count, std::vector<uint8_t>& out);

// Appends every complete varint of the bytes; a trailing run that the bytes
// end inside is ignored. Bits beyond the 64th of an over-long run are dropped.
void decodeVarintArray(const uint8_t* bytes, size_t length, std::vector<uint64_t>& out);

} // namespace utils
