/*
 * Builds messages through the DP writer calls and compares the result codes and the exact bytes
 * with expected ones. DP_initWriter puts the context at the aligned front of the caller's buffer,
 * with the message behind it, and writes the start byte. DP_addElements then appends a list of
 * items, where a closing DP_MORE leaves the message open and DP_END finishes it, as DP_endMessage
 * does. A result of 0 means success, a positive result is the 1-based number of the item refused,
 * and -1 is a refusal not pinned on one item. A refused call leaves the length as it was, so
 * several tests go on with the same context afterwards.
 */
#include "dp/DpCodec.h"
#include "DpBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using dptest::bytes;
using dptest::hex;

namespace {

// The message bytes written so far, start byte included.
std::string written(const DP_Context* c) { return hex(c->message, static_cast<size_t>(c->length)); }

// Brings expected notation into the same form as written(): quoted text becomes its character
// bytes, so 88 02 'ab' and 88 02 61 62 compare equal.
std::string norm(const std::string& notation) { return hex(bytes(notation)); }

struct ValueCase {
    const char* what;
    // Appends to a fresh writer and returns the result code. The calls end in DP_MORE, so no end
    // byte follows the value.
    std::function<int(DP_Context*)> add;
    const char* expected; // bytes after the start byte
};

// The width follows the value for some kinds and is fixed for others. DP_INT takes two or four
// bytes: 32767 gives 82 7F FF, while 70000 (0x11170) needs 84. DP_LLONG and DP_ULLONG go down to
// one byte, but a signed 128 already moves to 82 00 80 while an unsigned 255 stays at 81 FF.
// DP_LONG keeps four bytes even for 1.
TEST(DpWriter, ValuesTakeTheirTagByKindAndSize)
{
    // The code before an argument decides how it is read, so the literals must have the matching
    // type, such as 127LL for DP_LLONG. In the name rows the length is part of the tag: a field
    // name adds it to C0 (4 characters give C4, 32 give E0) and a message name adds it to 90 (32
    // give B0).
    const std::vector<ValueCase> cases = {
        {"int 100", [](DP_Context* c) { return DP_addElements(c, DP_INT, 100, DP_MORE); }, "82 00 64"},
        {"int -1", [](DP_Context* c) { return DP_addElements(c, DP_INT, -1, DP_MORE); }, "82 FF FF"},
        {"int 70000", [](DP_Context* c) { return DP_addElements(c, DP_INT, 70000, DP_MORE); }, "84 00 01 11 70"},
        {"int 5 never 0x81", [](DP_Context* c) { return DP_addElements(c, DP_INT, 5, DP_MORE); }, "82 00 05"},
        {"int 32767", [](DP_Context* c) { return DP_addElements(c, DP_INT, 32767, DP_MORE); }, "82 7F FF"},
        {"int -32769", [](DP_Context* c) { return DP_addElements(c, DP_INT, -32769, DP_MORE); }, "84 FF FF 7F FF"},
        {"uint 65535", [](DP_Context* c) { return DP_addElements(c, DP_UINT, 65535u, DP_MORE); }, "83 FF FF"},
        {"uint 65536", [](DP_Context* c) { return DP_addElements(c, DP_UINT, 65536u, DP_MORE); }, "85 00 01 00 00"},
        {"uint max", [](DP_Context* c) { return DP_addElements(c, DP_UINT, 0xFFFFFFFFu, DP_MORE); }, "85 FF FF FF FF"},
        {"long 1 always 4 bytes", [](DP_Context* c) { return DP_addElements(c, DP_LONG, int32_t{1}, DP_MORE); }, "84 00 00 00 01"},
        {"long -2", [](DP_Context* c) { return DP_addElements(c, DP_LONG, int32_t{-2}, DP_MORE); }, "84 FF FF FF FE"},
        {"byte low byte", [](DP_Context* c) { return DP_addElements(c, DP_BYTE, 0x1FF, DP_MORE); }, "81 FF"},
        {"short low 16 bits", [](DP_Context* c) { return DP_addElements(c, DP_SHORT, -2, DP_MORE); }, "82 FF FE"},
        {"ushort low 16 bits", [](DP_Context* c) { return DP_addElements(c, DP_USHORT, 0x12345, DP_MORE); }, "83 23 45"},
        {"llong 127", [](DP_Context* c) { return DP_addElements(c, DP_LLONG, 127LL, DP_MORE); }, "81 7F"},
        {"llong 128", [](DP_Context* c) { return DP_addElements(c, DP_LLONG, 128LL, DP_MORE); }, "82 00 80"},
        {"llong -1", [](DP_Context* c) { return DP_addElements(c, DP_LLONG, -1LL, DP_MORE); }, "82 FF FF"},
        {"llong 32768", [](DP_Context* c) { return DP_addElements(c, DP_LLONG, 32768LL, DP_MORE); }, "84 00 00 80 00"},
        {"llong -2^31", [](DP_Context* c) { return DP_addElements(c, DP_LLONG, -2147483648LL, DP_MORE); }, "84 80 00 00 00"},
        {"llong 2^31", [](DP_Context* c) { return DP_addElements(c, DP_LLONG, 2147483648LL, DP_MORE); }, "8D 00 00 00 00 80 00 00 00"},
        {"llong min", [](DP_Context* c) { return DP_addElements(c, DP_LLONG, INT64_MIN, DP_MORE); }, "8D 80 00 00 00 00 00 00 00"},
        {"ullong 255", [](DP_Context* c) { return DP_addElements(c, DP_ULLONG, 255ULL, DP_MORE); }, "81 FF"},
        {"ullong 256", [](DP_Context* c) { return DP_addElements(c, DP_ULLONG, 256ULL, DP_MORE); }, "83 01 00"},
        {"ullong 2^32-1", [](DP_Context* c) { return DP_addElements(c, DP_ULLONG, 0xFFFFFFFFULL, DP_MORE); }, "85 FF FF FF FF"},
        {"ullong 2^32", [](DP_Context* c) { return DP_addElements(c, DP_ULLONG, 0x100000000ULL, DP_MORE); }, "8E 00 00 00 01 00 00 00 00"},
        {"double 1.0", [](DP_Context* c) { return DP_addElements(c, DP_DBL, 1.0, DP_MORE); }, "86 3F F0 00 00 00 00 00 00"},
        {"text", [](DP_Context* c) { return DP_addElements(c, DP_STR, "ab", DP_MORE); }, "88 02 'ab'"},
        {"absent text is empty", [](DP_Context* c) { return DP_addElements(c, DP_STR, static_cast<const char*>(nullptr), DP_MORE); }, "88 00"},
        {"block", [](DP_Context* c) { static const uint8_t d[] = {1, 2}; return DP_addElements(c, DP_BIN, d, 2, DP_MORE); }, "8A 02 01 02"},
        {"empty block", [](DP_Context* c) { static const uint8_t d[] = {1}; return DP_addElements(c, DP_BIN, d, 0, DP_MORE); }, "8A 00"},
        {"field name alone", [](DP_Context* c) { return DP_addElements(c, DP_FIELD_NAME, "x", DP_MORE); }, "C1 'x'"},
        {"named int", [](DP_Context* c) { return DP_addElements(c, DP_NAMED_INT, "chid", 1, DP_MORE); }, "C4 'chid' 82 00 01"},
        {"named ullong", [](DP_Context* c) { return DP_addElements(c, DP_NAMED_ULLONG, "v", 300ULL, DP_MORE); }, "C1 'v' 83 01 2C"},
        {"33-character message name cut to 32",
         [](DP_Context* c) { return DP_addElements(c, DP_NAME, "abcdefghijklmnopqrstuvwxyz0123456", DP_MORE); },
         "B0 'abcdefghijklmnopqrstuvwxyz012345'"},
        {"33-character field name cut to 32",
         [](DP_Context* c) { return DP_addElements(c, DP_FIELD_NAME, "abcdefghijklmnopqrstuvwxyz0123456", DP_MORE); },
         "E0 'abcdefghijklmnopqrstuvwxyz012345'"},
    };
    for (const ValueCase& tc : cases) {
        dptest::WriterBuffer buffer;
        DP_Context* c = DP_initWriter(buffer.bytes, sizeof buffer.bytes);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(tc.add(c), 0) << tc.what;
        EXPECT_EQ(written(c), norm(std::string("80 ") + tc.expected)) << tc.what;
    }
}

// Checks both sides of every change of header. The length field grows from one byte to two at 256
// for both kinds. Beyond 16384 text is refused, while a block moves to a four-byte length and goes
// on to 524288.
TEST(DpWriter, TextAndBlockLengthLimits)
{
    struct Case {
        bool text;
        int length;
        const char* header; // expected tag and length bytes; null: refused
    };
    const Case cases[] = {
        {true, 255, "88 FF"},        {true, 256, "89 01 00"},       {true, 16384, "89 40 00"},
        {true, 16385, nullptr},      {false, 255, "8A FF"},         {false, 256, "8B 01 00"},
        {false, 16384, "8B 40 00"},  {false, 16385, "8C 00 00 40 01"}, {false, 524288, "8C 00 08 00 00"},
        {false, 524289, nullptr},    {false, -1, nullptr},
    };
    // Larger than the longest case needs (524289 bytes plus context, header, start and end byte),
    // so a refusal comes from the length limit and not from lack of room.
    std::vector<uint8_t> buffer(600000);
    for (const Case& tc : cases) {
        DP_Context* c = DP_initWriter(buffer.data(), static_cast<unsigned>(buffer.size()));
        ASSERT_NE(c, nullptr);
        // The length -1 cannot size a string, so that case passes an empty one and hands the
        // negative length to DP_BIN directly.
        const std::string text(tc.length > 0 ? static_cast<size_t>(tc.length) : 0, 't');
        const int rc = tc.text ? DP_addElements(c, DP_STR, text.c_str(), DP_END)
                               : DP_addElements(c, DP_BIN, text.data(), tc.length, DP_END);
        const std::string what = (tc.text ? "text " : "block ") + std::to_string(tc.length);
        if (tc.header == nullptr) {
            EXPECT_EQ(rc, 1) << what;
            // Just the start byte is counted, although the refused call asked for DP_END.
            EXPECT_EQ(c->length, 1) << what;
            continue;
        }
        ASSERT_EQ(rc, 0) << what;
        const std::vector<uint8_t> header = bytes(tc.header);
        EXPECT_EQ(hex(c->message + 1, header.size()), hex(header)) << what;
        // Start byte, header, payload and end byte: a text of 255 gives 1 + 2 + 255 + 1 = 259.
        EXPECT_EQ(c->length, static_cast<int>(1 + header.size() + static_cast<size_t>(tc.length) + 1)) << what;
        EXPECT_EQ(c->message[c->length - 1], DP_TAG_MSG_END) << what;
    }
}

// The whole name is checked before it is cut to 32 characters, so a quote or control character at
// position 35 is refused although it would not have been written.
TEST(DpWriter, RefusesBadNamesAnywhereInTheName)
{
    const std::string longName(40, 'n');
    const std::vector<std::string> names = {
        "", "a\"b", "tab\there", "del\x7f", "\xC3\xA4",
        longName.substr(0, 34) + "\"" + longName.substr(0, 5), // beyond the 32 written characters
        longName.substr(0, 34) + "\x01",
    };
    for (const std::string& name : names) {
        dptest::WriterBuffer buffer;
        DP_Context* c = DP_initWriter(buffer.bytes, sizeof buffer.bytes);
        EXPECT_EQ(DP_addElements(c, DP_NAME, name.c_str(), DP_END), 1) << name;
        EXPECT_EQ(DP_addElements(c, DP_FIELD_NAME, name.c_str(), DP_END), 1) << name;
        // A named value counts as two items, and a bad character in its name is reported under the
        // second number, hence 2 where the plain names give 1.
        EXPECT_EQ(DP_addElements(c, DP_NAMED_BYTE, name.c_str(), 1, DP_END), 2) << name;
        EXPECT_EQ(c->length, 1) << name;
    }
    dptest::WriterBuffer buffer;
    DP_Context* c = DP_initWriter(buffer.bytes, sizeof buffer.bytes);
    EXPECT_EQ(DP_addElements(c, DP_NAME, static_cast<const char*>(nullptr), DP_END), 1);
}

TEST(DpWriter, InitWriterRoundsUpAndNeedsFiftyBytes)
{
    dptest::WriterBuffer buffer;
    EXPECT_EQ(DP_initWriter(buffer.bytes, 49), nullptr);
    EXPECT_EQ(DP_initWriter(nullptr, 100), nullptr);

    // The smallest buffer accepted: 48 bytes go before the message and 2 remain, enough for the
    // start and end bytes. A DP_BYTE item takes 2 bytes itself, so here the item is refused with
    // 1.
    DP_Context* c50 = DP_initWriter(buffer.bytes, 50);
    ASSERT_NE(c50, nullptr);
    EXPECT_EQ(static_cast<void*>(c50), static_cast<void*>(buffer.bytes));
    EXPECT_EQ(c50->message, buffer.bytes + 48);
    EXPECT_EQ(c50->remaining, 2);
    EXPECT_EQ(c50->length, 1);
    EXPECT_EQ(c50->message[0], DP_TAG_MSG_START);
    EXPECT_EQ(DP_addElements(c50, DP_BYTE, 1, DP_END), 1);
    EXPECT_EQ(DP_endMessage(c50), 0);
    EXPECT_EQ(written(c50), "80 8F");
    EXPECT_EQ(DP_endMessage(c50), -1) << "the message is full";

    // One byte more lets the item itself fit (1 + 2 = 3), so the refusal is no longer the item's
    // and the result becomes -1. Nothing was counted, so ending the message still works.
    DP_Context* c51 = DP_initWriter(buffer.bytes, 51);
    ASSERT_NE(c51, nullptr);
    EXPECT_EQ(DP_addElements(c51, DP_BYTE, 1, DP_END), -1) << "the byte leaves no room for the end byte";
    EXPECT_EQ(c51->length, 1);
    EXPECT_EQ(DP_addElements(c51, DP_BYTE, 1, DP_MORE), -1) << "a full message cannot stay open either";
    EXPECT_EQ(DP_endMessage(c51), 0);

    // A buffer 3 bytes past an 8-aligned address loses 5 bytes to the rounding.
    EXPECT_EQ(DP_initWriter(buffer.bytes + 3, 54), nullptr);
    // 55 less the 5 lost bytes is 50, the minimum again. The context sits at the rounded address,
    // while allocation keeps the address the caller passed.
    DP_Context* odd = DP_initWriter(buffer.bytes + 3, 55);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(static_cast<void*>(odd), static_cast<void*>(buffer.bytes + 8));
    EXPECT_EQ(odd->allocation, static_cast<void*>(buffer.bytes + 3));
    EXPECT_EQ(odd->remaining, 2);
}

// Room is checked against the widest form of a kind before the value picks its width. DP_INT
// therefore needs 5 free bytes even for a 1 that is written in 3, while DP_SHORT needs 3.
TEST(DpWriter, ValuesNeedRoomForTheirLargestForm)
{
    dptest::WriterBuffer buffer;
    DP_Context* c = DP_initWriter(buffer.bytes, 48 + 5); // room 4 after the start byte
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(DP_addElements(c, DP_INT, 1, DP_END), 1) << "a small int still needs 5 bytes";
    EXPECT_EQ(DP_addElements(c, DP_SHORT, 1, DP_END), 0);
    EXPECT_EQ(written(c), "80 82 00 01 8F");

    // Room 6 is the 5 bytes reserved for the int plus 1 for the end byte.
    c = DP_initWriter(buffer.bytes, 48 + 7); // room 6
    EXPECT_EQ(DP_addElements(c, DP_INT, 1, DP_END), 0);
    EXPECT_EQ(written(c), "80 82 00 01 8F");
}

// Even J gives the value J / 2 and odd J the next DP_BYTE code. The first code is written out in
// the call, so N items need 2 * N - 1 indices: for N = 2, J = 0, 1, 2 gives 0, DP_BYTE, 1.
template <size_t... J>
int addByteItems(DP_Context* c, std::index_sequence<J...>)
{
    // DP_BYTE v0 DP_BYTE v1 ... DP_BYTE vN-1 DP_END
    return DP_addElements(c, DP_BYTE, (J % 2 == 0 ? static_cast<int>(J / 2) : static_cast<int>(DP_BYTE))..., DP_END);
}

TEST(DpWriter, OneCallTakesAtMost256Items)
{
    // Has room for 257 items as well (516 message bytes), so the second call fails on the number
    // of items and not on space.
    std::vector<uint8_t> buffer(2048);
    DP_Context* c = DP_initWriter(buffer.data(), static_cast<unsigned>(buffer.size()));
    ASSERT_EQ(addByteItems(c, std::make_index_sequence<2 * 256 - 1>{}), 0);
    EXPECT_EQ(c->length, 1 + 256 * 2 + 1);
    EXPECT_EQ(c->message[c->length - 1], DP_TAG_MSG_END);
    // Item k, counted from 0, has its tag at 1 + 2k and its value at 2 + 2k, so the last of the
    // 256 values lies at index 512.
    EXPECT_EQ(c->message[2 * 255 + 2], 255);

    c = DP_initWriter(buffer.data(), static_cast<unsigned>(buffer.size()));
    EXPECT_EQ(addByteItems(c, std::make_index_sequence<2 * 257 - 1>{}), -1);
    EXPECT_EQ(c->length, 1);
}

TEST(DpWriter, FailingItemNumbersAndNothingCommitted)
{
    dptest::WriterBuffer buffer;
    DP_Context* c = DP_initWriter(buffer.bytes, sizeof buffer.bytes);
    // A null name is reported under the first of the named value's two numbers, a bad character
    // under the second.
    EXPECT_EQ(DP_addElements(c, DP_NAMED_INT, static_cast<const char*>(nullptr), 1, DP_END), 1);
    EXPECT_EQ(DP_addElements(c, DP_NAMED_INT, "a\"", 1, DP_END), 2);
    // DP_NAME is item 1, the named int items 2 and 3, and the block item 4. A null block is
    // refused even with length 0, unlike null text, which is written as empty.
    EXPECT_EQ(DP_addElements(c, DP_NAME, "x", DP_NAMED_INT, "a", 1, DP_BIN,
                             static_cast<const void*>(nullptr), 0, DP_END), 4);
    EXPECT_EQ(DP_addElements(c, DP_NAME, "x", 0x1234, DP_END), 2) << "unknown code";
    EXPECT_EQ(DP_addElements(c, DP_NAME, "x", DP_STR_NEW, DP_END), 2) << "reader-only code";
    EXPECT_EQ(c->length, 1);

    EXPECT_EQ(DP_addElements(c, DP_NAME, "x", DP_MORE), 0);
    // The int and the text before the bad block are valid, yet neither may show up in the message:
    // the call is committed as a whole or not at all.
    EXPECT_EQ(DP_addElements(c, DP_INT, 7, DP_STR, "long text that will not be part", DP_BIN,
                             static_cast<const void*>(nullptr), 1, DP_MORE), 3);
    EXPECT_EQ(DP_endMessage(c), 0);
    EXPECT_EQ(written(c), "80 91 78 8F");
}

TEST(DpWriter, AbsentContextsAreReportedNotTouched)
{
    EXPECT_EQ(DP_addElements(nullptr, DP_END), -1);
    EXPECT_EQ(DP_endMessage(nullptr), -1);
    // A zeroed context has a null message pointer, which must be reported like a null context
    // instead of being written through.
    DP_Context noMessage{};
    EXPECT_EQ(DP_addElements(&noMessage, DP_END), -1);
    EXPECT_EQ(DP_endMessage(&noMessage), -1);
    DP_freeContext(nullptr);
}

TEST(DpWriter, FreeingAWriterLeavesTheCallersBuffer)
{
    // Stack and vector buffers alike: freeing either would crash under ASan.
    dptest::WriterBuffer stackBuffer;
    DP_Context* c = DP_initWriter(stackBuffer.bytes, sizeof stackBuffer.bytes);
    DP_freeContext(c);
    std::vector<uint8_t> heapBuffer(100);
    // An address inside the allocation, so neither the pointer passed in nor the rounded context
    // address is one that could be freed.
    DP_Context* h = DP_initWriter(heapBuffer.data() + 1, 99);
    ASSERT_NE(h, nullptr);
    DP_freeContext(h);
    // The context lives in the caller's buffer, so the writer must still work after
    // DP_freeContext. This write would fail if the call had released the memory or cleared the
    // context.
    EXPECT_EQ(DP_addElements(h, DP_NAME, "ok", DP_END), 0);
    EXPECT_EQ(written(h), norm("80 92 'ok' 8F"));
}

TEST(DpWriter, ContextCopyUndoesAppends)
{
    dptest::WriterBuffer buffer;
    DP_Context* c = DP_initWriter(buffer.bytes, sizeof buffer.bytes);
    ASSERT_EQ(DP_addElements(c, DP_NAME, "m", DP_MORE), 0);
    // The copy holds the length, 3 bytes at this point (80 91 6D). The append raises it to 8, and
    // assigning the copy back makes the end byte land at index 3, over the abandoned field, with
    // no need to erase the bytes.
    const DP_Context saved = *c;
    ASSERT_EQ(DP_addElements(c, DP_NAMED_INT, "a", 5, DP_MORE), 0);
    *c = saved;
    ASSERT_EQ(DP_addElements(c, DP_END), 0);
    EXPECT_EQ(written(c), norm("80 91 'm' 8F"));
}

} // namespace
