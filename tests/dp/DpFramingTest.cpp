/*
 * Checks the calls that measure raw bytes without opening a reader: the length of a message, the
 * size of one element, the position of the message start and the message name. Tables of streams,
 * written in the notation of DpBytes.h, run against expected results, in which a negative length
 * tells why nothing could be measured. Rows do not depend on each other.
 */
#include "dp/DpCodec.h"
#include "DpBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using dptest::bytes;

namespace {

int strict(const std::vector<uint8_t>& b) { return DP_getMessageLengthStrict(b.data(), static_cast<int>(b.size())); }
int tolerant(const std::vector<uint8_t>& b) { return DP_getMessageLengthTolerant(b.data(), static_cast<int>(b.size())); }

TEST(DpFraming, StrictAndTolerantLengths)
{
    struct Case {
        const char* stream;
        int strict;
        int tolerant;
    };
    // Results below zero: -1 for no 0x80 at the front, -2 for a stream that stops too early, -3
    // for a byte that starts no element. Only the strict form gives -3; the tolerant one skips on
    // to the next name tag. For the row with 87 00 it counts 1 + 2 + 2 skipped + 2 + 2 + 1 = 10.
    const Case cases[] = {
        {"80 93 'abc' 8F", 6, 6},
        {"80 93 'abc' 8F 80 91 'x' 8F", 6, 6},                 // only the first message
        {"80 8F", 2, 2},
        {"80 91 'a' 80 8F", 5, 5},                              // 0x80 inside counts as one byte
        {"80 93 'ab'", -2, -2},                                 // stops inside the name
        {"80 91 'a' 84 00 00", -2, -2},                         // stops inside a value
        {"80 91 'a' 81 01", -2, -2},                            // no end byte yet
        {"80 91 'a' 87 00 C1 'x' 81 05 8F", -3, 10},
        {"80 91 'a' 00 8F 92 'bc' 8F", -3, 9},                  // skipped bytes include an 0x8F
        {"80 91 'a' 87 00 8F", -3, -2},                         // no name tag after the garbage
        {"80 8C FF FF FF FF 8F", -2, -2},                       // never wrapped into a small length
        {"80 8C 00 00 00 01 AA 8F", 8, 8},
        {"41 80 8F", -1, -1},
    };
    for (const Case& tc : cases) {
        const auto b = bytes(tc.stream);
        EXPECT_EQ(strict(b), tc.strict) << tc.stream;
        EXPECT_EQ(tolerant(b), tc.tolerant) << tc.stream;
    }
    const auto b = bytes("80 8F");
    EXPECT_EQ(DP_getMessageLengthStrict(b.data(), 0), -1);
    EXPECT_EQ(DP_getMessageLengthTolerant(nullptr, 5), -1);
}

TEST(DpFraming, ElementSizes)
{
    struct Case {
        const char* element;
        int available; // -1: the whole vector
        int expected;
    };
    // A size counts the tag, any length bytes and the content: 88 03 'abc' is 1 + 1 + 3 = 5. -1
    // means the element is cut, 0 that the byte is no element tag, so a caller can tell waiting
    // for more from garbage.
    const Case cases[] = {
        {"80", -1, 1},  {"8F", -1, 1}, {"81 00", -1, 2}, {"81", -1, -1}, {"82 00 00", -1, 3},
        {"85 00 00 00 00", -1, 5}, {"86 00 00 00 00 00 00 00 00", -1, 9}, {"8D 00", -1, -1},
        {"88 03 'abc'", -1, 5}, {"88 03 'ab'", -1, -1}, {"88", -1, -1}, {"89 00 02 'ab'", -1, 5},
        {"8B 01", -1, -1}, {"8C 00 00 00 00", -1, 5}, {"8C FF FF FF FF", -1, -1},
        {"90", -1, 1}, {"91 'a'", -1, 2}, {"B0", -1, -1}, {"C0", -1, 1}, {"E0", -1, -1},
        {"87", -1, 0}, {"00", -1, 0}, {"7F", -1, 0}, {"B1", -1, 0}, {"BF", -1, 0}, {"E1", -1, 0}, {"FF", -1, 0},
        {"81 00", 0, -1},
    };
    for (const Case& tc : cases) {
        const auto b = bytes(tc.element);
        const int available = tc.available < 0 ? static_cast<int>(b.size()) : tc.available;
        EXPECT_EQ(DP_getElementSize(b.data(), available), tc.expected) << tc.element;
    }
    // E0 is the field name tag for 32 characters, the longest: 1 + 32 = 33.
    const std::string longName(32, 'n');
    EXPECT_EQ(DP_getElementSize(bytes("E0 '" + longName + "'").data(), 33), 33);
    EXPECT_EQ(DP_getElementSize(nullptr, 4), -1);
}

TEST(DpFraming, FindMessageStart)
{
    EXPECT_EQ(DP_findMessageStart(bytes("'xyz' 80").data(), 4), 3);
    EXPECT_EQ(DP_findMessageStart(bytes("80 93").data(), 2), 0);
    EXPECT_EQ(DP_findMessageStart(bytes("'xyz' 8F").data(), 4), -1);
    EXPECT_EQ(DP_findMessageStart(bytes("'xyz' 80").data(), 3), -1) << "only the given length is searched";
    EXPECT_EQ(DP_findMessageStart(bytes("80").data(), 0), -1);
    EXPECT_EQ(DP_findMessageStart(nullptr, 3), -1);
}

TEST(DpFraming, MessageName)
{
    struct Case {
        const char* stream;
        int size;
        int expected;
        const char* name;
    };
    // Results: 1 for no message start with something behind it, 2 for a first element that is no
    // message name, 3 for a cut name, 4 for no room. 'sdf_begin' has 9 characters and needs size
    // 10 for its zero.
    const Case cases[] = {
        {"80 99 'sdf_begin' 8F", 9, 4, nullptr},
        {"80 99 'sdf_begin' 8F", 10, 0, "sdf_begin"},
        {"'junk' 80 93 'abc' 8F", 10, 0, "abc"}, // the first 0x80 is searched for
        {"'junk'", 10, 1, nullptr},
        {"'j' 80", 10, 1, nullptr},
        {"80 C3 'abc' 8F", 10, 2, nullptr},
        {"80 81 01 8F", 10, 2, nullptr},
        {"80 93 'ab'", 10, 3, nullptr},
        {"80 90 8F", 1, 0, ""},
    };
    for (const Case& tc : cases) {
        const auto b = bytes(tc.stream);
        // The preset text shows that a refused call writes nothing to the output.
        char out[16] = "unchanged";
        EXPECT_EQ(DP_getMessageName(b.data(), static_cast<int>(b.size()), out, tc.size), tc.expected) << tc.stream;
        EXPECT_STREQ(out, tc.name != nullptr ? tc.name : "unchanged") << tc.stream;
    }
    const auto b = bytes("80 91 'a' 8F");
    EXPECT_EQ(DP_getMessageName(b.data(), 4, nullptr, 10), 4);
    EXPECT_EQ(DP_getMessageName(nullptr, 4, nullptr, 10), 1);
}

} // namespace
