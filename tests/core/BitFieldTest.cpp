/*
 * Checks copying bit fields into a byte buffer and reading them back, for both byte directions and
 * both bit directions. Fixed examples pin the exact bytes of each layout. A long run of generated
 * fields is then compared with placeOf, a slow walk that moves one bit at a time and serves as the
 * reference for both placement and fit. The remaining tests cover refusals, which must leave every
 * byte alone, and fields that just touch the buffer's ends.
 */
#include "core/BitField.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Where value bit i of a field lies, walked bit by bit as the layouts are
// defined: (byte, bit) of the buffer.
std::pair<int64_t, int> placeOf(int64_t position, int64_t i, bool backward, bool reversed)
{
    // A position counts bits from the least significant bit of byte 0, so 14 is byte 1, bit 6. Two
    // steps on from there lie at byte 2, bit 0, or with backward set at byte 0, bit 0. The byte
    // may leave the buffer; the caller checks that.
    int64_t byte = position / 8;
    int bit = static_cast<int>(position % 8);
    for (int64_t n = 0; n < i; ++n) {
        if (!reversed) {
            if (++bit == 8) {
                bit = 0;
                byte += backward ? -1 : 1;
            }
        } else {
            if (--bit < 0) {
                bit = 7;
                byte += backward ? -1 : 1;
            }
        }
    }
    return {byte, bit};
}

TEST(BitField, TheFourLayoutsOfOneField)
{
    // Going up from bit 6 of byte 1, the value's bits 0 and 1 fill bits 6 and 7 and give 0x80.
    // Bits 2 and 3 go into the next byte, or the previous one for motorola, and give 0x02.
    // Reversed, they take bits 6 to 3 of byte 1 and give 0x28.
    struct Case {
        bool motorola;
        bool reversed;
        Bytes onZeros;
        Bytes onOnes;
    };
    // The 4-bit value 0xA (bits 0 1 0 1 from the least significant) at position 14.
    const Case cases[] = {
        {false, false, {0x00, 0x80, 0x02, 0x00}, {0xFF, 0xBF, 0xFE, 0xFF}},
        {true, false, {0x02, 0x80, 0x00, 0x00}, {0xFE, 0xBF, 0xFF, 0xFF}},
        {false, true, {0x00, 0x28, 0x00, 0x00}, {0xFF, 0xAF, 0xFF, 0xFF}},
        // Downward from bit 6 the four bits stay in byte 1, whatever the byte direction.
        {true, true, {0x00, 0x28, 0x00, 0x00}, {0xFF, 0xAF, 0xFF, 0xFF}},
    };
    const uint8_t value[] = {0x0A};
    for (const Case& c : cases) {
        // The buffer of ones shows that zero bits of the value are really cleared and that the
        // neighbouring bits stay set.
        for (uint8_t fill : {uint8_t{0x00}, uint8_t{0xFF}}) {
            Bytes buffer(4, fill);
            ASSERT_TRUE(utils::copyBitsOrdered(buffer, value, 14, 4, c.motorola, c.reversed));
            EXPECT_EQ(buffer, fill ? c.onOnes : c.onZeros) << c.motorola << c.reversed << int(fill);
            // Starts as all ones, so reading 0x0A back proves that the four bits above the field
            // are cleared.
            uint8_t back[1] = {0xFF};
            ASSERT_TRUE(utils::extractBitsOrdered(buffer, back, 14, 4, c.motorola, c.reversed));
            EXPECT_EQ(back[0], 0x0A);
        }
    }
}

TEST(BitField, ReversedFieldsCrossingBytes)
{
    // 12 bits at position 3, reversed: bits 3..0 of byte 0, then 7..0 of the next byte.
    struct Case {
        bool motorola;
        Bytes buffer;
    };
    // The low four bits, 1010, go into bits 3 to 0 lowest first, which gives 0101 or 0x05. The
    // upper eight, 0xC5, turn into 0xA3 in the same way.
    const uint8_t value[] = {0x5A, 0x0C};  // 0xC5A = 1100 0101 1010
    const Case cases[] = {
        {false, {0x05, 0xA3, 0x00}},
        {true, {0xA3, 0x05, 0x00}},
    };
    for (const Case& c : cases) {
        Bytes buffer(3, 0);
        // The motorola field runs towards byte 0, so it has to start in byte 1, at position 11.
        const int64_t position = c.motorola ? 8 + 3 : 3;
        ASSERT_TRUE(utils::copyBitsOrdered(buffer, value, position, 12, c.motorola, true));
        EXPECT_EQ(buffer, c.buffer) << c.motorola;
    }
}

