#include "WireBytes.h"

#include <algorithm>
#include <cstdio>

namespace kxtest {

namespace {

// Lead bytes, then the text, in a vector sized once: GCC 12 warns falsely
// about inserting a string's bytes into a short vector.
Bytes withText(std::initializer_list<uint8_t> lead, const std::string& text)
{
    Bytes out(lead.size() + text.size());
    std::copy(text.begin(), text.end(), std::copy(lead.begin(), lead.end(), out.begin()));
    return out;
}

} // namespace

Bytes field(const std::string& n) { return withText({static_cast<uint8_t>(0xC0 + n.size())}, n); }

Bytes str(const std::string& s) { return withText({0x88, static_cast<uint8_t>(s.size())}, s); }

// A whole message: start, name, elements, end.
Bytes msg(const std::string& name, std::initializer_list<Bytes> elements)
{
    Bytes out = withText({0x80, static_cast<uint8_t>(0x90 + name.size())}, name);
    for (const Bytes& e : elements)
        out.insert(out.end(), e.begin(), e.end());
    out.push_back(0x8F);
    return out;
}

std::string hex(const Bytes& bytes)
{
    std::string out;
    char buffer[4];
    for (uint8_t b : bytes) {
        std::snprintf(buffer, sizeof(buffer), "%02x ", b);
        out += buffer;
    }
    return out;
}

} // namespace kxtest
