// The ASCII log writer: header, frame lines, comment lines, trailer, and
// the bounds of its widths and lengths.

#include "core/ErrorCatalog.h"
#include "log/FormatRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kestrix;
using namespace kxlogtest;

// The padding of a frame of two bytes.
const std::string kPad6(18, ' ');

// Six lines, the number that body() cuts off by default. A test whose options add or drop a header
// line has to pass another number or compare the whole file.
const std::vector<std::string> kDefaultHeader = {
    "date Tue March 05 14:07:09 2024",
    "base hex timestamps absolute",
    "internal events logged",
    "// version 8.0.0",
    "Begin Triggerblock Tue March 05 14:07:09 2024",
    "   0.000000 Start of measurement",
};

// The common starting point of the tests. It turns on the signal, macro state and DTL reports,
// which the test of the comment lines needs; the other tests change single options on top of it.
LogConfig asciiConfig()
{
    LogConfig config = FormatRun::configFor(LogFormatAscii);
    config.enableSignals = config.enableMacroStates = config.enableDtlRequest = config.enableDtlResponse = true;
    return config;
}

// The lines of the single file written, CR LF checked and cut.
std::vector<std::string> lines(FormatRun& run)
{
    // Ends the run, so all frames and reports have to be queued before.
    const std::vector<std::string> files = run.finish();
    EXPECT_EQ(files.size(), 1u);
    // A failed EXPECT does not stop the function, so this return keeps files[0] from being read in
    // an empty list.
    if (files.empty())
        return {};
    // The size is checked first because size() - 2 would wrap around on a shorter text and make
    // substr() throw.
    EXPECT_EQ(files[0].size() >= 2 ? files[0].substr(files[0].size() - 2) : "", "\r\n");
    return splitAt(files[0], "\r\n");
}

// The report lines between header and trailer.
std::vector<std::string> body(FormatRun& run, size_t headerLines = 6)
{
    std::vector<std::string> all = lines(run);
    // At least the header and the trailer have to be there. A shorter file gives an empty list,
    // which keeps the iterators below in range and makes the caller's comparison fail.
    if (all.size() < headerLines + 1)
        return {};
    EXPECT_EQ(all.back(), "End TriggerBlock");
    return {all.begin() + static_cast<long>(headerLines), all.end() - 1};
}

// Takes the expected wording from the catalog, so the tests check how the writer embeds a text and
// not the text itself. An event passes its code and value in full; an error takes 16 bits of each,
// which is enough for 5 and 0x102.
std::string catalogText(bool event, uint32_t code, uint64_t value)
{
    char text[4096];
    const int32_t length = event ? formatEventText(code, value, text, sizeof text, 0)
                                 : formatErrorText(static_cast<uint16_t>(code), static_cast<uint16_t>(value),
                                                   text, sizeof text, 0);
    // The returned length sets the end of the string, so it must not be negative: the cast would
    // turn it into a huge size.
    return std::string(text, static_cast<size_t>(length));
}

