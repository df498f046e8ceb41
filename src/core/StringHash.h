#pragma once
// The ELF (PJW) hash that keys the report dispatch table and the BT-Basic
// function table; constexpr, so tables can compute their keys at compile time.

#include <cstddef>
#include <cstdint>

namespace utils {

// Each byte is taken as a signed 8-bit value. 0 for no bytes.
constexpr uint32_t hashString(const char* text, size_t length)
{
    uint32_t h = 0;
    if (!text)
        return 0;
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<int8_t>(text[i]);
        h = (h << 4) + static_cast<uint32_t>(static_cast<int32_t>(c));
        const uint32_t g = h & 0xF0000000u;
        if (g)
            h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

} // namespace utils
