/*
 * Checks reading a message through a context that keeps a cursor and the count of bytes remaining.
 * List reads take codes with their arguments and answer 0 or the position of the argument that
 * failed; a failed call leaves the cursor where it was, so the same element can be read again in
 * another way. The shorter calls for byte runs, single values and named integers are held against
 * the list form, which serves as their reference. Further tests cover stepping through elements,
 * damaged lengths, refused messages and readers that change threads.
 */
#include "dp/DpCodec.h"
#include "DpBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using dptest::bytes;

namespace {

// unique_ptr calls this only for a pointer that is not null, so a refused open needs no special
// handling.
struct ReaderCloser {
    void operator()(DP_Context* r) const { DP_closeReader(r); }
};
using Reader = std::unique_ptr<DP_Context, ReaderCloser>;

// Hands over only a pointer into the vector. The callers here keep the bytes alive while they
// read: as a local, or as a temporary, which lasts to the end of the full expression.
Reader open(const std::vector<uint8_t>& message)
{
    return Reader(DP_openReader(message.data(), static_cast<int>(message.size())));
}

TEST(DpReader, IntegerReadsWidenNarrowerTags)
{
    struct Case {
        const char* element;
        int32_t code;
        int width;         // bytes the code stores
        int64_t expected;  // compared in the stored width
        // Positions count the arguments after the context from 1: the code is 1, its value pointer
        // 2.
        int failure;       // position of the failure, 0 for success
    };
    // Tag and code together decide how a value widens. 82 FF FF gives -1 as DP_INT but 65535 as
    // DP_UINT; 83 FF FF gives 65535 as DP_INT but -1 as DP_LONG. A byte widens without sign, so 81
    // FF is 255 for each code here that accepts it.
    const Case cases[] = {
        {"83 FF FF", DP_INT, 4, 65535, 0},
        {"83 FF FF", DP_SHORT, 2, 0xFFFF, 0},
        {"83 FF FF", DP_USHORT, 2, 0xFFFF, 0},
        {"83 FF FF", DP_LONG, 4, -1, 0},
        {"83 FF FF", DP_LLONG, 8, 65535, 0},
        {"82 FF FF", DP_UINT, 4, 65535, 0},
        {"82 FF FF", DP_LLONG, 8, -1, 0},
        {"82 FF FF", DP_ULLONG, 8, 65535, 0},
        {"82 FF FF", DP_INT, 4, -1, 0},
        {"82 FF FF", DP_LONG, 4, -1, 0},
        {"81 FF", DP_BYTE, 1, 255, 0},
        {"81 FF", DP_SHORT, 2, 255, 0},
        {"81 FF", DP_INT, 4, 255, 0},
        {"81 FF", DP_LONG, 4, 255, 0},
        {"81 FF", DP_LLONG, 8, 255, 0},
        {"84 FF FF FF FF", DP_INT, 4, -1, 0},
        {"84 FF FF FF FF", DP_UINT, 4, 0xFFFFFFFF, 0},
        {"84 FF FF FF FF", DP_LLONG, 8, -1, 0},
        {"84 FF FF FF FF", DP_ULLONG, 8, 0xFFFFFFFF, 0},
        {"85 80 00 00 00", DP_LLONG, 8, 2147483648LL, 0},
        {"85 80 00 00 00", DP_LONG, 4, INT32_MIN, 0},
        {"8D FF FF FF FF FF FF FF FE", DP_LLONG, 8, -2, 0},
        {"8E FF FF FF FF FF FF FF FF", DP_ULLONG, 8, -1, 0},
        // Refusals: the value argument's position for the wider codes, the code's own for the others.
        {"82 00 01", DP_BYTE, 1, 0, 1},
        {"84 00 00 00 01", DP_SHORT, 2, 0, 2},
        {"8D 00 00 00 00 00 00 00 01", DP_INT, 4, 0, 2},
        {"8E 00 00 00 00 00 00 00 01", DP_UINT, 4, 0, 2},
        {"86 3F F0 00 00 00 00 00 00", DP_LLONG, 8, 0, 2},
        {"88 01 'a'", DP_INT, 4, 0, 2},
        {"81 01", DP_DBL, 8, 0, 1},
        {"81 01", DP_STR, 0, 0, 1},
        {"81 01", DP_BIN, 0, 0, 1},
    };
    for (const Case& tc : cases) {
        const std::string what = std::string(tc.element) + " as 0x" + std::to_string(tc.code);
        const auto message = bytes(std::string("80 ") + tc.element + " 8F");
        Reader r = open(message);
        ASSERT_TRUE(r) << what;
        // Eight zeroed bytes hold the widest value. A narrower code fills only the low bytes on a
        // little-endian host, and a store wider than the table says would spoil the comparison
        // below.
        uint64_t stored = 0;
        char text[8];
        const uint8_t* block = nullptr;
        unsigned blockLength = 0;
        int rc = 0;
        // The argument list is variadic, so its shape must fit the code: a text takes a buffer and
        // its size, a block takes two pointers, a number takes one.
        if (tc.code == DP_STR) {
            rc = DP_getElements(r.get(), DP_STR, text, 8, DP_END);
        } else if (tc.code == DP_BIN) {
            rc = DP_getElements(r.get(), DP_BIN, &block, &blockLength, DP_END);
        } else {
            rc = DP_getElements(r.get(), tc.code, &stored, DP_END);
        }
        EXPECT_EQ(rc, tc.failure) << what;
        if (tc.failure != 0) {
            // The cursor still stands right behind the 0x80, on the refused element.
            EXPECT_EQ(r->cursor, r->message + 1) << what;
            continue;
        }
        // Width 8 is handled apart because shifting a 64-bit value by 64 is undefined. Width 2
        // gives 0xFFFF, so an expected -1 would be compared as 65535.
        const uint64_t mask = tc.width == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * tc.width)) - 1;
        EXPECT_EQ(stored, static_cast<uint64_t>(tc.expected) & mask) << what;
        // DP_END has consumed the 8F as well, so nothing is left.
        EXPECT_EQ(r->remaining, 0) << what;
    }
}

