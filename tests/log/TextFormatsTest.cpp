// The legacy ASCII log and the CSV frame log, line for line.

#include "log/FormatRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kestrix;
using namespace kxlogtest;

// Ends the run and gives the lines of its single file, so it is called once, after the last frame,
// and not in tests that rotate. The count is checked with EXPECT because ASSERT needs a function
// returning void; with no file the result is empty, and the caller's own comparison fails instead
// of files[0] being read.
std::vector<std::string> linesOf(FormatRun& run)
{
    const std::vector<std::string> files = run.finish();
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? std::vector<std::string>{} : splitAt(files[0], "\n");
}

TEST(LegacyAsciiFormat, FramesAndComments)
{
    LogConfig config = FormatRun::configFor(LogFormatLegacyAscii);
    config.enableComments = config.enableSignals = true;
    FormatRun run(config, kMarch5 + 123000);
    LogTargetAbstract& writer = run.start();
    // The id is written in decimal (0x21 is 33), the data and the checksum in hex. The last three
    // arguments are frame flags, bus flags and checksum; bus flag bit 1 alone gives [V2], and no
    // bus flags give no tag.
    run.frame(kLin, 0, 0x21, {0x01, 0x02, 0xA0, 0xFF}, 0, 2, 0x5C);
    run.frame(kLin, 0, 0x3C, {}, 0, 0, 0x5C);
    run.frame(kLin, 0, 0x3C, {0x01}, 1, 3, 0x00);  // transmission error: [V?] whatever the bus flags
    run.frame(kLin, 0, 0x3C, {0x01}, 0, 3, 0x00);  // bit 0 first
    // Moves the run to device time 882000: with the 123000 us of the start that is 1005000 us past
    // 14:07:09, which the frame below shows as 14:07:10,005.
    run.at(5000 - 123000 + 1000000);
    // Comments go out without a time stamp: the line break inside the text makes two lines, and an
    // empty comment makes an empty line.
    writer.queueComment("a\nb", -1);
    writer.queueComment("", -1);
    _KXC_SIGNAL signal{};
    // The signal leaves no line in this format, although signals are enabled in the configuration.
    writer.queueSignal(signal, kLin);
    // An id above 2^31 has to come out unsigned, and the 64 data bytes stay on one line.
    run.frame(kCan, 882000, 4000000000u, std::vector<uint8_t>(64, 0xAB), 0, 0, 0x01); // 1.005 s after the first
    const std::vector<std::string> lines = linesOf(run);
    std::string jumbo = "2024-03-05 14:07:10,005 4000000000 ";
    for (int i = 0; i < 64; ++i)
        jumbo += "AB ";
    EXPECT_EQ(lines, (std::vector<std::string>{"2024-03-05 14:07:09,123 33 01 02 A0 FF 5C [V2]",
                                               "2024-03-05 14:07:09,123 60 5C ",
                                               "2024-03-05 14:07:09,123 60 01 00 [V?]",
                                               "2024-03-05 14:07:09,123 60 01 00 [V1]", "a", "b", "",
                                               jumbo + "01 "}));
}

TEST(LegacyAsciiFormat, RotationBetweenLines)
{
    LogConfig config = FormatRun::configFor(LogFormatLegacyAscii);
    // A line here takes at least 36 bytes, so 400 of them come to more than 14000 bytes and cannot
    // fit one file of this size.
    config.maxFilesize = 10240;
    FormatRun run(config);
    run.start();
    for (uint32_t i = 0; i < 400; ++i)
        run.frame(kLin, i, i, {1, 2});
    const std::vector<std::string> files = run.finish();
    ASSERT_GE(files.size(), 2u);
    size_t lines = 0;
    for (const std::string& file : files) {
        // Ending in a line break and beginning with a date shows that no line is cut in two by the
        // rotation; the total below shows that none is lost or doubled.
        EXPECT_EQ(file.back(), '\n');
        EXPECT_EQ(file.rfind("2024-03-05 ", 0), 0u);
        lines += splitAt(file, "\n").size();
    }
    EXPECT_EQ(lines, 400u);
}

const std::string kSimpleHeader = "log type: simple; timestamp; data length; id; d0; d1; d2; d3; d4; d5; d6; d7; "
                                  "checksum; flags(numerical); flags(textual); ";
const std::string kExtendedHeader = "log type: extended; timestamp; breaklength; synctime; data length; id; time; "
                                    "d0; time; d1; time; d2; time; d3; time; d4; time; d5; time; d6; time; d7; "
                                    "time; checksum; time; ";

