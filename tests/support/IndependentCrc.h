#pragma once
// CRC-32 (polynomial 0x04C11DB7, register 0, no reflection, final XOR
// 0xFFFFFFFF) computed bit by bit, so that tests check the table-driven
// engine's values independently.

#include <cstdint>
#include <span>

namespace kxtest {

inline uint32_t bitwiseCrc(std::span<const uint8_t> bytes)
{
    uint32_t reg = 0;
    for (uint8_t byte : bytes) {
        reg ^= uint32_t(byte) << 24;
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg & 0x80000000u) ? (reg << 1) ^ 0x04C11DB7u : reg << 1;
    }
    return reg ^ 0xFFFFFFFFu;
}

} // namespace kxtest