TEST(DpReader, WriterValuesReadBackUnchanged)
{
    dptest::WriterBuffer buffer;
    DP_Context* w = DP_initWriter(buffer.bytes, sizeof buffer.bytes);
    static const uint8_t blob[] = {0xDE, 0xAD};
    // Variadic arguments are not converted to what a code expects, so 64-bit values need their
    // 64-bit type, as in 3LL; a plain 3 would pass an int. Extreme values such as INT64_MIN and
    // UINT64_MAX show that neither sign nor high bits get lost.
    ASSERT_EQ(DP_addElements(w, DP_NAME, "all", DP_BYTE, 0xAB, DP_SHORT, -5, DP_USHORT, 65000, DP_INT, INT32_MIN,
                             DP_UINT, 4000000000u, DP_LONG, int32_t{-7}, DP_LLONG, INT64_MIN, DP_ULLONG, UINT64_MAX,
                             DP_DBL, -0.125, DP_NAMED_STR, "s", "hello", DP_NAMED_BIN, "b", blob, 2,
                             DP_NAMED_LLONG, "small", 3LL, DP_END),
              0);
    Reader r(DP_openReader(w->message, w->length));
    ASSERT_TRUE(r);
    uint8_t b = 0;
    int16_t s = 0;
    uint16_t us = 0;
    int i = 0;
    unsigned u = 0;
    int32_t l = 0;
    long long ll = 0;
    unsigned long long ull = 0;
    double d = 0;
    char text[6];
    const uint8_t* data = nullptr;
    unsigned length = 0;
    long long small = 0;
    // The reads must follow the order of the writes, as each code is matched against the element
    // at the cursor. The text size 6 is "hello" plus its zero.
    ASSERT_EQ(DP_getElements(r.get(), DP_NAME, "all", DP_BYTE, &b, DP_SHORT, &s, DP_USHORT, &us, DP_INT, &i,
                             DP_UINT, &u, DP_LONG, &l, DP_LLONG, &ll, DP_ULLONG, &ull, DP_DBL, &d,
                             DP_NAMED_STR, "s", text, 6, DP_NAMED_BIN, "b", &data, &length,
                             DP_NAMED_LLONG, "small", &small, DP_END),
              0);
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(s, -5);
    EXPECT_EQ(us, 65000);
    EXPECT_EQ(i, INT32_MIN);
    EXPECT_EQ(u, 4000000000u);
    EXPECT_EQ(l, -7);
    EXPECT_EQ(ll, INT64_MIN);
    EXPECT_EQ(ull, UINT64_MAX);
    EXPECT_EQ(d, -0.125);
    EXPECT_STREQ(text, "hello");
    ASSERT_EQ(length, 2u);
    EXPECT_EQ(data, r->message + r->length - 11) << "the block is not copied: DE AD C5 'small' 81 03 8F";
    EXPECT_EQ(data[1], 0xAD);
    // The writer stored 3LL as the single byte 81 03; the read widens it back to 64 bits.
    EXPECT_EQ(small, 3);
    EXPECT_EQ(r->remaining, 0);
}

