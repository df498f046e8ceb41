#pragma once
// Shared pieces of the DP codec: the tag table, element sizes computed in 64
// bits (a declared length can never wrap into a small number), big-endian
// access and the name rules.

#include "dp/DpCodec.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace dp {

// Per tag: the bytes before a length-prefixed payload (tag and length field),
// or the whole size of a fixed element; lengthBytes is 0 for fixed elements.
// headerSize 0 marks a byte that is not a tag.
struct TagInfo {
    uint8_t headerSize;
    uint8_t lengthBytes;
    int32_t typeCode; // what DP_getElementType answers
};

constexpr std::array<TagInfo, 256> makeTagTable()
{
    std::array<TagInfo, 256> t{};
    t[0x80] = {1, 0, 0};
    t[0x81] = {2, 0, DP_BYTE};
    t[0x82] = {3, 0, DP_SHORT};
    t[0x83] = {3, 0, DP_USHORT};
    t[0x84] = {5, 0, DP_LONG};
    t[0x85] = {5, 0, DP_UINT};
    t[0x86] = {9, 0, DP_DBL};
    t[0x88] = {2, 1, DP_STR};
    t[0x89] = {3, 2, DP_STR};
    t[0x8A] = {2, 1, DP_BIN};
    t[0x8B] = {3, 2, DP_BIN};
    t[0x8C] = {5, 4, DP_BIN};
    t[0x8D] = {9, 0, DP_LLONG};
    t[0x8E] = {9, 0, DP_ULLONG};
    t[0x8F] = {1, 0, DP_END};
    for (int n = 0; n <= DP_MAX_NAME_LENGTH; ++n) {
        t[DP_TAG_MSG_NAME + n] = {static_cast<uint8_t>(1 + n), 0, DP_NAME};
        t[DP_TAG_FIELD_NAME + n] = {static_cast<uint8_t>(1 + n), 0, DP_FIELD_NAME};
    }
    return t;
}

inline constexpr std::array<TagInfo, 256> kTags = makeTagTable();

inline bool isMessageNameTag(uint8_t b) { return b >= 0x90 && b <= 0xB0; }
inline bool isFieldNameTag(uint8_t b) { return b >= 0xC0 && b <= 0xE0; }
inline bool isNameTag(uint8_t b) { return isMessageNameTag(b) || isFieldNameTag(b); }

inline uint64_t readBE(const uint8_t* p, unsigned n)
{
    // The element widths in one load each; any other width byte by byte.
    switch (n) {
    case 1:
        return p[0];
    case 2:
        return static_cast<uint64_t>(p[0]) << 8 | p[1];
    case 4: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return __builtin_bswap32(v);
    }
    case 8: {
        uint64_t v;
        std::memcpy(&v, p, 8);
        return __builtin_bswap64(v);
    }
    default: {
        uint64_t v = 0;
        for (unsigned i = 0; i < n; ++i) {
            v = (v << 8) | p[i];
        }
        return v;
    }
    }
}

inline void writeBE(uint8_t* p, uint64_t v, unsigned n)
{
    for (unsigned i = n; i > 0; --i) {
        p[i - 1] = static_cast<uint8_t>(v);
        v >>= 8;
    }
}

// Size of the element at p with `available` bytes there: 0 for a byte that is
// not a tag; otherwise the whole element size, which is larger than available
// when the element (or its length field) is cut short.
inline int64_t elementExtent(const uint8_t* p, int64_t available)
{
    const TagInfo& info = kTags[p[0]];
    if (info.lengthBytes == 0 || available < info.headerSize) {
        return info.headerSize;
    }
    return static_cast<int64_t>(info.headerSize) +
           static_cast<int64_t>(readBE(p + 1, info.lengthBytes));
}

// Payload of a length-prefixed element or a name, once its extent is known to fit.
struct Payload {
    const uint8_t* data;
    uint32_t length;
};

inline Payload payloadOf(const uint8_t* p, int64_t extent)
{
    const unsigned header = kTags[p[0]].headerSize;
    if (kTags[p[0]].lengthBytes == 0) { // a name: the tag alone precedes the text
        return {p + 1, static_cast<uint32_t>(extent - 1)};
    }
    return {p + header, static_cast<uint32_t>(extent - header)};
}

// Names are 1 to 32 printable ASCII characters other than the double quote;
// every character of a longer name is validated although only 32 are written.
inline bool isValidName(const char* name, size_t* written)
{
    if (name == nullptr || name[0] == '\0') {
        return false;
    }
    size_t n = 0;
    for (; name[n] != '\0'; ++n) {
        const unsigned char c = static_cast<unsigned char>(name[n]);
        if (c < 0x20 || c > 0x7E || c == '"') {
            return false;
        }
    }
    *written = n < size_t{DP_MAX_NAME_LENGTH} ? n : size_t{DP_MAX_NAME_LENGTH};
    return true;
}

// The plain value codes DP_BYTE .. DP_ULLONG, and their named forms.
inline bool isValueCode(int32_t code)
{
    return code >= DP_BYTE && code <= DP_ULLONG && (code & 0xFF) == 0;
}

inline bool isNamedValueCode(int32_t code)
{
    return (code & 0xFF) == DP_NAMED && isValueCode(code & ~0xFF);
}

// A name on the wire matches only the whole expected name.
inline bool nameEquals(const Payload& wire, const char* expected)
{
    for (uint32_t i = 0; i < wire.length; ++i) {
        if (expected[i] == '\0' || static_cast<uint8_t>(expected[i]) != wire.data[i]) {
            return false;
        }
    }
    return expected[wire.length] == '\0';
}

} // namespace dp
