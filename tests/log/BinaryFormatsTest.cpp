// The binary message log and the legacy binary log, byte for byte.

#include "log/FormatRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kestrix;
using namespace kxlogtest;

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes slice(const Bytes& bytes, size_t from, size_t count)
{
    if (from + count > bytes.size())
        return {};
    return Bytes(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(from + count));
}

uint32_t little32(const Bytes& record, size_t at)
{
    return uint32_t{record[at]} | uint32_t{record[at + 1]} << 8 | uint32_t{record[at + 2]} << 16 |
           uint32_t{record[at + 3]} << 24;
}

TEST(BinaryMessageFormat, FormatMessageThenFrameMessages)
{
    const uint64_t start = kMarch5 + 250000;
    FormatRun run(FormatRun::configFor(LogFormatBinary), start);
    LogTargetAbstract& writer = run.start();
    run.frame(1, 500, 0x3C, {0x11, 0x22}, 5, 1, 0xAB); // channel 1 is not registered: laid out as LIN
    run.frame(kCan, 600, 0x18DAF110, {}, 2, 1, 0xAB);
    run.frame(kCan, 700, 0x123, {0x01}, 0, 0, 0xAB);
    run.frame(kDevice, 800, 0x55, {}, 0xFFFF, 0xFFFF, 0xAB);
    run.frame(300, 900, 0x21, {}, 0, 2, 0x5C); // not registered, LIN; 300 gives 0x2C
    _KXC_SIGNAL signal{};
    writer.queueSignal(signal, kLin);
    writer.queueComment("ignored", kLin);
    const std::vector<std::string> files = run.finish();
    ASSERT_EQ(files.size(), 1u);
    const Bytes file = bytesOf(files[0]);
    const uint32_t seconds = static_cast<uint32_t>(kMarch5 / 1000000u);
    const Bytes format = {0x80, 0x96, 'f', 'o', 'r', 'm', 'a', 't', 0x81, 0, 0x82, 0x00, 0x64, 0x84, 0, 0, 0, 0,
                          0x84, uint8_t(seconds >> 24), uint8_t(seconds >> 16), uint8_t(seconds >> 8), uint8_t(seconds),
                          0x84, 0, 0, 0x01, 0xF4, 0x8F};
    const std::vector<Bytes> frames = {
        {0x80, 0x91, 'x', 0x8A, 0x0C, 0x01, 0x09, 0x00, 0x01, 0xAB, 0x3C, 0x00, 0x00, 0x01, 0xF4, 0x11, 0x22, 0x8F},
        {0x80, 0x91, 'x', 0x8A, 0x0A, kCan, 0x02, 0x98, 0xDA, 0xF1, 0x10, 0x00, 0x00, 0x02, 0x58, 0x8F},
        {0x80, 0x91, 'x', 0x8A, 0x0B, kCan, 0x00, 0x00, 0x00, 0x01, 0x23, 0x00, 0x00, 0x02, 0xBC, 0x01, 0x8F},
        {0x80, 0x91, 'x', 0x8A, 0x0A, kDevice, 0x7B, 0x00, 0x00, 0x00, 0x55, 0x00, 0x00, 0x03, 0x20, 0x8F},
        {0x80, 0x91, 'x', 0x8A, 0x0A, 0x2C, 0x00, 0x00, 0x02, 0x5C, 0x21, 0x00, 0x00, 0x03, 0x84, 0x8F},
    };
    Bytes expected = format;
    for (const Bytes& frame : frames)
        expected.insert(expected.end(), frame.begin(), frame.end());
    EXPECT_EQ(file, expected);
}

TEST(BinaryMessageFormat, LengthFormsJumboAndOverlong)
{
    FormatRun run(FormatRun::configFor(LogFormatBinary));
    LogTargetAbstract& writer = run.start();
    run.frame(kCan, 0, 1, Bytes(245, 0x11));
    run.frame(kCan, 0, 2, Bytes(246, 0x22));
    run.frame(kCan, 0, 3, Bytes(64, 0x33));
    _KXC_JUMBO_FRAME huge = makeJumbo(kCan, 0, 4, Bytes(1024, 0x44));
    huge.length = 5000;
    writer.queueJumboFrame(huge, kCan);
    const Bytes file = bytesOf(run.finish().at(0));
    size_t at = 29;
    EXPECT_EQ(slice(file, at, 5), (Bytes{0x80, 0x91, 'x', 0x8A, 255}));
    at += 16 + 245;
    EXPECT_EQ(slice(file, at, 6), (Bytes{0x80, 0x91, 'x', 0x8B, 0x01, 0x00}));
    at += 17 + 246;
    EXPECT_EQ(slice(file, at, 5), (Bytes{0x80, 0x91, 'x', 0x8A, 74}));
    at += 16 + 64;
    // At most 1024 bytes of a record whose length says more.
    EXPECT_EQ(slice(file, at, 6), (Bytes{0x80, 0x91, 'x', 0x8B, 0x04, 0x0A}));
    at += 17 + 1024;
    EXPECT_EQ(file.size(), at);
}

