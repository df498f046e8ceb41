#pragma once
// Number and text pieces of the text log formats: numbers by std::to_chars
// (no locale). The put functions write into a character buffer that the
// caller sized for the longest line and answer the position behind what
// they wrote: a line of fixed cells is then built without a capacity test
// per piece. The append functions add the same text to a line that the
// writer reuses (no allocation once the line has grown to its size).

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kestrix::logtext {

// The most characters of an integer of up to 64 bits in decimal, sign
// included.
constexpr size_t kMaxDecimalChars = 20;

inline char* putText(char* out, std::string_view text)
{
    // An empty view may hold no pointer, which memcpy must not be given.
    if (!text.empty())
        std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// The two upper-case hexadecimal digits of each byte value.
inline constexpr std::array<char, 512> kHexPairs = [] {
    std::array<char, 512> pairs{};
    for (int value = 0; value < 256; ++value) {
        pairs[2 * value] = "0123456789ABCDEF"[value >> 4];
        pairs[2 * value + 1] = "0123456789ABCDEF"[value & 0xF];
    }
    return pairs;
}();

inline char* putHexPair(char* out, uint8_t value)
{
    out[0] = kHexPairs[2u * value];
    out[1] = kHexPairs[2u * value + 1];
    return out + 2;
}

// Upper-case hexadecimal digits, no prefix, at least minDigits (1 to 16).
inline char* putHex(char* out, uint64_t value, int minDigits = 1)
{
    const int needed = (static_cast<int>(std::bit_width(value)) + 3) / 4;
    const int count = needed > minDigits ? needed : minDigits;
    for (int i = count - 1; i >= 0; --i, value >>= 4)
        out[i] = "0123456789ABCDEF"[value & 0xF];
    return out + count;
}

template <class Integer>
inline char* putDec(char* out, Integer value)
{
    // A single digit (a length, a channel) needs no conversion.
    if (value >= 0 && value < 10) {
        *out = static_cast<char>('0' + value);
        return out + 1;
    }
    return std::to_chars(out, out + kMaxDecimalChars, value).ptr;
}

// Each byte as two hex digits followed by the separator (none when 0).
inline char* putHexBytes(char* out, const uint8_t* bytes, size_t count, char separator)
{
    const size_t step = separator != 0 ? 3 : 2;
    for (size_t i = 0; i < count; ++i, out += step) {
        putHexPair(out, bytes[i]);
        if (separator != 0)
            out[2] = separator;
    }
    return out;
}

// The most characters of a fixed-point number of putFixed, sign included;
// a longer one (beyond what a double holds) is not written.
constexpr size_t kMaxFixedChars = 64;

inline char* putSpaces(char* out, size_t count)
{
    std::memset(out, ' ', count);
    return out + count;
}

// The text right-aligned in width characters (a longer text is written in
// full).
inline char* putRightAligned(char* out, std::string_view text, size_t width)
{
    if (text.size() < width)
        out = putSpaces(out, width - text.size());
    return putText(out, text);
}

// The two decimal digits of each value below 100.
inline constexpr std::array<char, 200> kDecimalPairs = [] {
    std::array<char, 200> pairs{};
    for (int value = 0; value < 100; ++value) {
        pairs[2 * value] = static_cast<char>('0' + value / 10);
        pairs[2 * value + 1] = static_cast<char>('0' + value % 10);
    }
    return pairs;
}();

// The three decimal digits of each value below 1000.
inline constexpr std::array<char, 3000> kDecimalTriples = [] {
    std::array<char, 3000> triples{};
    for (int value = 0; value < 1000; ++value) {
        triples[3 * value] = static_cast<char>('0' + value / 100);
        triples[3 * value + 1] = static_cast<char>('0' + value / 10 % 10);
        triples[3 * value + 2] = static_cast<char>('0' + value % 10);
    }
    return triples;
}();

// Exactly six decimal digits of a value below 1,000,000, zero-padded: two
// independent lookups of three (a microsecond's digits of a second).
inline char* putSixDigits(char* out, uint32_t value)
{
    const uint32_t high = value / 1000;
    const uint32_t low = value - high * 1000;
    std::memcpy(out, &kDecimalTriples[3 * high], 3);
    std::memcpy(out + 3, &kDecimalTriples[3 * low], 3);
    return out + 6;
}

// Exactly count decimal digits of value, zero-padded (count 0 to 19), two
// at a time from the table.
inline char* putDigits(char* out, uint64_t value, int count)
{
    int at = count;
    for (; at >= 2; at -= 2, value /= 100) {
        const auto pair = static_cast<size_t>(value % 100);
        out[at - 2] = kDecimalPairs[2 * pair];
        out[at - 1] = kDecimalPairs[2 * pair + 1];
    }
    if (at == 1)
        out[0] = static_cast<char>('0' + value % 10);
    return out + count;
}

// A fixed-point number with the given decimals, right-aligned in width
// characters: at most width + kMaxFixedChars characters.
inline char* putFixed(char* out, double value, int decimals, size_t width)
{
    char digits[kMaxFixedChars];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    const size_t length = result.ec == std::errc() ? static_cast<size_t>(result.ptr - digits) : 0;
    return putRightAligned(out, {digits, length}, width);
}

inline constexpr uint64_t kPowersOfTen[] = {1,      10,      100,      1000,      10000,
                                            100000, 1000000, 10000000, 100000000, 1000000000};

// The time in units of its last decimal, rounded, where integer arithmetic
// gives the digits that putFixed gives for microseconds / 1e6 as a double:
// a time of 0 or more whose value in units stays below 2^52 (the double's
// error then stays below half a unit) and that is not half-way between two
// numbers of the given decimals (there the double's own rounding decides).
// False for every other time and for decimals outside 0 to 9.
inline bool secondsUnits(int64_t microseconds, int decimals, uint64_t& units)
{
    constexpr uint64_t kExact = uint64_t{1} << 52;
    if (microseconds < 0 || decimals < 0 || decimals > 9)
        return false;
    const auto time = static_cast<uint64_t>(microseconds);
    if (decimals >= 6) {
        const uint64_t scale = kPowersOfTen[decimals - 6];
        if (time >= kExact / scale)
            return false;
        units = time * scale;
        return true;
    }
    const uint64_t unit = kPowersOfTen[6 - decimals];
    const uint64_t rest = time % unit;
    if (time >= kExact || rest * 2 == unit)
        return false;
    units = time / unit + (rest * 2 > unit ? 1 : 0);
    return true;
}

// The whole seconds of a time of secondsUnits and the point: the text of
// putSeconds in front of its decimals, padded for the whole text's width.
inline char* putSecondsHead(char* out, uint64_t seconds, int decimals, size_t width)
{
    char digits[kMaxDecimalChars];
    const auto length = static_cast<size_t>(putDec(digits, seconds) - digits);
    const size_t total = length + (decimals > 0 ? 1 + static_cast<size_t>(decimals) : 0);
    if (total < width)
        out = putSpaces(out, width - total);
    out = putText(out, {digits, length});
    if (decimals > 0)
        *out++ = '.';
    return out;
}

// The text of putFixed for microseconds / 1e6 as a double, right-aligned in
// width characters, by integer arithmetic where secondsUnits allows it:
// at most width + kMaxFixedChars characters.
inline char* putSeconds(char* out, int64_t microseconds, int decimals, size_t width)
{
    uint64_t units = 0;
    if (!secondsUnits(microseconds, decimals, units))
        return putFixed(out, static_cast<double>(microseconds) / 1000000.0, decimals, width);
    const uint64_t scale = kPowersOfTen[decimals];
    return putDigits(putSecondsHead(out, units / scale, decimals, width), units % scale, decimals);
}

// The text of putSeconds for a column of fixed decimals and width: the
// digits in front of the decimals are written again only when the whole
// seconds change.
class SecondsColumn {
public:
    SecondsColumn(int decimals, size_t width)
        : decimals_(decimals), width_(width), scale_(decimals >= 0 && decimals <= 9 ? kPowersOfTen[decimals] : 1),
          text_(width + kMaxFixedChars, ' ')
    {
    }

    std::string_view text(int64_t microseconds)
    {
        char* const begin = text_.data();
        uint64_t units = 0;
        if (!secondsUnits(microseconds, decimals_, units)) {
            headUnits_ = kNoHead;
            return {begin, static_cast<size_t>(putSeconds(begin, microseconds, decimals_, width_) - begin)};
        }
        // Units below those of the head wrap to a value above the scale.
        uint64_t fraction = units - headUnits_;
        if (fraction >= scale_) {
            fraction = units % scale_;
            headUnits_ = units - fraction;
            headLength_ = static_cast<size_t>(putSecondsHead(begin, units / scale_, decimals_, width_) - begin);
        }
        if (decimals_ == 6)
            putSixDigits(begin + headLength_, static_cast<uint32_t>(fraction));
        else
            putDigits(begin + headLength_, fraction, decimals_);
        return {begin, headLength_ + static_cast<size_t>(decimals_)};
    }

private:
    // Further from every time of secondsUnits (below 2^53) than any scale.
    static constexpr uint64_t kNoHead = uint64_t{1} << 63;

    const int decimals_;
    const size_t width_;
    const uint64_t scale_;
    std::string text_;
    uint64_t headUnits_ = kNoHead;
    size_t headLength_ = 0;
};

// The text with its line feeds written as backslash and "n"; a line feed at
// the very end is dropped (the joining of the text's lines). At most twice
// the text's characters.
inline char* putEscapedLines(char* out, std::string_view text)
{
    if (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    for (const char c : text) {
        if (c == '\n') {
            out[0] = '\\';
            out[1] = 'n';
            out += 2;
        } else {
            *out++ = c;
        }
    }
    return out;
}

// The line grown by at most count characters that fill writes: it answers
// the position behind what it wrote.
template <class Fill>
inline void appendPut(std::string& line, size_t count, Fill fill)
{
    const size_t at = line.size();
    line.resize(at + count);
    char* const begin = line.data();
    line.resize(static_cast<size_t>(fill(begin + at) - begin));
}

// Upper-case hexadecimal digits, no prefix, at least minDigits of them.
inline void appendHex(std::string& line, uint64_t value, int minDigits = 1)
{
    char digits[16];
    int count = 0;
    do {
        digits[count++] = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    for (int i = count; i < minDigits; ++i)
        line.push_back('0');
    while (count > 0)
        line.push_back(digits[--count]);
}

// Two digits at least (0x102 gives "102").
inline void appendHex2(std::string& line, uint64_t value)
{
    appendHex(line, value, 2);
}

inline void appendHexBytes(std::string& line, const uint8_t* bytes, size_t count, char separator)
{
    appendPut(line, count * 3, [&](char* out) { return putHexBytes(out, bytes, count, separator); });
}

template <class Integer>
inline void appendDec(std::string& line, Integer value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    line.append(digits, result.ptr);
}

// putFixed appended.
inline void appendFixed(std::string& line, double value, int decimals, size_t width)
{
    appendPut(line, width + kMaxFixedChars, [&](char* out) { return putFixed(out, value, decimals, width); });
}

// putSeconds appended.
inline void appendSeconds(std::string& line, int64_t microseconds, int decimals, size_t width)
{
    appendPut(line, width + kMaxFixedChars,
              [&](char* out) { return putSeconds(out, microseconds, decimals, width); });
}

} // namespace kestrix::logtext
