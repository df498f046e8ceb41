#pragma once
// Tables of (operation, path) -> (result, value or text) over a handle of a
// model face, and the listing of a face.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kestrix/kestrix.h"

namespace kxtest {

enum class Read { Signed, Unsigned, Text };

struct FaceCase {
    Read read;
    const char* path;
    int result;
    uint64_t value = 0;    // a number read (a signed one as its 64 bits)
    std::string text = {}; // a text read into a large buffer
};

inline void checkCases(KXC_HANDLE handle, const std::vector<FaceCase>& cases)
{
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(c.path);
        switch (c.read) {
        case Read::Signed: {
            int64_t value = 0;
            ASSERT_EQ(KXC_getSignedNumber(handle, c.path, &value), c.result);
            if (c.result == 0 || c.result == KXC_ERR_VALUE_NOT_READABLE) {
                EXPECT_EQ(static_cast<uint64_t>(value), c.value);
            }
            break;
        }
        case Read::Unsigned: {
            uint64_t value = 0;
            ASSERT_EQ(KXC_getUnsignedNumber(handle, c.path, &value), c.result);
            if (c.result == 0 || c.result == KXC_ERR_VALUE_NOT_READABLE) {
                EXPECT_EQ(value, c.value);
            }
            break;
        }
        case Read::Text: {
            char buffer[256];
            std::fill(std::begin(buffer), std::end(buffer), '#');
            uint32_t length = sizeof buffer;
            ASSERT_EQ(KXC_getBinary(handle, c.path, reinterpret_cast<uint8_t*>(buffer), &length), c.result);
            if (c.result == 0 || c.result == KXC_ERR_VALUE_NOT_READABLE) {
                EXPECT_EQ(std::string(buffer, length - 1), c.text);
                EXPECT_EQ(buffer[length - 1], '\0');
            }
            break;
        }
        }
    }
}

// The text KXC_discover gives for a kind ("" for all four lists).
inline std::string listing(KXC_HANDLE handle, const std::string& path)
{
    char buffer[512];
    uint32_t size = sizeof buffer;
    const int result = KXC_discover(handle, path.c_str(), buffer, &size);
    if (result != 0)
        return "error " + std::to_string(result);
    EXPECT_EQ(size, std::string(buffer).size() + 1) << path;
    return buffer;
}

} // namespace kxtest
