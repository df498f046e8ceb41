/*
 * Checks the text that the codec prints for a message, through views built by hand as well as
 * through writer and reader contexts. Rows pair message bytes with the exact line, including
 * trailing blanks and the notes printed for damaged input. Further tests cover how the text is cut
 * to the output size and which calls are refused.
 */
#include "dp/DpCodec.h"
#include "DpBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using dptest::bytes;

namespace {

// Fills in only the message and its length, the rest of the view staying zero, and expects result
// 0 even for damaged messages. The returned string ends at the zero the printer wrote, so size
// must count that zero.
std::string print(const std::vector<uint8_t>& message, int size = 256)
{
    DP_Context view{};
    view.message = const_cast<uint8_t*>(message.data());
    view.length = static_cast<int32_t>(message.size());
    std::vector<char> out(static_cast<size_t>(size) + 1, '#');
    EXPECT_EQ(DP_printMessageToBuffer_(&view, out.data(), size), 0);
    return std::string(out.data());
}

TEST(DpPrinter, OneLinePerMessage)
{
    struct Case {
        const char* message;
        const char* text;
    };
    // A value brings its trailing blank, while a field name waits for what follows: with a value
    // it becomes "x=5 ", at the end of the message it stays "x". An end byte followed by a new
    // name starts a new line; any other rest is reported as corrupted.
    const Case cases[] = {
        {"80 93 'abc' C1 'x' 81 05 8F", "abc x=5 "},
        {"80 91 'm' 81 05 8F", "m 5 "},
        {"80 91 'm' 82 FF FF 83 FF FF 8F", "m -1 65535 "},
        {"80 91 'm' 84 FF FF FF FF 85 FF FF FF FF 8F", "m -1 4294967295 "},
        {"80 91 'm' 8D FF FF FF FF FF FF FF FF 8E FF FF FF FF FF FF FF FF 8F", "m -1 18446744073709551615 "},
        {"80 91 'm' 86 3F F0 00 00 00 00 00 00 8F", "m 1.000000000000000E+00 "},
        {"80 91 'm' 88 02 'hi' 89 00 00 8F", "m \"hi\" \"\" "},
        {"80 91 'm' 8A 02 AB 0C 8C 00 00 00 00 8F", "m (2)0xab0c (0)0x "},
        {"80 91 'm' C1 'x' C1 'y' 81 01 8F", "m x y=1 "},
        {"80 91 'm' C1 'x' 8F", "m x"},
        {"80 92 'a' 01 8F", "a\\1"},
        {"80 91 'a' 8F 91 'b' 8F", "a\nb"},
        {"80 91 'm' 8F 41", "m :message corrupted, rest=1  <wrong element>"},
        {"80 91 'm' 8F 8F", "m :message corrupted, rest=1 "},
        {"80 91 'm' 84 00", "m <msg too short>"},
        {"80 91 'm' 87 81 01", "m <wrong element>"},
        {"80 91 'm' 81 01", "m 1 "}, // an open message prints what is there
    };
    for (const Case& tc : cases) {
        EXPECT_EQ(print(bytes(tc.message)), tc.text) << tc.message;
    }
}

TEST(DpPrinter, CutsToTheOutputAndTheElementLimit)
{
    const auto m = bytes("80 93 'abc' C1 'x' 81 05 8F");
    // The size includes the zero: 4 leaves three characters, and 9 just holds the eight of "abc
    // x=5 ".
    EXPECT_EQ(print(m, 4), "abc");
    EXPECT_EQ(print(m, 6), "abc x");
    EXPECT_EQ(print(m, 1), "");
    EXPECT_EQ(print(m, 9), "abc x=5 ");

    // No element yields more than 16383 characters: the pending blank, the
    // opening quote and 16381 of the 16384 text characters.
    std::vector<uint8_t> big = bytes("80 91 'm' 89 40 00");
    big.insert(big.end(), 0x4000, 't');
    big.push_back(0x8F);
    // The length bytes 40 00 announce 16384 characters; an output of 20000 is large enough that
    // only the element limit can cut them.
    const std::string text = print(big, 20000);
    EXPECT_EQ(text.size(), 1u + 16383u);
    EXPECT_EQ(text.substr(0, 3), "m \"");
}

TEST(DpPrinter, RefusesAbsentOutputAndContext)
{
    const auto m = bytes("80 91 'm' 8F");
    DP_Context view{};
    view.message = const_cast<uint8_t*>(m.data());
    view.length = static_cast<int32_t>(m.size());
    char out[8] = "x";
    EXPECT_EQ(DP_printMessageToBuffer_(&view, nullptr, 8), -2);
    EXPECT_EQ(DP_printMessageToBuffer_(&view, out, 0), -2);
    EXPECT_EQ(DP_printMessageToBuffer_(nullptr, out, 8), -3);
    // The refusals leave an empty string, not the old "x".
    EXPECT_STREQ(out, "");

    // Writer and reader contexts print the same way.
    dptest::WriterBuffer buffer;
    DP_Context* w = DP_initWriter(buffer.bytes, sizeof buffer.bytes);
    ASSERT_EQ(DP_addElements(w, DP_NAME, "nop", DP_NAMED_INT, "chid", 4, DP_END), 0);
    char line[64];
    EXPECT_EQ(DP_printMessageToBuffer_(w, line, sizeof line), 0);
    EXPECT_STREQ(line, "nop chid=4 ");
    DP_Context* r = DP_openReader(w->message, w->length);
    EXPECT_EQ(DP_printMessageToBuffer_(r, line, sizeof line), 0);
    EXPECT_STREQ(line, "nop chid=4 ");
    DP_closeReader(r);
}

} // namespace
