/*
 * Turns a readable notation into message bytes for the codec tests, turns bytes back into spaced
 * hex, and supplies aligned storage in which a writer context can be built.
 */
#pragma once
// Byte vectors written as in the format's notation: hex pairs and 'quoted text',
// e.g. bytes("80 93 'abc' 8F").

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace dptest {

inline std::vector<uint8_t> bytes(const std::string& notation)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < notation.size();) {
        const char c = notation[i];
        if (c == ' ') {
            ++i;
        } else if (c == '\'') {
            // The search starts behind the opening quote, so '' adds no bytes. Text has no
            // escapes: the next quote ends it.
            const size_t end = notation.find('\'', i + 1);
            if (end == std::string::npos) {
                throw std::invalid_argument("unterminated text in " + notation);
            }
            out.insert(out.end(), notation.begin() + static_cast<long>(i) + 1,
                       notation.begin() + static_cast<long>(end));
            i = end + 1;
        } else {
            // Takes two characters as one byte, so "8093" reads like "80 93"; stoul throws if no
            // hex digit stands there.
            out.push_back(static_cast<uint8_t>(std::stoul(notation.substr(i, 2), nullptr, 16)));
            i += 2;
        }
    }
    return out;
}

inline std::string hex(const uint8_t* p, size_t n)
{
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        if (i != 0) {
            s += ' ';
        }
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

inline std::string hex(const std::vector<uint8_t>& v) { return hex(v.data(), v.size()); }

// An 8-aligned buffer for writer contexts.
struct alignas(8) WriterBuffer {
    uint8_t bytes[4096];
};

} // namespace dptest
