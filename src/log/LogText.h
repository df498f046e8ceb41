#pragma once
// Number and text pieces of the text log formats, appended to a line that
// the writer reuses: numbers by std::to_chars (no locale, no allocation
// once the line has grown to its size). The put functions write into a
// character buffer that the caller sized for the longest line and answer
// the position behind what they wrote: a line of fixed cells is then built
// without a capacity test per piece.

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
    return std::to_chars(out, out + kMaxDecimalChars, value).ptr;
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

// A signed value widened to 64 bits with its sign, then written as unsigned.
inline void appendHexSigned(std::string& line, int64_t value, int minDigits = 1)
{
    appendHex(line, static_cast<uint64_t>(value), minDigits);
}

// Each byte as two hex digits followed by the separator (none when 0).
inline void appendHexBytes(std::string& line, const uint8_t* bytes, size_t count, char separator)
{
    const size_t step = separator != 0 ? 3 : 2;
    const size_t at = line.size();
    line.resize(at + count * step);
    char* out = line.data() + at;
    for (size_t i = 0; i < count; ++i, out += step) {
        out[0] = "0123456789ABCDEF"[bytes[i] >> 4];
        out[1] = "0123456789ABCDEF"[bytes[i] & 0xF];
        if (separator != 0)
            out[2] = separator;
    }
}

template <class Integer>
inline void appendDec(std::string& line, Integer value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    line.append(digits, result.ptr);
}

inline void appendSpaces(std::string& line, size_t count)
{
    line.append(count, ' ');
}

// A fixed-point number with the given decimals, right-aligned in width
// characters (a longer number is written in full).
inline void appendFixed(std::string& line, double value, int decimals, size_t width)
{
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    const size_t length = result.ec == std::errc() ? static_cast<size_t>(result.ptr - digits) : 0;
    if (length < width)
        appendSpaces(line, width - length);
    line.append(digits, length);
}

// The text of appendFixed for microseconds / 1e6 as a double, by integer
// arithmetic where that gives the same digits: a time of 0 or more whose
// value in units of the last decimal stays below 2^52 (the double's error
// then stays below half a unit) and that is not half-way between two
// numbers of the given decimals (there the double's own rounding decides).
// Every other time goes the way of the double. decimals: 0 to 9.
inline void appendSeconds(std::string& line, int64_t microseconds, int decimals, size_t width)
{
    constexpr uint64_t kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
    constexpr uint64_t kExact = uint64_t{1} << 52;
    const auto fallBack = [&] { appendFixed(line, static_cast<double>(microseconds) / 1000000.0, decimals, width); };
    if (microseconds < 0 || decimals < 0 || decimals > 9) {
        fallBack();
        return;
    }
    const auto time = static_cast<uint64_t>(microseconds);
    uint64_t units = 0; // the time in units of the last decimal, rounded
    if (decimals >= 6) {
        const uint64_t scale = kPowers[decimals - 6];
        if (time >= kExact / scale) {
            fallBack();
            return;
        }
        units = time * scale;
    } else {
        const uint64_t unit = kPowers[6 - decimals];
        const uint64_t rest = time % unit;
        if (time >= kExact || rest * 2 == unit) {
            fallBack();
            return;
        }
        units = time / unit + (rest * 2 > unit ? 1 : 0);
    }
    char digits[32];
    char* out = putDec(digits, units / kPowers[decimals]);
    if (decimals > 0) {
        *out++ = '.';
        uint64_t fraction = units % kPowers[decimals];
        for (int i = decimals - 1; i >= 0; --i, fraction /= 10)
            out[i] = static_cast<char>('0' + fraction % 10);
        out += decimals;
    }
    const auto length = static_cast<size_t>(out - digits);
    if (length < width)
        appendSpaces(line, width - length);
    line.append(digits, length);
}

// The text with its line feeds written as backslash and "n"; a line feed at
// the very end is dropped (the joining of the text's lines).
inline void appendEscapedLines(std::string& line, std::string_view text)
{
    if (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    for (const char c : text) {
        if (c == '\n')
            line.append("\\n");
        else
            line.push_back(c);
    }
}

} // namespace kestrix::logtext