TEST(AsciiFormat, DefaultHeaderFramesAndTrailer)
{
    FormatRun run(asciiConfig());
    run.start();
    run.frame(kLin, 0, 0x3C, {}, 1);                                       // anchors device time 0
    // Times are in microseconds, so 1500000 is written as 1.500000. The last two arguments show up
    // as "CSM = enhanced" for 2 and as the checksum.
    run.frame(kLin, 1500000, 0x21, {0x01, 0x02, 0xA0, 0xFF}, 0, 2, 0x5C);
    run.frame(kCan, 12250000, 0x123, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}, 2);
    // The flags 3 combine the 1 of an error with the 2 of a sent frame, and the error wins:
    // neither data nor checksum is written. The time lies before that of the preceding frame, and
    // the lines still keep the order of the calls.
    run.frame(kLin, 2000000, 0x3C, {1, 2}, 3, 2, 0x10);
    run.frame(kLin, 2000000, 0x10, {}, 0, 1, 0x5C);
    std::vector<std::string> all = lines(run);
    // Six header lines, five frames and the trailer.
    ASSERT_EQ(all.size(), 12u);
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 6), kDefaultHeader);
    EXPECT_EQ(all[6], "   0.000000 L2 3C              TransmErr");
    EXPECT_EQ(all[7], "   1.500000 L2 21              Rx 4 01 02 A0 FF              checksum = 5C CSM = enhanced ID = 21");
    // Eight bytes fill the data column, so no padding follows, and a CAN frame has no checksum
    // part.
    EXPECT_EQ(all[8], "  12.250000 C1 123             Tx 8 11 22 33 44 55 66 77 88 ID = 123");
    EXPECT_EQ(all[9], "   2.000000 L2 3C              TransmErr");
    // Length 0 on LIN: "0 ", 24 spaces of padding, then the checksum part.
    EXPECT_EQ(all[10], "   2.000000 L2 10              Rx 0 " + std::string(24, ' ') +
                           " checksum = 5C CSM = classic ID = 10");
    EXPECT_EQ(all[11], "End TriggerBlock");
}

TEST(AsciiFormat, CommentLinesOfEveryReportKind)
{
    FormatRun run(asciiConfig());
    LogTargetAbstract& writer = run.start();
    _KXC_SIGNAL signal{};
    signal.index = 5;
    signal.value = 300;
    // Signal, macro state, error and event carry a time of their own, which is the one written.
    // The DTL reports and the comments further down have none and take the time set by run.at().
    signal.timestamp = 3000000;
    run.frame(kCan, 0, 1, {}); // anchors device time 0
    writer.queueSignal(signal, kLin);
    _KXC_MACROSTATE macro{2, 2, 0, 1, 4125000};
    writer.queueMacroState(macro, kLin);
    // A state without a name: the line is still written and ends after "changed to ".
    macro.state = 7;
    writer.queueMacroState(macro, kLin);
    _KXC_ERROR error{5000000, 5, 0x102};
    writer.queueError(error, kLin);
    _KXC_EVENT event{6000000, 0, 7, 0};
    writer.queueEvent(event, kLin);
    _KXC_DTL dtl{};
    dtl.nad = 0x7F;
    dtl.length = 3;
    dtl.data[0] = 0x22, dtl.data[1] = 0xF1, dtl.data[2] = 0x90;
    run.at(7000000);
    writer.queueDtlRequest(dtl, kLin);
    dtl.length = 4;
    // Only two bytes are set anew; 0xF1 and 0x90 remain from the request, which gives 0x62F19001.
    dtl.data[0] = 0x62, dtl.data[3] = 0x01;
    run.at(7500000);
    writer.queueDtlResponse(dtl, kLin);
    // No data leaves the bare "0x". The clock was not moved, so the time is still 7.5 s.
    dtl.length = 0;
    writer.queueDtlRequest(dtl, kLin);
    dtl.length = -5; // a negative length writes no byte
    writer.queueDtlRequest(dtl, kLin);
    run.at(8000000);
    writer.queueComment("hello", -1);
    // A comment keeps its line feed as it is, unlike the debug texts below, where a line feed
    // inside is written as a backslash and n and one at the end is dropped.
    writer.queueComment("two\nlines", kLin);
    run.at(0);
    writer.queueDebug("abc\ndef\n", 0);
    writer.queueDebug("a\n\nb", 0);
    const std::vector<std::string> expected = {
        "   0.000000 C1 1               Rx 0 " + std::string(24, ' ') + "ID = 1",
        "//    3.000000 L2 SignalReport[0x5, 0x12C] Value of signal #5 changed to 300",
        "//    4.125000 L2 MacroStateReport[0x2, 0x1] State of macro #2 changed to \"started\"",
        "//    4.125000 L2 MacroStateReport[0x2, 0x7] State of macro #2 changed to ",
        "//    5.000000 L2 ErrorReport[0x05, 0x102] " + catalogText(false, 5, 0x102),
        "//    6.000000 L2 EventReport[0x07, 0x00] " + catalogText(true, 7, 0),
        "//    7.000000 L2 DTLRequestReport[0x0, 0x7F, 0x22F190] ",
        "//    7.500000 L2 DTLResponseReport[0x0, 0x7F, 0x62F19001] ",
        "//    7.500000 L2 DTLRequestReport[0x0, 0x7F, 0x] ",
        "//    7.500000 L2 DTLRequestReport[0x0, 0x7F, 0x] ",
        "//    8.000000    hello",
        "//    8.000000 L2 two\nlines",
        "//    0.000000    SDF-INFO: abc\\ndef",
        "//    0.000000    SDF-INFO: a\\n\\nb",
    };
    EXPECT_EQ(body(run), expected);
}

