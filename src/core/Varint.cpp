/*
 * Converts between 64-bit numbers and runs of 7-bit groups, appending to out without clearing it.
 */
#include "core/Varint.h"

namespace utils {

void encodeVarintArray(const uint64_t* values, size_t count, std::vector<uint8_t>& out)
{
    if (!values)
        return;
    for (size_t i = 0; i < count; ++i) {
        uint64_t v = values[i];
        while (v >= 0x80) {
            // The cast keeps the low 8 bits, with bit 7 now the flag: 300 gives AC, then 2
            // remains.
            out.push_back(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        out.push_back(static_cast<uint8_t>(v));
    }
}

void decodeVarintArray(const uint8_t* bytes, size_t length, std::vector<uint64_t>& out)
{
    if (!bytes)
        return;
    uint64_t value = 0;
    unsigned shift = 0;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t b = bytes[i];
        // Shifting a 64-bit value by 64 or more is undefined, so later groups are only passed
        // over.
        if (shift < 64)
            value |= static_cast<uint64_t>(b & 0x7F) << shift;
        shift += 7;
        if (!(b & 0x80)) {
            out.push_back(value);
            value = 0;
            shift = 0;
        }
    }
}

} // namespace utils
