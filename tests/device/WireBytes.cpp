#include "WireBytes.h"

#include <cstdio>

namespace kxtest {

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