TEST(AsciiFormat, ChannelNamesFromRegistrationThenMapping)
{
    LogConfig config = asciiConfig();
    config.channelMapping = "a,b\nc"; // one comma, one line feed: cut at line feeds
    FormatRun run(config);
    // The name given here is the one written for kLin, ahead of the mapping.
    LogTargetAbstract& writer = run.start("MyLin");
    run.at(0);
    writer.queueComment("x", kLin);  // registered name
    writer.queueComment("x", 1);     // first mapped name keeps the comma
    writer.queueComment("x", 0);     // channel 0: two spaces
    writer.queueComment("x", kCan);  // beyond the mapping
    // Channel 0 and a channel beyond the mapped names both leave the name blank; the line itself
    // is still written.
    EXPECT_EQ(body(run), (std::vector<std::string>{"//    0.000000 MyLin x", "//    0.000000 a,b x",
                                                   "//    0.000000    x", "//    0.000000    x"}));
}

TEST(AsciiFormat, EmptyMappingAndADateThatDoesNotFit)
{
    LogConfig config = asciiConfig();
    config.channelMapping.clear();
    // Without a percent sign the format stands for itself, 1100 characters long. The text comes
    // out empty, but the line keeps its "date ".
    config.dateLineFormat = std::string(1100, 'Y'); // longer than the date text can be
    config.version.clear();
    FormatRun run(config);
    LogTargetAbstract& writer = run.start();
    run.at(0);
    writer.queueComment("x", 1);
    writer.queueComment("x", 0);
    // Compares the whole file, as the header is one line shorter without the version. The date of
    // the trigger block does not use dateLineFormat and is still complete.
    EXPECT_EQ(lines(run), (std::vector<std::string>{"date ", "base hex timestamps absolute", "internal events logged",
                                                    "Begin Triggerblock Tue March 05 14:07:09 2024",
                                                    "   0.000000 Start of measurement", "//    0.000000    x",
                                                    "//    0.000000    x", "End TriggerBlock"}));
}

