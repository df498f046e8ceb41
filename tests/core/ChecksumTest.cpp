/*
 * Pins exact results of the checksum, string hash and varint code with known values and edge
 * cases. The CRC tests feed the same bytes whole, one at a time and split in two, and expect equal
 * results, so the register has to carry over between updates. The varint tests write to vectors
 * that already hold a marker element, which shows that encoding and decoding append instead of
 * replacing. Null input to the CRC update, the hash and the varint decoder counts as empty,
 * whatever length comes with it.
 */
#include "core/Crc.h"
#include "core/StringHash.h"
#include "core/Varint.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

uint32_t crcOf(const std::string& text)
{
    utils::crc c;
    c.update(text.data(), text.size());
    return c.getValue();
}

TEST(Crc32, CheckValues)
{
    struct Case {
        const char* text;
        uint32_t crc;
    };
    // The register starts at 0 and getValue() inverts it, so empty text gives 0xFFFFFFFF and not
    // 0.
    const Case cases[] = {
        {"", 0xFFFFFFFFu},
        {"123456789", 0x765E7680u},
        {"abc", 0xD3E8C673u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(crcOf(c.text), c.crc) << c.text;
        utils::crc bytewise;
        for (const char* p = c.text; *p; ++p)
            bytewise.update(static_cast<uint8_t>(*p));
        EXPECT_EQ(bytewise.getValue(), c.crc) << c.text;
    }
}

TEST(Crc32, TableIsMostSignificantBitFirst)
{
    EXPECT_EQ(utils::crc::table[0], 0u);
    EXPECT_EQ(utils::crc::table[1], 0x04C11DB7u);
    EXPECT_EQ(utils::crc::table[255], 0xB1F740B4u);
}

TEST(Crc32, BlocksOfAnyLengthAndSplitMatchByteByByte)
{
    std::vector<uint8_t> data(257);
    uint32_t seed = 12345;
    for (auto& b : data) {
        // The generator has a fixed seed, so each run tests the same bytes. The top byte is used
        // because the low bits of such a generator repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 24);
    }
    for (size_t length : {size_t{1}, size_t{7}, size_t{8}, size_t{9}, size_t{64}, size_t{257}}) {
        utils::crc reference;
        for (size_t i = 0; i < length; ++i)
            reference.update(data[i]);
        // Split 0 makes the first block empty. The second block is empty only for length 9, the
        // one length here that steps of 3 reach exactly.
        for (size_t split = 0; split <= length; split += 3) {
            utils::crc blocks;
            blocks.update(data.data(), split);
            blocks.update(data.data() + split, length - split);
            ASSERT_EQ(blocks.getValue(), reference.getValue()) << length << "/" << split;
        }
    }
}

TEST(Crc32, ReadingLeavesTheRegister)
{
    utils::crc c;
    c.update("1234", 4);
    const uint32_t partial = c.getValue();
    EXPECT_EQ(c.getValue(), partial);
    EXPECT_EQ(c.getRegister() ^ 0xFFFFFFFFu, partial);
    c.update("56789", 5);
    EXPECT_EQ(c.getValue(), 0x765E7680u);
    c.reset();
    EXPECT_EQ(c.getValue(), 0xFFFFFFFFu);
    c.update(nullptr, 10);
    EXPECT_EQ(c.getValue(), 0xFFFFFFFFu);
}

TEST(StringHash, ElfHashOfSignedBytes)
{
    struct Case {
        std::string text;
        uint32_t hash;
    };
    // Bytes are added as signed values: "\xff" adds -1, giving 0xFFFFFFFF, then the top four bits
    // are folded in at bit 4 and cleared, which leaves 0x0FFFFF0F. The literal "\x80" is kept
    // apart from "abc" because a hex escape would swallow the letters after it.
    const Case cases[] = {
        {"", 0u},
        {"A", 0x41u},
        {"frep", 0x6D8C0u},
        {"sdf_section_begin", 0x0B9BB9BEu},
        {"\xff", 0x0FFFFF0Fu},
        {"\x80" "abc\xfe", 0x0F7987DEu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utils::hashString(c.text.data(), c.text.size()), c.hash) << c.text;
    EXPECT_EQ(utils::hashString(nullptr, 3), 0u);
    static_assert(utils::hashString("A", 1) == 0x41u, "usable for compile-time keys");
}

TEST(Varint, Encoding)
{
    struct Case {
        std::vector<uint64_t> values;
        std::vector<uint8_t> bytes;
    };
    // Seven bits go into each byte, lowest first, and bit 7 marks that more follow. 300 is 2 * 128
    // + 44, so it becomes 0x2C | 0x80 = 0xAC and then 0x02. The largest value needs ten bytes,
    // since nine hold only 63 bits.
    const Case cases[] = {
        {{0, 127, 128}, {0x00, 0x7F, 0x80, 0x01}},
        {{300}, {0xAC, 0x02}},
        {{}, {}},
        {{std::numeric_limits<uint64_t>::max()}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out = {0xEE};
        utils::encodeVarintArray(c.values.data(), c.values.size(), out);
        std::vector<uint8_t> expected = {0xEE};
        expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(out, expected);

        std::vector<uint64_t> back;
        utils::decodeVarintArray(c.bytes.data(), c.bytes.size(), back);
        EXPECT_EQ(back, c.values);
    }
}

TEST(Varint, DecodingSkipsAnIncompleteTail)
{
    struct Case {
        std::vector<uint8_t> bytes;
        std::vector<uint64_t> values;
    };
    // A run that ends with bit 7 still set gives no value, but the values before it are kept. In
    // the last row 0x7F would land at bit 77, so only the 1 from 0x81 remains.
    const Case cases[] = {
        {{0x80, 0x01, 0x05, 0x80}, {128, 5}},
        {{0x80}, {}},
        {{0xAC, 0x02, 0xFF, 0xFF}, {300}},
        // Bits past the 64th of an over-long run are dropped, not shifted into UB.
        {{0x81, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x7F}, {1}},
    };
    for (const Case& c : cases) {
        std::vector<uint64_t> out = {99};
        utils::decodeVarintArray(c.bytes.data(), c.bytes.size(), out);
        std::vector<uint64_t> expected = {99};
        expected.insert(expected.end(), c.values.begin(), c.values.end());
        EXPECT_EQ(out, expected);
    }
    std::vector<uint64_t> none;
    utils::decodeVarintArray(nullptr, 4, none);
    EXPECT_TRUE(none.empty());
}

} // namespace