TEST(BinaryMessageFormat, RotatedFileStartsWithAFrameMessage)
{
    LogConfig config = FormatRun::configFor(LogFormatBinary);
    config.maxFilesize = 10240;
    FormatRun run(config);
    run.start();
    for (uint32_t i = 0; i < 1000; ++i)
        run.frame(kCan, i, i, Bytes(8, 1));
    const std::vector<std::string> files = run.finish();
    ASSERT_GE(files.size(), 2u);
    EXPECT_EQ(slice(bytesOf(files[0]), 0, 8), bytesOf(std::string("\x80\x96" "format", 8)));
    size_t total = 0;
    for (size_t i = 1; i < files.size(); ++i) {
        EXPECT_EQ(slice(bytesOf(files[i]), 0, 3), (Bytes{0x80, 0x91, 'x'}));
        EXPECT_EQ(files[i].size() % 24, 0u);
        total += files[i].size();
    }
    EXPECT_EQ(files[0].size() + total, 29 + 1000 * 24u);
}

TEST(LegacyBinaryFormat, Records)
{
    FormatRun run(FormatRun::configFor(LogFormatLegacyBinary));
    LogTargetAbstract& writer = run.start();
    run.frame(kLin, 0, 0x3C, {0x11, 0x22}, 0, 0, 0xAB);
    run.frame(kLin, 2500000, 0x3C, {0x11, 0x22}, 0, 0, 0);
    run.frame(kLin, 2500000, 0x3D, {}, 0, 0, 0);
    Bytes data(64);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i + 1);
    run.frame(kCan, 2500000, 0x100, data, 0, 0, 0x10);
    _KXC_JUMBO_FRAME huge = makeJumbo(kCan, 2500000, 0x101, Bytes(1024, 0x44));
    huge.length = 0xFFFFFFFFu;
    writer.queueJumboFrame(huge, kCan);
    writer.queueComment("ignored", -1);
    const Bytes file = bytesOf(run.finish().at(0));
    ASSERT_EQ(file.size(), 5 * 108u);
    auto record = [&](size_t index) { return slice(file, index * 108, 108); };
    Bytes expected(108, 0);
    expected[20] = 4, expected[24] = 0x3C, expected[32] = 0x11, expected[40] = 0x22, expected[96] = 0xAB;
    EXPECT_EQ(record(0), expected);
    expected[8] = 0xA0, expected[9] = 0x25, expected[10] = 0x26; // 2 500 000
    expected[20] = 3, expected[96] = 0;
    EXPECT_EQ(record(1), expected);
    EXPECT_EQ(little32(record(2), 20), 1u);
    EXPECT_EQ(little32(record(3), 20), 66u);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(record(3)[32 + 8 * i], i + 1);
    EXPECT_EQ(little32(record(4), 20), 1025u); // 1024 bytes counted, never more
}

TEST(LegacyBinaryFormat, TimeWrapsAtTwoToThe32)
{
    LogConfig config = FormatRun::configFor(LogFormatLegacyBinary);
    config.timestampInMilliseconds = true;
    FormatRun run(config);
    run.start();
    run.frame(kLin, 0, 1, {});
    run.frame(kLin, 4294968, 2, {}); // 4 294 968 000 µs: past 2^32
    const Bytes file = bytesOf(run.finish().at(0));
    ASSERT_EQ(file.size(), 216u);
    EXPECT_EQ(little32(slice(file, 108, 108), 8), static_cast<uint32_t>(4294968000ull));
}

TEST(LegacyBinaryFormat, RotationKeepsWholeRecords)
{
    LogConfig config = FormatRun::configFor(LogFormatLegacyBinary);
    config.maxFilesize = 10240;
    FormatRun run(config);
    run.start();
    for (uint32_t i = 0; i < 300; ++i)
        run.frame(kLin, i, i, {1});
    const std::vector<std::string> files = run.finish();
    ASSERT_GE(files.size(), 2u);
    size_t total = 0;
    for (const std::string& file : files) {
        EXPECT_EQ(file.size() % 108, 0u);
        total += file.size();
    }
    EXPECT_EQ(total, 300 * 108u);
}

} // namespace