TEST(CsvFrameFormat, RowsInBothCodingsAndLayouts)
{
    struct Case {
        bool extended;
        uint32_t coding;
        std::string row; // T is the time stamp
    };
    // Coding 1 writes id, data, checksum and flags in hex and coding 0 in decimal, while time and
    // data length are decimal in both. There are eight data cells whatever the length, so two
    // bytes leave six empty. The extended layout has empty break and sync cells and a time beside
    // each value, but no flags.
    const Case cases[] = {
        {false, 1, "simple; T; 2; 0x3C; 0x11; 0x22; ; ; ; ; ; ; 0xAB; 0x01; [V1 OK]"},
        {false, 0, "simple; T; 2; 60; 17; 34; ; ; ; ; ; ; 171; 1; [V1 OK]"},
        {true, 1, "extended; T; ; ; 2; 0x3C; T; 0x11; T; 0x22; T; ; T; ; T; ; T; ; T; ; T; ; T; 0xAB; T; "},
        {true, 0, "extended; T; ; ; 2; 60; T; 17; T; 34; T; ; T; ; T; ; T; ; T; ; T; ; T; 171; T; "},
    };
    const uint64_t start = kMarch5 + 17;
    const std::string time = std::to_string(start);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.row);
        LogConfig config = FormatRun::configFor(LogFormatCsv);
        config.isExtended = test.extended;
        config.integerCoding = test.coding;
        FormatRun run(config, start);
        run.start();
        run.frame(kLin, 0, 0x3C, {0x11, 0x22}, 0, 1, 0xAB);
        std::string row = test.row;
        // The loop ends because the inserted digits contain no T, and the rest of the row has only
        // small letters t.
        for (size_t at; (at = row.find('T')) != std::string::npos;)
            row.replace(at, 1, time);
        // Both header lines are written, whichever layout the rows use.
        EXPECT_EQ(linesOf(run), (std::vector<std::string>{kSimpleHeader, kExtendedHeader, row}));
    }
}

TEST(CsvFrameFormat, TextualAndNumericalFlags)
{
    struct Case {
        int32_t channel;
        std::vector<uint8_t> data;
        uint32_t id;
        uint16_t frameFlags;
        uint16_t busFlags;
        std::string flags; // the last two cells
    };
    // Bus flag 4 reads differently by frame: [Empty] for id 61 without data, [No Response] for
    // another id without data, [No Checksum] with data. A frame flag gives [Error], or [Collision]
    // with bus flag 0x20. The bus flags are widened as a signed 16-bit number, so 0x8001 shows as
    // 0xFFFF8001. On CAN bit 0 tells 29-bit from 11-bit ids, and the device channel gets no text.
    const Case cases[] = {
        {kLin, {}, 61, 0, 4, "0x04; [Empty]"},
        {kLin, {}, 0x20, 0, 4, "0x04; [No Response]"},
        {kLin, {1, 2}, 0x20, 0, 4, "0x04; [No Checksum]"},
        {kLin, {1}, 0x20, 0, 7, "0x07; [Error]"},
        {kLin, {1}, 0x20, 0, 2, "0x02; [V2 OK]"},
        {kLin, {1}, 0x20, 1, 0x20, "0x20; [Collision]"},
        {kLin, {1}, 0x20, 1, 0, "0x00; [Error]"},
        {kLin, {1}, 0x20, 0, 0, "0x00; [Other]"},
        {kLin, {1}, 0x20, 0, 0x8001, "0xFFFF8001; [V1 OK]"},
        {kCan, {1}, 0x20, 0, 1, "0x01; [29bit]"},
        {kCan, {1}, 0x20, 0, 0, "0x00; [11bit]"},
        {kDevice, {1}, 0x20, 0, 0, "0x00; "},
    };
    LogConfig config = FormatRun::configFor(LogFormatCsv);
    FormatRun run(config);
    run.start();
    for (const Case& test : cases)
        run.frame(test.channel, 0, test.id, test.data, test.frameFlags, test.busFlags, 0);
    const std::vector<std::string> lines = linesOf(run);
    // The two extra lines are the headers, which is why row i is at lines[i + 2].
    ASSERT_EQ(lines.size(), std::size(cases) + 2);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string& line = lines[i + 2];
        // Compares the end of the line. The min keeps the start from wrapping below zero, where
        // substr would throw, if a line is shorter than the expected text.
        EXPECT_EQ(line.substr(line.size() - std::min(line.size(), cases[i].flags.size())), cases[i].flags) << line;
    }
}