TEST(DpReader, NameMismatchPositions)
{
    int value = 0;
    struct Case {
        const char* message;
        int expected;
    };
    // DP_NAME "abc", DP_END
    const Case names[] = {
        {"80 93 'abc' 8F", 0},
        {"80 93 'abd' 8F", 2},
        {"80 92 'ab' 8F", 2},
        {"80 93 'abc' 81 01 8F", 3},
        {"80 C3 'abc' 8F", 1},
    };
    for (const Case& tc : names) {
        const auto m = bytes(tc.message);
        EXPECT_EQ(DP_getElements(open(m).get(), DP_NAME, "abc", DP_END), tc.expected) << tc.message;
    }
    // DP_NAMED_INT "chid", DP_END
    const Case named[] = {
        {"80 C4 'chid' 82 00 02 8F", 0},
        {"80 C4 'mode' 82 00 02 8F", 2},
        {"80 C4 'chid' 88 01 'x' 8F", 3},
        {"80 82 00 02 8F", 1},
        {"80 C4 'chid' 82 00 02 81 00 8F", 4},
        {"80 C4 'chid'", 3},
    };
    for (const Case& tc : named) {
        const auto m = bytes(tc.message);
        EXPECT_EQ(DP_getElements(open(m).get(), DP_NAMED_INT, "chid", &value, DP_END), tc.expected) << tc.message;
    }
    // The message holds the first 32 of the 33 characters, so a comparison that stopped at the
    // longest storable name would wrongly match.
    const std::string longName(33, 'a');
    const auto m = bytes("80 B0 '" + longName.substr(0, 32) + "' 8F");
    EXPECT_EQ(DP_getElements(open(m).get(), DP_NAME, longName.c_str(), DP_END), 2) << "a 33-character name never matches";
    // The cast matters: a bare null in a variadic call need not be passed as a pointer.
    EXPECT_EQ(DP_getElements(open(m).get(), DP_NAME, static_cast<const char*>(nullptr), DP_END), 2);
    const auto field = bytes("80 91 'm' C1 'x' 8F");
    EXPECT_EQ(DP_getElements(open(field).get(), DP_NAME, "m", DP_FIELD_NAME, "x", DP_END), 0);
    // The name pair takes positions 1 and 2 and the field code 3, so the differing field name is
    // reported as 4.
    EXPECT_EQ(DP_getElements(open(field).get(), DP_NAME, "m", DP_FIELD_NAME, "y", DP_END), 4);
}

TEST(DpReader, TextBufferMustExceedTheText)
{
    char buffer[5] = "zzzz";
    // Five characters need six bytes with the zero. The call fails at the size argument, position
    // 3, and leaves the buffer untouched instead of cutting the text.
    EXPECT_EQ(DP_getElements(open(bytes("80 88 05 'abcde' 8F")).get(), DP_STR, buffer, 5, DP_END), 3);
    EXPECT_STREQ(buffer, "zzzz");
    EXPECT_EQ(DP_getElements(open(bytes("80 88 04 'abcd' 8F")).get(), DP_STR, buffer, 5, DP_END), 0);
    EXPECT_STREQ(buffer, "abcd");
    // Even an empty text needs one byte for its zero, so size 0 is refused.
    EXPECT_EQ(DP_getElements(open(bytes("80 88 00 8F")).get(), DP_STR, buffer, 0, DP_END), 3);
    EXPECT_EQ(DP_getElements(open(bytes("80 88 00 8F")).get(), DP_STR, static_cast<char*>(nullptr), 5, DP_END), 2);

    char* copy = nullptr;
    // DP_STR_NEW allocates the copy and takes no size; the caller owns the result and releases it
    // with std::free.
    ASSERT_EQ(DP_getElements(open(bytes("80 89 00 03 'xyz' 8F")).get(), DP_STR_NEW, &copy, DP_END), 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "xyz");
    std::free(copy);
}