TEST(BitField, RoundTripsMatchTheBitByBitLayout)
{
    uint32_t seed = 7;
    auto next = [&] {
        // The fixed seed repeats the same rounds on every run. The low bits of such a generator
        // have short periods, so they are shifted away.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int round = 0; round < 4000; ++round) {
        const bool backward = next() & 1;
        const bool reversed = next() & 1;
        const int32_t length = static_cast<int32_t>(next() % 64) + 1;
        Bytes buffer(12);
        for (auto& b : buffer)
            b = static_cast<uint8_t>(next());
        Bytes value((length + 7) / 8);
        for (auto& b : value)
            b = static_cast<uint8_t>(next());
        const int64_t position = next() % 96;

        // Find out from the reference walk whether the field fits.
        bool fits = true;
        // Start positions cover all 96 bits of the buffer, and lengths go up to 64, so fields run
        // off either end as well as fit.
        for (int64_t i = 0; i < length; ++i) {
            const auto [byte, bit] = placeOf(position, i, backward, reversed);
            (void)bit;
            if (byte < 0 || byte >= 12)
                fits = false;
        }
        Bytes written = buffer;
        ASSERT_EQ(utils::copyBitsOrdered(written, value, position, length, backward, reversed), fits)
            << position << "/" << length << backward << reversed;
        if (!fits) {
            EXPECT_EQ(written, buffer);
            continue;
        }
        // Starts as a copy of the whole buffer, so the comparison also catches changes to bits
        // outside the field.
        Bytes expected = buffer;
        for (int64_t i = 0; i < length; ++i) {
            const auto [byte, bit] = placeOf(position, i, backward, reversed);
            const bool set = (value[i / 8] >> (i % 8)) & 1;
            expected[byte] = static_cast<uint8_t>((expected[byte] & ~(1u << bit)) | (unsigned(set) << bit));
        }
        ASSERT_EQ(written, expected) << position << "/" << length << backward << reversed;

        Bytes back(value.size() + 1, 0xEE);
        // Length comes before position here, the other way round from the two ordered functions.
        // The extra last byte of the target is a guard.
        ASSERT_TRUE(utils::extractBits(written, back, length, position, backward, reversed));
        Bytes masked = value;
        // The random value may have bits set above the field, and these read back as zero. A
        // length of 12 keeps the low 4 bits of the last byte. For whole bytes the mask would be 0
        // and wipe the byte, so it is skipped.
        if (length % 8)
            masked.back() &= static_cast<uint8_t>((1u << (length % 8)) - 1);
        EXPECT_EQ(Bytes(back.begin(), back.end() - 1), masked);
        EXPECT_EQ(back.back(), 0xEE) << "a value byte beyond the field was written";
    }
}

TEST(BitField, FieldsOutsideTheBuffersAreRefused)
{
    // The fields miss narrowly where they can: 8 bits from 60 need bit 67 of 64, and 7 reversed
    // bits from 5 run out after six. With INT64_MAX, adding the length to the position would
    // overflow.
    struct Case {
        size_t bufferSize;
        size_t valueSize;
        int64_t position;
        int32_t length;
        bool motorola;
        bool reversed;
    };
    const Case cases[] = {
        {8, 8, 64, 1, false, false},        // first byte beyond the buffer
        {8, 8, 60, 8, false, false},        // runs off the end
        {8, 8, 2, 8, true, false},          // runs before byte 0
        {8, 8, 5, 7, true, true},           // reversed, runs before byte 0
        {8, 8, 58, 4, false, true},         // reversed, runs off the end
        {8, 8, -1, 4, false, false},        // negative position
        {8, 8, 0, -3, false, false},        // negative length
        {8, 1, 0, 9, false, false},         // value bytes too short
        {0, 8, 0, 1, false, false},         // empty buffer
        {8, 8, INT64_MAX, 8, false, false},
        {8, 8, 0, INT32_MAX, false, false},
    };
    for (const Case& c : cases) {
        Bytes buffer(c.bufferSize, 0x55);
        Bytes value(c.valueSize, 0xAA);
        const Bytes before = buffer;
        const Bytes valueBefore = value;
        EXPECT_FALSE(utils::copyBitsOrdered(buffer, value, c.position, c.length, c.motorola, c.reversed))
            << c.position << "/" << c.length;
        EXPECT_FALSE(utils::extractBitsOrdered(buffer, value, c.position, c.length, c.motorola, c.reversed))
            << c.position << "/" << c.length;
        EXPECT_FALSE(utils::extractBits(buffer, value, c.length, c.position, c.motorola, c.reversed));
        EXPECT_EQ(buffer, before);
        EXPECT_EQ(value, valueBefore);
    }
}

TEST(BitField, FieldsAtTheVeryEdgesFit)
{
    std::array<uint8_t, 8> frame{};
    const uint8_t all[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_TRUE(utils::copyBitsOrdered(frame, all, 0, 64, false, false));
    EXPECT_TRUE(utils::copyBitsOrdered(frame, all, 63, 1, false, false));
    // Going backward from position 0, the first eight bits fill byte 0 and the ninth would need
    // byte -1. From 56 the same field just fits.
    EXPECT_FALSE(utils::copyBitsOrdered(frame, all, 0, 64, true, false));
    EXPECT_TRUE(utils::copyBitsOrdered(frame, all, 56, 64, true, false));
    EXPECT_TRUE(utils::copyBitsOrdered(frame, all, 63, 64, true, true));
    EXPECT_TRUE(utils::copyBitsOrdered(frame, all, 7, 64, false, true));
    // Starting at bit 6 instead of 7 leaves 7 + 56 = 63 places for 64 bits.
    EXPECT_FALSE(utils::copyBitsOrdered(frame, all, 6, 64, false, true));

    uint8_t untouched[2] = {0x12, 0x34};
    // A length of zero succeeds and writes nothing.
    EXPECT_TRUE(utils::copyBitsOrdered(frame, untouched, 3, 0, false, false));
    EXPECT_TRUE(utils::extractBits(frame, untouched, 0, 3, false, false));
    EXPECT_EQ(untouched[0], 0x12);
}

} // namespace