TEST(AsciiFormat, OptionsChangeTheColumns)
{
    struct Case {
        const char* name;
        void (*apply)(LogConfig&);
        std::string frameLine; // of a LIN frame 0x21 at 1.5 s with bytes 01 02, checksum 5C, classic
    };
    // The default time is 4 integer places, a point and 6 decimals. With 6 and 3 it is 10
    // characters wide, so 1.500 gets 5 spaces. Alignment adds the 3 characters of "// ". With
    // neither checksum nor ID to follow, the data is not padded.
    const Case cases[] = {
        {"no checksum, no ID", [](LogConfig& c) { c.enableChecksum = c.enableFrameID = false; },
         "   1.500000 L2 21              Rx 2 01 02 "},
        {"ID width 0", [](LogConfig& c) { c.minFrameIDChars = 0; },
         "   1.500000 L2 21 Rx 2 01 02 " + kPad6 + " checksum = 5C CSM = classic ID = 21"},
        {"3 decimals, 6 integer places", [](LogConfig& c) { c.timestampDecimalPlaces = 3, c.timestampIntegerPlaces = 6; },
         "     1.500 L2 21              Rx 2 01 02 " + kPad6 + " checksum = 5C CSM = classic ID = 21"},
        {"aligned, d column", [](LogConfig& c) { c.alignTimestampsWithComments = c.enableDField = true; },
         "      1.500000 L2 21              Rx d 2 01 02 " + kPad6 + " checksum = 5C CSM = classic ID = 21"},
        // Widths beyond the bounds: 9 decimals, 20 integer places, 64 ID characters.
        {"bounded widths",
         [](LogConfig& c) {
             // Far above the limits, so the widths are held at 9 decimals and 20 integer places:
             // 19 spaces before the 1. The ID column stops at 64 characters, "21" and 62 spaces.
             c.timestampDecimalPlaces = 4000000000u, c.timestampIntegerPlaces = 4000000000u;
             c.minFrameIDChars = 1 << 30;
         },
         std::string(19, ' ') + "1.500000000 L2 21" + std::string(62, ' ') +
             " Rx 2 01 02 " + kPad6 + " checksum = 5C CSM = classic ID = 21"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        LogConfig config = asciiConfig();
        test.apply(config);
        // Drops the "Start of measurement" line, so the header has 5 lines, the number passed to
        // body() below.
        config.startEntryText.clear();
        FormatRun run(config);
        run.start();
        run.frame(kCan, 0, 1, {}, 1); // anchors device time 0
        run.frame(kLin, 1500000, 0x21, {1, 2}, 0, 1, 0x5C);
        const std::vector<std::string> lines = body(run, 5);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1], test.frameLine);
    }
}

TEST(AsciiFormat, HeaderOptions)
{
    LogConfig config = asciiConfig();
    config.dateLineFormat.clear();
    config.enableInternalEventsLogged = false;
    config.version.clear();
    config.additionalHeaderText = "a\n";
    config.additionalHeaderComment = "c1\nc2";
    // Takes away the closing "End TriggerBlock" as well as the opening line, so body(), which
    // expects that trailer, cannot be used here.
    config.beginTriggerBlock = false;
    config.alignTimestampsWithComments = true;
    // The doubled percent sign comes through the time format as a single one, leaving %fm, which
    // becomes the milliseconds: 1.25 s after 14:07:09 gives 14:07:10.250. The line is written
    // before each entry.
    config.precedingAbsoluteTimestamp = "%H:%M:%S.%%fm";
    FormatRun run(config);
    LogTargetAbstract& writer = run.start();
    run.at(1250000);
    writer.queueComment("hi", -1);
    // The first frame ties device time 0 to the current time of the run, so it is written at
    // 1.250000 and not at 0.
    run.frame(kCan, 0, 0x7FF, {1});
    const std::vector<std::string> files = run.finish();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(splitAt(files[0], "\r\n"),
              (std::vector<std::string>{"base hex timestamps absolute", "a", "", "// c1", "// c2",
                                        "      0.000000 Start of measurement", "// 14:07:10.250",
                                        "//    1.250000    hi", "// 14:07:10.250",
                                        "      1.250000 C1 7FF             Rx 1 01                      ID = 7FF"}));
}

TEST(AsciiFormat, ExtendedIdMarkedOnCanOnly)
{
    FormatRun run(asciiConfig());
    run.start();
    // On CAN the 1 marks an extended id: an x follows it in the ID column, but not in the "ID ="
    // part. On kDevice the same bit changes nothing.
    run.frame(kCan, 0, 0x18DAF110, {0xAA}, 0, 1);
    run.frame(kLin, 0, 0x11, {0xAA}, 0, 1, 0x44); // bit 0 on LIN: the classic checksum
    run.frame(kDevice, 0, 0x12, {0xAA}, 0, 1);
    EXPECT_EQ(body(run), (std::vector<std::string>{
                             "   0.000000 C1 18DAF110x       Rx 1 AA                      ID = 18DAF110",
                             "   0.000000 L2 11              Rx 1 AA " + std::string(21, ' ') + " checksum = 44 CSM = classic ID = 11",
                             "   0.000000 C3 12              Rx 1 AA                      ID = 12"}));
}

