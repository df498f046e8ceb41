#pragma once
// Number and text pieces of the text log formats, appended to a line that
// the writer reuses: numbers by std::to_chars (no locale, no allocation
// once the line has grown to its size).

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrix::logtext {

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
