#pragma once
// The input of the API call fuzz targets read as bytes, 16-bit numbers and
// texts; reading past the end gives zeros.

#include <cstddef>
#include <cstdint>
#include <string>

namespace kxfuzz {

struct Reader {
    const uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    bool empty() const { return at >= size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    int16_t int16()
    {
        const uint16_t high = byte();
        return static_cast<int16_t>(high << 8 | byte());
    }
    // Up to 254 bytes of the input; the length 255 gives longCopies copies
    // of the next byte (never a zero byte).
    std::string text(std::size_t longCopies)
    {
        const uint8_t length = byte();
        if (length == 0xFF)
            return std::string(longCopies, static_cast<char>(byte() | 1));
        std::string out;
        for (uint8_t i = 0; i < length && !empty(); ++i)
            out += static_cast<char>(byte());
        return out;
    }
};

} // namespace kxfuzz
