#pragma once
// Expected DP bytes, written out by tag so that tests state the wire form
// independently of the writer: msg("reset", {field("chid"), i16(1)}).

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace kxtest {

using Bytes = std::vector<uint8_t>;

inline Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes be(uint64_t v, int width)
{
    Bytes out;
    for (int i = width - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return out;
}

Bytes field(const std::string& n);
inline Bytes u8(uint8_t v) { return {0x81, v}; }
inline Bytes i16(int16_t v) { return join({{0x82}, be(static_cast<uint16_t>(v), 2)}); }
inline Bytes u16(uint16_t v) { return join({{0x83}, be(v, 2)}); }
inline Bytes i32(int32_t v) { return join({{0x84}, be(static_cast<uint32_t>(v), 4)}); }
inline Bytes u32(uint32_t v) { return join({{0x85}, be(v, 4)}); }
inline Bytes i64(int64_t v) { return join({{0x8D}, be(static_cast<uint64_t>(v), 8)}); }
inline Bytes u64(uint64_t v) { return join({{0x8E}, be(v, 8)}); }
Bytes str(const std::string& s);
inline Bytes bin(const Bytes& b)
{
    Bytes out = b.size() <= 255 ? Bytes{0x8A, static_cast<uint8_t>(b.size())}
                                : join({{0x8B}, be(b.size(), 2)});
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// A whole message: start, name, elements, end.
Bytes msg(const std::string& name, std::initializer_list<Bytes> elements = {});

std::string hex(const Bytes& bytes);

} // namespace kxtest