TEST(DpReader, ListEndsAndCursorMoves)
{
    const auto m = bytes("80 91 'm' 81 07 82 00 09 8F");
    Reader r = open(m);
    EXPECT_EQ(DP_getElements(r.get(), DP_MORE), 0);
    EXPECT_EQ(r->cursor, r->message + 1) << "DP_MORE alone moves nothing";

    uint8_t b = 0;
    int i = 0;
    ASSERT_EQ(DP_getElements(r.get(), DP_NAME, "m", DP_BYTE, &b, DP_MORE), 0);
    // The 0x80, the two bytes of the name and the two of the byte element make 5; of the 9 bytes,
    // 82 00 09 8F remain.
    EXPECT_EQ(r->cursor, r->message + 5);
    EXPECT_EQ(r->remaining, 4);
    // A failing call stores what it matched before the failure, but keeps the cursor.
    b = 0;
    // The first DP_INT stores 9; the second meets the 8F and fails at its value, position 4. A
    // caller therefore cannot take the outputs of a failed call as unchanged.
    EXPECT_EQ(DP_getElements(r.get(), DP_INT, &i, DP_INT, &i, DP_END), 4);
    EXPECT_EQ(i, 9);
    EXPECT_EQ(r->cursor, r->message + 5);
    EXPECT_EQ(DP_getElements(r.get(), DP_INT, &i, DP_END), 0);
    EXPECT_EQ(r->remaining, 0);
    // After DP_END has passed the 8F the view is empty, and then even DP_MORE is refused.
    EXPECT_EQ(DP_getElements(r.get(), DP_MORE), -1) << "empty view";

    // A view that ends right after an element fails at the next code.
    EXPECT_EQ(DP_getElements(open(bytes("80 91 'm'")).get(), DP_NAME, "m", DP_END), 3);
    EXPECT_EQ(DP_getElements(open(bytes("80 91 'm' 8F 00")).get(), DP_NAME, "m", DP_END), 3)
        << "the end must also end the view";
    EXPECT_EQ(DP_getElements(nullptr, DP_END), -1);
    EXPECT_EQ(DP_getElements(open(bytes("80 81 01 8F")).get(), DP_BYTE, static_cast<uint8_t*>(nullptr), DP_END), 2);
    EXPECT_EQ(DP_getElements(open(bytes("80 81 01 8F")).get(), 0x1234, DP_END), 1) << "unknown code";
}