TEST(AsciiFormat, JumboAndOverlongFrames)
{
    FormatRun run(asciiConfig());
    LogTargetAbstract& writer = run.start();
    std::vector<uint8_t> bytes(64);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    run.frame(kCan, 0, 0x100, bytes);
    _KXC_JUMBO_FRAME huge = makeJumbo(kCan, 0, 0x101, std::vector<uint8_t>(1024, 0xEE));
    // The writer limits the length to the 1024 bytes of the record, so the line gives 400, which
    // is 1024 in hex.
    huge.length = 0xFFFFFFFFu; // never read past the record
    writer.queueJumboFrame(huge, kCan);
    const std::vector<std::string> lines = body(run);
    ASSERT_EQ(lines.size(), 2u);
    std::string expected = "   0.000000 C1 100             Rx 40 ";
    // Builds the bytes 00 to 3F; %X gives one digit below 16, hence the added zero. The length is
    // in hex too, 40 for 64 bytes, and data beyond 8 bytes gets no padding.
    for (size_t i = 0; i < 64; ++i)
        expected += (i < 16 ? "0" : "") + [&] { char h[4]; std::snprintf(h, sizeof h, "%X", unsigned(i)); return std::string(h); }() + " ";
    EXPECT_EQ(lines[0], expected + "ID = 100");
    std::string overlong = "   0.000000 C1 101             Rx 400 ";
    for (int i = 0; i < 1024; ++i)
        overlong += "EE ";
    EXPECT_EQ(lines[1], overlong + "ID = 101");
}

TEST(AsciiFormat, TimeBeforeTheStartIsNegative)
{
    FormatRun run(asciiConfig());
    LogTargetAbstract& writer = run.start();
    run.at(0);
    writer.queueComment("now", -1);
    // The cast wraps to a huge unsigned number, which has to be read as signed again to give
    // -0.002000. The minus sign takes one of the leading spaces, so the column keeps its width.
    run.at(static_cast<uint64_t>(-2000)); // 2 ms before the start
    writer.queueComment("before", -1);
    EXPECT_EQ(body(run), (std::vector<std::string>{"//    0.000000    now", "//   -0.002000    before"}));
}

TEST(AsciiFormat, RotationRepeatsHeaderAndTrailer)
{
    LogConfig config = asciiConfig();
    config.maxFilesize = 10240;
    FormatRun run(config);
    run.start();
    // Each line takes nearly 70 bytes, so 200 of them come to more than 13000 and cannot fit in
    // one file of 10240.
    for (uint32_t i = 0; i < 200; ++i)
        run.frame(kCan, i * 100000, i, {1, 2, 3, 4, 5, 6, 7, 8});
    const std::vector<std::string> files = run.finish();
    ASSERT_GE(files.size(), 2u);
    uint32_t frames = 0;
    for (const std::string& file : files) {
        const std::vector<std::string> all = splitAt(file, "\r\n");
        // Six header lines, the trailer and at least one frame. This also keeps the subtraction
        // below from wrapping and makes index 6 valid after the loop.
        ASSERT_GT(all.size(), 7u);
        EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 6), kDefaultHeader);
        EXPECT_EQ(all.back(), "End TriggerBlock");
        frames += static_cast<uint32_t>(all.size() - 7);
    }
    // Added up over the files, so a frame lost or written twice at a change of file would show.
    EXPECT_EQ(frames, 200u);
    // The later file goes on with the time of the same measurement.
    EXPECT_NE(splitAt(files.back(), "\r\n")[6].rfind("   0.000000", 0), 0u);
}

} // namespace
