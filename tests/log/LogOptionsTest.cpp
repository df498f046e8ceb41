/*
 * Pins the lookup functions that turn a numeric log option into a name, extension, file filter or
 * help text, and the conversions that fold a number into its valid range. The tests call free
 * functions with literal numbers and share no changing state, so their order doesn't matter.
 * Numbers past the range are tried too, which fixes what callers get for an unknown option.
 */
#include "log/LogOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kestrix;

TEST(LogOptions, FormatCatalogue)
{
    // The rows for 6 and UINT32_MAX fix the answer for an unknown format: empty strings and no
    // report types, yet text is true. A true isTextLogFormat therefore doesn't prove that the
    // format exists. The supported lists are compared as vectors, so their order counts as well.
    const struct {
        uint32_t format;
        const char* name;
        const char* extension;
        const char* filter;
        bool text;
        std::vector<uint32_t> supported;
    } cases[] = {
        {0, "Tolvaris binary log", "log", "Log files (*.log);;Binary files (*.bin);;All files (*.*)", false, {1}},
        {1, "3rd party compatible ASCII log", "asc",
         "ASCII files (*.asc);;Log files (*.log);;Text files (*.txt);;All files (*.*)", true,
         {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {2, "Tolvaris binary log (Deprecated)", "log", "Log files (*.log);;Binary files (*.bin);;All files (*.*)",
         false, {1}},
        {3, "Tolvaris ASCII log (Deprecated)", "log",
         "ASCII files (*.asc);;Log files (*.log);;Text files (*.txt);;All files (*.*)", true, {1}},
        {4, "CSV frame log", "csv", "CSV files(*.csv);;All files (*.*)", true, {1}},
        {5, "CSV signal log", "csv", "CSV files(*.csv);;All files (*.*)", true, {2}},
        {6, "", "", "", true, {}},
        {UINT32_MAX, "", "", "", true, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getLogFormatName(c.format), c.name) << c.format;
        EXPECT_EQ(getLogFormatExtension(c.format), c.extension) << c.format;
        EXPECT_EQ(getLogFormatFileFilter(c.format), c.filter) << c.format;
        EXPECT_EQ(isTextLogFormat(c.format), c.text) << c.format;
        EXPECT_EQ(getSupportedReportTypes(c.format), c.supported) << c.format;
    }
    EXPECT_TRUE(isReportTypeSupported(1, 9));
    EXPECT_FALSE(isReportTypeSupported(5, 1));
    EXPECT_FALSE(isReportTypeSupported(1, 0));
    EXPECT_FALSE(isReportTypeSupported(1, 10));
}

TEST(LogOptions, ReportTypesAndChoices)
{
    EXPECT_EQ(getLogReportTypeName(0), "Any report");
    EXPECT_EQ(getLogReportTypeName(5), "Debug infos");
    EXPECT_EQ(getLogReportTypeName(9), "DTL responses");
    EXPECT_EQ(getLogReportTypeName(10), "Unknown");
    // A number past the last type, 9, becomes 0, whose name is "Any report";
    // getLogReportTypeName(10) itself doesn't fold and gives "Unknown".
    EXPECT_EQ(toLogReportType(9), 9u);
    EXPECT_EQ(toLogReportType(10), 0u);
    EXPECT_EQ(toBinaryChoice(0), 0u);
    // A number above 1 counts as the second choice, so 2 becomes 1.
    EXPECT_EQ(toBinaryChoice(2), 1u);
    EXPECT_EQ(getOverflowModeName(0), "Handle overflows");
    EXPECT_EQ(getOverflowModeName(2), "Ignore overflows");
    EXPECT_EQ(getTimestampUnitName(7), "Timestamp uses Milliseconds");
    EXPECT_EQ(getCsvLayoutName(0), "Simple format (Recommended)");
    EXPECT_EQ(getIntegerCodingName(1), "Hexadecimal");
    EXPECT_EQ(getIntegerCodingDescription(0), "Integer values are encoded as decimal values.");
    EXPECT_EQ(getCsvLayoutDescription(3),
              "It adds certain columns for compatibility reasons.\nUse it only, if you have used it before.");
    EXPECT_EQ(getTimestampUnitDescription(0),
              "Use this if you have not set @@SYSLOGTIMEBASE to 1.\nThe resolution of a timestamp is 1 "
              "Microsecond.\nAn overflow occurs about every 71,6 minutes.");
    // Compares the last line of the text: rfind finds the final newline and the + 1 steps over it.
    // Without a newline, npos + 1 wraps to 0 and the whole text would be compared.
    const std::string ignore = getOverflowModeDescription(1);
    EXPECT_EQ(ignore.substr(ignore.rfind('\n') + 1),
              "If the timestamp uses milliseconds, it will overflow about every 49.7 days.");
}

// Starts with a newline because the text before it already ends with one, which together leave an
// empty line.
const std::string kHeading = "\nThe following reports types are logged:\n";
const std::string kAttention =
    "\nAttention:\nSignals are only reported, if the Kestrix device is using a SDF.\n"
    "All signals defined as GUI elements in the SDF will be logged.\n"
    "If the Kestrix device is monitoring without a SDF, no signals can be logged.";

TEST(LogOptions, FormatHelpTexts)
{
    EXPECT_EQ(getLogFormatDescription(0),
              "This is the default log format for products from Tolvaris.\n\n"
              "It is supported by the Kestrix and Vesk devices as well as the Tovrin.\n"
              "This format is very memory efficient and optimized for fast processing.\n" +
                  kHeading + "- Frames\n");
    // Format 1 supports types 1 to 9, so its list has nine entries in that order. The attention
    // text follows where signals are among them, here and for format 5.
    EXPECT_EQ(getLogFormatDescription(1),
              "This is an ASCII format that is used by third party products.\n" + kHeading +
                  "- Frames\n- Signals\n- Errors\n- Events\n- Debug infos\n- Application comments\n"
                  "- Macro states\n- DTL requests\n- DTL responses\n" +
                  kAttention);
    // The replacement is named exactly as in the catalogue: format 2 points to the name of format
    // 0, format 3 to that of format 1.
    EXPECT_EQ(getLogFormatDescription(2),
              "This is an old binary format used by the Vesk devices.\n\n"
              "It is deprecated and should no longer be used.\nPlease use instead: Tolvaris binary log\n" +
                  kHeading + "- Frames\n");
    EXPECT_EQ(getLogFormatDescription(3),
              "This is an old ASCII format used by the Vesk devices.\n\n"
              "It is deprecated and should no longer be used.\nPlease use instead: 3rd party compatible ASCII "
              "log\n" +
                  kHeading + "- Frames\n");
    EXPECT_EQ(getLogFormatDescription(5),
              "This is a CSV (Comma-separated values) format.\n"
              "It can easily be imported into Excel and processed by other programs.\n" +
                  kHeading + "- Signals\n" + kAttention);
    EXPECT_EQ(getLogFormatDescription(6), kHeading);
}

} // namespace