// A byte run reads exactly what one DP_BYTE/DP_MORE read after another would.
TEST(DpReader, ByteRunMatchesOneByteReadsAtATime)
{
    const struct {
        const char* message;
        int max;
    } cases[] = {
        {"80 81 01 81 02 81 03 8F", 10}, // up to the end
        {"80 81 01 81 02 81 03 8F", 2},  // cut by the limit
        {"80 81 01 82 00 02 81 03 8F", 10}, // stops at another element
        {"80 C1 'f' 81 01 8F", 10},      // a named byte is not a plain one
        {"80 81 01 81 02", 10},          // the last byte ends the view
        {"80 81", 10},                   // cut element
        {"80 8F", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto m = bytes(c.message);
        Reader one = open(m);
        Reader run = open(m);
        ASSERT_TRUE(one && run);
        uint8_t expected[16]{};
        int count = 0;
        // This loop is the reference. The limit is tested first, so a run cut by max does not
        // consume one byte more, and the failing read that ends the loop does not move the cursor.
        while (count < c.max && DP_getElements(one.get(), DP_BYTE, &expected[count], DP_MORE) == 0)
            ++count;
        uint8_t got[16]{};
        EXPECT_EQ(DP_getByteRun(run.get(), got, c.max), count);
        // Only the first count bytes are compared; what lies behind them is not part of the
        // result.
        EXPECT_EQ(std::memcmp(got, expected, static_cast<std::size_t>(count)), 0);
        EXPECT_EQ(run->cursor, one->cursor);
        EXPECT_EQ(run->remaining, one->remaining);
    }
    // A null reader counts as zero bytes read, where the list form answers -1.
    EXPECT_EQ(DP_getByteRun(nullptr, nullptr, 4), 0);
}

// The single value read answers, stores and moves as the list form does.
TEST(DpReader, SingleValueMatchesTheListForm)
{
    const struct {
        const char* message;
        int32_t code;
    } cases[] = {
        {"80 84 00 00 01 02 8F", DP_LONG}, {"80 82 FF FE 8F", DP_LONG}, {"80 81 07 8F", DP_BYTE},
        {"80 82 00 07 8F", DP_BYTE},       // no byte read from a short
        {"80 81 07", DP_BYTE},             // the value ends the view
        {"80 84 00 00", DP_LONG},          // cut integer
        {"80 85 00 00 00 02 8F", DP_SHORT}, // too wide for the code
        {"80 8A 03 01 02 03 8F", DP_BIN},  {"80 8A 05 01 02 8F", DP_BIN}, // cut block
        {"80 81 07 8F", DP_BIN},           {"80 86 40 09 21 FB 54 44 2D 18 8F", DP_DBL},
        {"80 8D 00 00 00 00 00 00 00 09 8F", DP_ULLONG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto m = bytes(c.message);
        Reader list = open(m);
        Reader single = open(m);
        // Both outputs start equal, so a call that stores on failure while the other does not
        // shows up as a difference. 64 bits leave room for the widest number read here.
        uint64_t a = 0, b = 0;
        const uint8_t* dataA = nullptr;
        const uint8_t* dataB = nullptr;
        unsigned int lengthA = 0, lengthB = 0;
        int expected = 0, got = 0;
        if (c.code == DP_BIN) {
            expected = DP_getElements(list.get(), DP_BIN, &dataA, &lengthA, DP_MORE);
            // The last argument receives the length and is used only for DP_BIN; the number codes
            // pass null for it.
            got = DP_getValue(single.get(), DP_BIN, &dataB, &lengthB);
        } else {
            expected = DP_getElements(list.get(), c.code, &a, DP_MORE);
            got = DP_getValue(single.get(), c.code, &b, nullptr);
        }
        EXPECT_EQ(got, expected);
        EXPECT_EQ(a, b);
        EXPECT_EQ(dataA, dataB);
        EXPECT_EQ(lengthA, lengthB);
        EXPECT_EQ(single->cursor, list->cursor);
    }
    const auto m = bytes("80 88 01 'a' 8F");
    char text[4];
    // DP_getValue has no argument for a buffer size, so it refuses the text code itself, at
    // position 1, although the element matches.
    EXPECT_EQ(DP_getValue(open(m).get(), DP_STR, text, nullptr), 1) << "texts take a size";
    Reader named = open(m);
    EXPECT_EQ(DP_getValue(named.get(), DP_FIELD_NAME, text, nullptr), 1) << "no value code";
    EXPECT_EQ(named->cursor, named->message + 1);
}

// The named integer read answers, stores and moves as the list form does.
TEST(DpReader, NamedIntMatchesTheListForm)
{
    const char* cases[] = {
        "80 C4 'chid' 81 05 8F",       "80 C4 'chid' 82 FF FE 8F", "80 C4 'chid' 84 00 01 00 00 8F",
        "80 C4 'chid' 8D 00 00 00 00 00 00 00 01 8F", // no 64-bit form for an int
        "80 C4 'chix' 81 05 8F",       "80 C3 'chi' 81 05 8F",     "80 81 05 8F",
        "80 C4 'chid' 81 05",          // the value ends the view
        "80 C4 'chid'",                "80 8F",
    };
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        const auto m = bytes(c);
        Reader list = open(m);
        DP_Context inPlace;
        // DP_initReader sets up the reader in storage the caller provides, where open() has the
        // library supply the context; both must then read alike.
        DP_Context* direct = DP_initReader(&inPlace, m.data(), static_cast<int>(m.size()));
        ASSERT_TRUE(list && direct);
        // 77 occurs in no message, so a value changed by a failed read would be noticed in either
        // variable.
        int a = 77, b = 77;
        // The list ends in DP_MORE because the named read does not look for the end of the message
        // either; DP_END would fail where the value ends the view.
        EXPECT_EQ(DP_getNamedInt(direct, "chid", &b), DP_getElements(list.get(), DP_NAMED_INT, "chid", &a, DP_MORE));
        EXPECT_EQ(a, b);
        EXPECT_EQ(direct->cursor, list->cursor);
        EXPECT_EQ(direct->remaining, list->remaining);
        DP_closeReader(direct); // nothing to give back: the storage is the caller's
    }
    const auto m = bytes("80 C4 'chid' 81 05 8F");
    DP_Context inPlace;
    // One byte cannot hold both start and end, so the storage is refused, just as DP_openReader
    // refuses such a message.
    EXPECT_EQ(DP_initReader(&inPlace, m.data(), 1), nullptr);
    EXPECT_EQ(DP_initReader(nullptr, m.data(), static_cast<int>(m.size())), nullptr);
    ASSERT_EQ(DP_initReader(&inPlace, m.data(), static_cast<int>(m.size())), &inPlace);
    // A missing output is reported as 3, the position the value pointer has in the list form.
    EXPECT_EQ(DP_getNamedInt(&inPlace, "chid", nullptr), 3);
    EXPECT_EQ(DP_getNamedInt(nullptr, "chid", nullptr), -1);
}

TEST(DpReader, TakeMessageNameMovesPastTheName)
{
    char name[8] = "unset";
    const auto m = bytes("80 94 'frep' 81 01 8F");
    Reader r = open(m);
    // Here the result is the length of the name, not an error position. Size 5 just holds 'frep'
    // and its zero, and the cursor ends at 1 + 1 + 4 = 6.
    EXPECT_EQ(DP_takeMessageName(r.get(), name, 5), 4);
    EXPECT_STREQ(name, "frep");
    EXPECT_EQ(r->cursor, r->message + 6);
    EXPECT_EQ(DP_takeMessageName(r.get(), name, 8), -1) << "a byte is no name";
    EXPECT_EQ(r->cursor, r->message + 6);

    const struct {
        const char* message;
        int size;
    } refused[] = {
        {"80 94 'frep' 8F", 4}, // no room for the zero
        {"80 94 'fr'", 8},      // cut short
        {"80 C4 'frep' 8F", 8}, // a field name
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.message);
        const auto m2 = bytes(c.message);
        Reader bad = open(m2);
        // Set anew for each row, so that every refusal is seen to leave the output alone as well
        // as the cursor.
        std::strcpy(name, "unset");
        EXPECT_EQ(DP_takeMessageName(bad.get(), name, c.size), -1);
        EXPECT_EQ(bad->cursor, bad->message + 1);
        EXPECT_STREQ(name, "unset");
    }
    EXPECT_EQ(DP_takeMessageName(nullptr, name, 8), -1);
}