TEST(CsvFrameFormat, DecimalFlagsAndJumboFrames)
{
    LogConfig config = FormatRun::configFor(LogFormatCsv);
    config.integerCoding = 0;
    FormatRun run(config, 5);
    run.start();
    // Decimal cells are signed: 0x8001 becomes 32769 - 65536 = -32767, and the id 0x80000000 below
    // becomes -2147483648.
    run.frame(kLin, 0, 0x20, {}, 0, 0x8001, 0);
    run.frame(kCan, 0, 0x80000000u, std::vector<uint8_t>(64, 9), 0, 0, 0);
    const std::vector<std::string> lines = linesOf(run);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "simple; 5; 0; 32; ; ; ; ; ; ; ; ; 0; -32767; [V1 OK]");
    // The length cell says 64, but the row has cells for the first eight bytes only.
    EXPECT_EQ(lines[3], "simple; 5; 64; -2147483648; 9; 9; 9; 9; 9; 9; 9; 9; 0; 0; [11bit]");
}

// A length field beyond the record's 1024 bytes: both text formats write
// and show 1024 bytes at most.
TEST(TextFormats, OverlongFramesStopAtTheRecord)
{
    for (const uint32_t format : {uint32_t{LogFormatLegacyAscii}, uint32_t{LogFormatCsv}}) {
        FormatRun run(FormatRun::configFor(format), 5);
        LogTargetAbstract& writer = run.start();
        // The record is filled to its 1024 bytes before the length is overwritten, so a byte taken
        // from beyond the data would show up in the expected text.
        _KXC_JUMBO_FRAME huge = makeJumbo(kCan, 0, 0x10, std::vector<uint8_t>(1024, 0xEE));
        huge.length = 0xFFFFFFFFu;
        writer.queueJumboFrame(huge, kCan);
        const std::vector<std::string> lines = linesOf(run);
        ASSERT_FALSE(lines.empty());
        std::string expected;
        // The CSV row shows the limit in its length cell and still has eight data cells; the ASCII
        // line lists the 1024 bytes themselves.
        if (format == LogFormatCsv) {
            expected = "simple; 5; 1024; 0x10; ";
            for (int i = 0; i < 8; ++i)
                expected += "0xEE; ";
            expected += "0x00; 0x00; [11bit]";
        } else {
            expected = "1970-01-01 00:00:00,000 16 ";
            for (int i = 0; i < 1024; ++i)
                expected += "EE ";
            expected += "00 ";
        }
        EXPECT_EQ(lines.back(), expected);
    }
}

// The time cell in full wherever its digits change: within a second, at
// and across its end, from the first second of the epoch on.
TEST(CsvFrameFormat, TimeCellsAcrossSeconds)
{
    struct Case {
        uint64_t start;
        std::vector<uint32_t> deviceTimes;
    };
    // The first device time is 0 in both lists, so a time cell is simply start plus device time.
    // From start 5, 999994 gives 999999, the last microsecond of the first second, and 999995
    // gives 1000000. The last entry, 3000000000, jumps ahead by 50 minutes and no longer fits a
    // signed 32-bit number.
    const Case cases[] = {
        {5, {0, 999994, 999995, 1000000, 1000005, 10999995, 11000000}},
        {kMarch5 + 999990, {0, 9, 10, 11, 1000010, 1000011, 3000000000u}},
    };
    for (const Case& test : cases) {
        FormatRun run(FormatRun::configFor(LogFormatCsv), test.start);
        run.start();
        for (const uint32_t deviceTime : test.deviceTimes)
            run.frame(kCan, deviceTime, 0x10, {});
        const std::vector<std::string> lines = linesOf(run);
        ASSERT_EQ(lines.size(), test.deviceTimes.size() + 2);
        // The frames have no data, so the length cell "; 0; " marks where the time cell ends.
        for (size_t i = 0; i < test.deviceTimes.size(); ++i)
            EXPECT_EQ(lines[i + 2].substr(0, lines[i + 2].find("; 0; ")),
                      "simple; " + std::to_string(test.start + test.deviceTimes[i]));
    }
}

TEST(CsvFrameFormat, RotatedFileBeginsWithRows)
{
    LogConfig config = FormatRun::configFor(LogFormatCsv);
    config.maxFilesize = 10240;
    FormatRun run(config);
    run.start();
    for (uint32_t i = 0; i < 300; ++i)
        run.frame(kCan, i, i, {1});
    const std::vector<std::string> files = run.finish();
    ASSERT_GE(files.size(), 2u);
    size_t rows = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::vector<std::string> lines = splitAt(files[i], "\n");
        rows += lines.size();
        // Only the first file has the headers; a rotated one goes straight on with a row.
        EXPECT_EQ(lines[0].rfind(i == 0 ? "log type: simple" : "simple; ", 0), 0u);
    }
    // 300 frames and the two header lines, counted over the files together.
    EXPECT_EQ(rows, 302u);
}

} // namespace
