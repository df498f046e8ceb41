#include "core/Crc.h"

namespace utils {

namespace {

// tables[0] is the byte-wise table; tables[k][i] is tables[0][i] shifted
// through k further zero bytes, so that eight bytes are folded per step.
constexpr std::array<std::array<uint32_t, 256>, 8> makeTables()
{
    std::array<std::array<uint32_t, 256>, 8> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i << 24;
        for (int step = 0; step < 8; ++step)
            r = (r & crc::topBit) ? (r << 1) ^ crc::polynomial : r << 1;
        t[0][i] = r;
    }
    for (size_t k = 1; k < 8; ++k)
        for (uint32_t i = 0; i < 256; ++i)
            t[k][i] = (t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 24];
    return t;
}

constexpr auto tables = makeTables();

} // namespace

constinit const std::array<uint32_t, 256> crc::table = tables[0];

void crc::update(const void* data, size_t length)
{
    const auto* p = static_cast<const uint8_t*>(data);
    if (!p)
        return;
    uint32_t r = value_;
    for (; length >= 8; length -= 8, p += 8) {
        const uint32_t hi = r ^ (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
        r = tables[7][hi >> 24] ^ tables[6][(hi >> 16) & 0xFF] ^ tables[5][(hi >> 8) & 0xFF] ^
            tables[4][hi & 0xFF] ^ tables[3][p[4]] ^ tables[2][p[5]] ^ tables[1][p[6]] ^ tables[0][p[7]];
    }
    for (; length > 0; --length, ++p)
        r = (r << 8) ^ tables[0][((r >> 24) ^ *p) & 0xFFu];
    value_ = r;
}

} // namespace utils