TEST(DpReader, DeclaredLengthsPastTheBufferAreRefused)
{
    // 64-bit arithmetic: a 4-byte length of 0xFFFFFFFF never wraps into a small size.
    for (const char* m : {"80 8C FF FF FF FF 00 8F", "80 8C FF FF FF FB 8F", "80 89 FF FF 'ab' 8F", "80 8A 05 01 8F"}) {
        const auto message = bytes(m);
        const uint8_t* data = nullptr;
        unsigned length = 0;
        EXPECT_EQ(DP_getElements(open(message).get(), DP_BIN, &data, &length, DP_END), 1) << m;
        Reader r = open(message);
        uint8_t out[64];
        int size = sizeof out;
        // The 89 row holds a text, which DP_BIN refuses by its tag alone; only reading it as
        // DP_STR brings its length into play.
        if (message[1] == 0x89) {
            char text[8];
            EXPECT_EQ(DP_getElements(r.get(), DP_STR, text, 8, DP_END), 1) << m;
        }
        EXPECT_EQ(DP_getElementValue(r.get(), out, &size), -2) << m;
        EXPECT_EQ(DP_skipElement(r.get()), -2) << m;
        // DP_getElementSize expects the element's tag first, hence the step over the 0x80. It
        // reports a cut element as -1, while the other calls here use -2.
        EXPECT_EQ(DP_getElementSize(message.data() + 1, static_cast<int>(message.size()) - 1), -1) << m;
        EXPECT_EQ(DP_getMessageLengthStrict(message.data(), static_cast<int>(message.size())), -2) << m;
    }
}

