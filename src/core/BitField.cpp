#include "core/BitField.h"

#include <array>
#include <cstddef>

namespace utils {

namespace {

constexpr std::array<uint8_t, 256> makeMirrorTable()
{
    std::array<uint8_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned r = 0;
        for (unsigned bit = 0; bit < 8; ++bit)
            if (i & (1u << bit))
                r |= 0x80u >> bit;
        t[i] = static_cast<uint8_t>(r);
    }
    return t;
}

constexpr auto mirror = makeMirrorTable();

// Every layout is a run of consecutive bits over a "virtual" byte sequence:
// virtual byte t is buffer byte first + step * t, bit-mirrored for the
// reversed layouts, and the field starts at bit offset of virtual byte 0.
struct FieldLayout {
    size_t first = 0;
    bool backward = false;
    bool mirrored = false;
    unsigned offset = 0;
    size_t byteCount = 0;   // virtual bytes the field touches
    size_t valueBytes = 0;  // value bytes of the field

    size_t index(size_t t) const { return backward ? first - t : first + t; }
};

bool layoutOf(size_t bufferSize, size_t valueSize, int64_t position, int32_t length, bool backward, bool reversed,
              FieldLayout& layout)
{
    if (position < 0 || length <= 0)
        return false;
    const uint64_t k = static_cast<uint64_t>(position) / 8;
    const unsigned b = static_cast<unsigned>(position % 8);
    if (k >= bufferSize)
        return false;
    layout.first = static_cast<size_t>(k);
    layout.backward = backward;
    layout.mirrored = reversed;
    layout.offset = reversed ? 7 - b : b;
    layout.byteCount = static_cast<size_t>((uint64_t{layout.offset} + static_cast<uint64_t>(length) + 7) / 8);
    layout.valueBytes = static_cast<size_t>((static_cast<uint64_t>(length) + 7) / 8);
    if (valueSize < layout.valueBytes)
        return false;
    const size_t available = backward ? layout.first + 1 : bufferSize - layout.first;
    return layout.byteCount <= available;
}

uint8_t virtualByte(std::span<const uint8_t> buffer, const FieldLayout& layout, size_t t)
{
    const uint8_t b = buffer[layout.index(t)];
    return layout.mirrored ? mirror[b] : b;
}

void extract(std::span<const uint8_t> source, std::span<uint8_t> value, const FieldLayout& layout, int32_t length)
{
    const unsigned sh = layout.offset;
    for (size_t j = 0; j < layout.valueBytes; ++j) {
        unsigned bits = virtualByte(source, layout, j) >> sh;
        if (sh != 0 && j + 1 < layout.byteCount)
            bits |= static_cast<unsigned>(virtualByte(source, layout, j + 1)) << (8 - sh);
        const uint64_t remaining = static_cast<uint64_t>(length) - 8 * j;
        if (remaining < 8)
            bits &= (1u << remaining) - 1;
        value[j] = static_cast<uint8_t>(bits);
    }
}

void copy(std::span<uint8_t> destination, std::span<const uint8_t> value, const FieldLayout& layout, int32_t length)
{
    const unsigned sh = layout.offset;
    auto valueByte = [&](size_t i) -> unsigned { return i < layout.valueBytes ? value[i] : 0u; };
    const uint64_t fieldEnd = uint64_t{sh} + static_cast<uint64_t>(length);
    for (size_t t = 0; t < layout.byteCount; ++t) {
        unsigned bits = valueByte(t) << sh;
        if (t > 0 && sh != 0)
            bits |= valueByte(t - 1) >> (8 - sh);
        const unsigned low = t == 0 ? sh : 0;
        const uint64_t end = fieldEnd - 8 * t;
        const unsigned high = end < 8 ? static_cast<unsigned>(end) : 8;
        const unsigned mask = ((1u << high) - 1) & ~((1u << low) - 1);
        const unsigned current = virtualByte(destination, layout, t);
        const auto merged = static_cast<uint8_t>((current & ~mask) | (bits & mask));
        destination[layout.index(t)] = layout.mirrored ? mirror[merged] : merged;
    }
}

} // namespace

bool extractBits(std::span<const uint8_t> source, std::span<uint8_t> value, int32_t bitLength, int64_t bitPosition,
                 bool backward, bool reversed)
{
    if (bitLength == 0)
        return true;
    FieldLayout layout;
    if (!layoutOf(source.size(), value.size(), bitPosition, bitLength, backward, reversed, layout))
        return false;
    extract(source, value, layout, bitLength);
    return true;
}

bool extractBitsOrdered(std::span<const uint8_t> source, std::span<uint8_t> value, int64_t bitPosition,
                        int32_t bitLength, bool motorola, bool reversed)
{
    return extractBits(source, value, bitLength, bitPosition, motorola, reversed);
}

bool copyBitsOrdered(std::span<uint8_t> destination, std::span<const uint8_t> value, int64_t bitPosition,
                     int32_t bitLength, bool motorola, bool reversed)
{
    if (bitLength == 0)
        return true;
    FieldLayout layout;
    if (!layoutOf(destination.size(), value.size(), bitPosition, bitLength, motorola, reversed, layout))
        return false;
    copy(destination, value, layout, bitLength);
    return true;
}

} // namespace utils
