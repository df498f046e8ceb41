#pragma once
// CRC-32 as the SDF files and downloads use it (CRC-32/POSIX parameters):
// polynomial 0x04C11DB7, register 0 at the start, no reflection, final XOR
// 0xFFFFFFFF. The check value of "123456789" is 0x765E7680.

#include <array>
#include <cstddef>
#include <cstdint>

namespace utils {

class crc {
public:
    static constexpr uint32_t width = 32;
    static constexpr uint32_t mask = 0xFFFFFFFFu;
    static constexpr uint32_t topBit = 0x80000000u;
    static constexpr uint32_t polynomial = 0x04C11DB7u;
    static constexpr uint32_t xorOut = 0xFFFFFFFFu;

    // Entry i: the register after shifting i << 24 through eight steps.
    static const std::array<uint32_t, 256> table;

    crc() = default;

    void update(uint8_t byte)
    {
        value_ = (value_ << 8) ^ table[((value_ >> (width - 8)) ^ byte) & 0xFFu];
    }
    void update(const void* data, size_t length);

    // The CRC of every byte fed so far; the register is left as it is.
    uint32_t getValue() const { return (value_ ^ xorOut) & mask; }
    // The running register itself.
    uint32_t getRegister() const { return value_; }
    void reset() { value_ = 0; }

private:
    uint32_t value_ = 0;
};

} // namespace utils