TEST(DpReader, ElementTypesAndValues)
{
    const auto m = bytes("80 93 'abc' C1 'x' 81 05 82 FF FE 83 00 10 84 00 01 00 00 85 FF FF FF FF "
                         "86 40 00 00 00 00 00 00 00 88 02 'hi' 8A 02 AB CD 8D 00 00 00 00 00 00 00 01 "
                         "8E 00 00 00 00 00 00 00 02 8F");
    struct Step {
        int32_t type;
        // For names and texts the size leaves out the zero that is stored too: 'abc' counts 3,
        // though value holds 4 bytes.
        int size;                   // bytes stored
        std::vector<uint8_t> value; // as stored in host order
    };
    // Copies the low n bytes of v as a little-endian host stores them; le(0xFFFE, 2) gives FE FF,
    // although the message carries FF FE.
    auto le = [](uint64_t v, int n) {
        std::vector<uint8_t> out(static_cast<size_t>(n));
        std::memcpy(out.data(), &v, static_cast<size_t>(n));
        return out;
    };
    double two = 2.0;
    uint64_t twoBits = 0;
    std::memcpy(&twoBits, &two, 8);
    const Step steps[] = {
        {DP_NAME, 3, {'a', 'b', 'c', 0}},
        {DP_FIELD_NAME, 1, {'x', 0}},
        {DP_BYTE, 1, {5}},
        {DP_SHORT, 2, le(0xFFFE, 2)},
        {DP_USHORT, 2, le(0x10, 2)},
        {DP_LONG, 4, le(0x10000, 4)},
        {DP_UINT, 4, le(0xFFFFFFFF, 4)},
        {DP_DBL, 8, le(twoBits, 8)},
        {DP_STR, 2, {'h', 'i', 0}},
        {DP_BIN, 2, {0xAB, 0xCD}},
        {DP_LLONG, 8, le(1, 8)},
        {DP_ULLONG, 8, le(2, 8)},
    };
    Reader r = open(m);
    for (const Step& step : steps) {
        EXPECT_EQ(DP_getElementType(r.get()), step.type);
        uint8_t out[16] = {};
        // One byte less than needed. For 'abc' that is 3, room for the characters but not for the
        // zero, and must still be refused.
        int size = static_cast<int>(step.value.size()) - 1;
        EXPECT_EQ(DP_getElementValue(r.get(), out, &size), -1) << "one byte too small, type " << step.type;
        // The size is both input and output: capacity before the call, bytes stored after it. It
        // has to be set again before each use.
        size = sizeof out;
        ASSERT_EQ(DP_getElementValue(r.get(), out, &size), 0) << step.type;
        EXPECT_EQ(size, step.size) << step.type;
        EXPECT_EQ(std::vector<uint8_t>(out, out + step.value.size()), step.value) << step.type;
        // Reading a value leaves the cursor in place, so the type and the value can be asked
        // repeatedly; only the skip moves to the next element.
        ASSERT_EQ(DP_skipElement(r.get()), 0);
    }
    // The 8F has a type but no value, which is -3, and can be skipped like an element. Behind it
    // the view is empty: type 0, value -1 and a skip that fails with -2.
    EXPECT_EQ(DP_getElementType(r.get()), DP_END);
    uint8_t out[8];
    int size = sizeof out;
    EXPECT_EQ(DP_getElementValue(r.get(), out, &size), -3);
    EXPECT_EQ(DP_skipElement(r.get()), 0);
    EXPECT_EQ(DP_getElementType(r.get()), 0);
    EXPECT_EQ(DP_getElementValue(r.get(), out, &size), -1) << "empty view";
    EXPECT_EQ(DP_skipElement(r.get()), -2);

    for (const char* other : {"80 80 8F", "80 87 8F", "80 00 8F", "80 B1 8F", "80 E1 8F"}) {
        const auto message = bytes(other);
        Reader o = open(message);
        size = sizeof out;
        EXPECT_EQ(DP_getElementType(o.get()), 0) << other;
        // Characters 3 and 4 of the notation are the second byte pair. A start byte inside the
        // message is known but has no value, giving -3; the other bytes are no tags and give -4.
        EXPECT_EQ(DP_getElementValue(o.get(), out, &size), other[3] == '8' && other[4] == '0' ? -3 : -4) << other;
    }
    EXPECT_EQ(DP_getElementType(nullptr), 0);
    EXPECT_EQ(DP_getElementValue(nullptr, out, &size), -1);
    EXPECT_EQ(DP_getElementValue(r.get(), nullptr, &size), -1);
    EXPECT_EQ(DP_skipElement(nullptr), -1);
}

TEST(DpReader, OpenRefusesWhatIsNoMessage)
{
    const auto ok = bytes("80 8F");
    EXPECT_EQ(DP_openReader(ok.data(), 1), nullptr);
    EXPECT_EQ(DP_openReader(nullptr, 5), nullptr);
    const auto noStart = bytes("81 8F");
    EXPECT_EQ(DP_openReader(noStart.data(), 2), nullptr);
    Reader r = open(ok);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->allocation, static_cast<void*>(r.get()));
    EXPECT_EQ(r->length, 2);
    // The 0x80 is already passed when a reader opens, so only the 8F remains.
    EXPECT_EQ(r->remaining, 1);

    const auto named = bytes("80 99 'sdf_begin' 8F");
    Reader n = open(named);
    char name[10];
    // The name needs 10 bytes with its zero. Result 4 for too little room and 1 for no reader
    // match those of DP_getMessageName.
    EXPECT_EQ(DP_getReaderMessageName(n.get(), name, 9), 4);
    EXPECT_EQ(DP_getReaderMessageName(n.get(), name, 10), 0);
    EXPECT_STREQ(name, "sdf_begin");
    EXPECT_EQ(DP_getReaderMessageName(nullptr, name, 10), 1);

    DP_Context* freed = DP_openReader(ok.data(), 2);
    DP_freeContext(freed); // a reader context is released either way
}

// Readers are reused per thread; opening on one thread and closing on another
// must neither leak nor race.
TEST(DpReaderThreaded, ReadersOpenedAndClosedAcrossThreads)
{
    const auto m = bytes("80 91 'm' 81 07 8F");
    std::vector<DP_Context*> handedOver(80);
    std::thread opener([&] {
        for (auto& r : handedOver) {
            r = DP_openReader(m.data(), static_cast<int>(m.size()));
        }
    });
    // Joining first makes the pointers written by the opener visible to the threads that follow.
    opener.join();
    // A thread that only closes readers keeps none of them past its end.
    std::thread closer([&] {
        // Closes readers 64 to 79, none of which this thread opened.
        for (size_t k = 64; k < handedOver.size(); ++k) {
            DP_closeReader(handedOver[k]);
        }
    });
    closer.join();
    // Drops the 16 pointers just closed, so that the workers cannot close them a second time.
    handedOver.resize(64);
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&, t] {
            // Steps of 4 from t give each worker its own 16 readers: worker 1 takes 1, 5, 9 and so
            // on to 61. No reader is used by two workers.
            for (size_t k = static_cast<size_t>(t); k < handedOver.size(); k += 4) {
                uint8_t b = 0;
                EXPECT_EQ(DP_getElements(handedOver[k], DP_NAME, "m", DP_BYTE, &b, DP_END), 0);
                DP_closeReader(handedOver[k]);
            }
            // Repeated opening and closing lets a thread reuse readers, including those it
            // received from the opener. A reader reused in a wrong state would fail the read.
            for (int k = 0; k < 1000; ++k) {
                DP_Context* r = DP_openReader(m.data(), static_cast<int>(m.size()));
                uint8_t b = 0;
                EXPECT_EQ(DP_getElements(r, DP_NAME, "m", DP_BYTE, &b, DP_END), 0);
                DP_closeReader(r);
            }
        });
    }
    // The workers hold references to m and handedOver, so they must end before these go out of
    // scope; destroying a thread not yet joined would also terminate the program.
    for (auto& w : workers) {
        w.join();
    }
}

} // namespace
