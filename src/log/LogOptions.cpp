/*
 * Answers questions about a log format from one constant table, indexed by the format's number,
 * and questions about a two-valued option from a pair of texts. A format number first passes a
 * bounds check that yields a row or null, and the caller decides what null means: for example an
 * empty string, an empty list or, for the text test, true. Report types are held as bit sets and
 * unpacked into ascending lists on request. The tables are compile-time constants and results are
 * returned by value, so the calls need no order and no lock.
 */
#include "log/LogOptions.h"

#include "log/LogReportType.h"

#include <initializer_list>
#include <iterator>
#include <string_view>

namespace kestrix {

namespace {

// In these filters ";;" parts the entries, each a label with its patterns in parentheses.
constexpr std::string_view kBinaryFilter = "Log files (*.log);;Binary files (*.bin);;All files (*.*)";
// Shared by formats 1 and 3; the extension of format 3, log, is the second entry here.
constexpr std::string_view kAsciiFilter =
    "ASCII files (*.asc);;Log files (*.log);;Text files (*.txt);;All files (*.*)";
constexpr std::string_view kCsvFilter = "CSV files(*.csv);;All files (*.*)";

constexpr std::string_view kCsvIntro = "This is a CSV (Comma-separated values) format.\n"
                                       "It can easily be imported into Excel and processed by other programs.\n";

// Report types as bits of a set.
constexpr uint16_t types(std::initializer_list<uint32_t> list)
{
    // Type n sets bit n, so {1, 3} gives 2 + 8 = 10. Sixteen bits hold types 0 to 15; the cast
    // would silently drop the bit of a higher type.
    uint16_t bits = 0;
    for (const uint32_t type : list)
        bits = static_cast<uint16_t>(bits | (1u << type));
    return bits;
}

// One row per log format: what the catalogue says of it and which report
// types it writes by default and at all.
struct FormatRow {
    std::string_view name;
    // Stored without a leading dot.
    std::string_view extension;
    std::string_view filter;
    bool text;
    std::string_view intro;
    // Format whose name ends the intro ("Please use instead: "), or -1.
    int replacement;
    // In each row the default types are a subset of the supported ones.
    uint16_t defaults;
    uint16_t supported;
};

// A row's position is its LogFormat value, and replacement is a position in this table too, so
// inserting or moving a row changes what callers and the deprecated rows refer to. Rows 2 and 3
// point at 0 and 1.
constexpr FormatRow kFormats[] = {
    {"Tolvaris binary log", "log", kBinaryFilter, false,
     "This is the default log format for products from Tolvaris.\n\n"
     "It is supported by the Kestrix and Vesk devices as well as the Tovrin.\n"
     "This format is very memory efficient and optimized for fast processing.\n",
     -1, types({1}), types({1})},
    {"3rd party compatible ASCII log", "asc", kAsciiFilter, true,
     "This is an ASCII format that is used by third party products.\n", -1, types({1, 3, 4, 5, 6}),
     types({1, 2, 3, 4, 5, 6, 7, 8, 9})},
    {"Tolvaris binary log (Deprecated)", "log", kBinaryFilter, false,
     "This is an old binary format used by the Vesk devices.\n\n"
     "It is deprecated and should no longer be used.\nPlease use instead: ",
     0, types({1}), types({1})},
    {"Tolvaris ASCII log (Deprecated)", "log", kAsciiFilter, true,
     "This is an old ASCII format used by the Vesk devices.\n\n"
     "It is deprecated and should no longer be used.\nPlease use instead: ",
     1, types({1}), types({1})},
    {"CSV frame log", "csv", kCsvFilter, true, kCsvIntro, -1, types({1}), types({1})},
    {"CSV signal log", "csv", kCsvFilter, true, kCsvIntro, -1, types({2}), types({2})},
};

// Indexed by LogReportType, so it needs kLogReportTypeCount entries in the order of that enum.
constexpr std::string_view kReportTypeNames[] = {
    "Any report", "Frames",       "Signals",      "Errors",       "Events",
    "Debug infos", "Application comments", "Macro states", "DTL requests", "DTL responses",
};

// The leading line break leaves an empty line between the list of types and this note.
constexpr std::string_view kSignalAttention =
    "\nAttention:\n"
    "Signals are only reported, if the Kestrix device is using a SDF.\n"
    "All signals defined as GUI elements in the SDF will be logged.\n"
    "If the Kestrix device is monitoring without a SDF, no signals can be logged.";

// Name and help text of each value of a two-valued choice.
struct ChoiceRow {
    std::string_view name[2];
    std::string_view description[2];
};

// The periods in these texts are those of a 32-bit counter: 2^32 microseconds are about 4295 s or
// 71.6 minutes, 2^32 milliseconds about 49.7 days.
constexpr ChoiceRow kOverflowMode = {
    {"Handle overflows", "Ignore overflows"},
    {"The timestamps of the device are limited in size and therefor may overflow.\n"
     "Select this option, if you want to have a continuous timestamp without overflows.",
     "The timestamps of the device are limited in size and therefor may overflow.\n"
     "Select this option, if you want to handle overflows yourself.\n"
     "If the timestamp uses microseconds (Default), it will overflow about every 71,6 minutes.\n"
     "If the timestamp uses milliseconds, it will overflow about every 49.7 days."}};

constexpr ChoiceRow kTimestampUnit = {
    {"Timestamp uses Microseconds (Default)", "Timestamp uses Milliseconds"},
    {"Use this if you have not set @@SYSLOGTIMEBASE to 1.\n"
     "The resolution of a timestamp is 1 Microsecond.\n"
     "An overflow occurs about every 71,6 minutes.",
     "Use this if you have set @@SYSLOGTIMEBASE to 1.\n"
     "The resolution of a timestamp is 1 Millisecond.\n"
     "An overflow occurs about every 49.7 days."}};

constexpr ChoiceRow kCsvLayout = {
    {"Simple format (Recommended)", "Extended format"},
    {"The simple format only stores necessary information.\n"
     "Use it, if you have never used the extended format before.",
     "It adds certain columns for compatibility reasons.\n"
     "Use it only, if you have used it before."}};

constexpr ChoiceRow kIntegerCoding = {
    {"Decimal", "Hexadecimal"},
    {"Integer values are encoded as decimal values.", "Integer values are encoded as hexadecimal values."}};

const FormatRow* formatRow(uint32_t logFormat)
{
    // The comparison is unsigned, so a negative number converted to uint32_t is rejected as well.
    return logFormat < std::size(kFormats) ? &kFormats[logFormat] : nullptr;
}

std::vector<uint32_t> typeList(uint16_t bits)
{
    // Starts at 1, so type 0 is never listed. Bits 122 (2 + 8 + 16 + 32 + 64) give {1, 3, 4, 5,
    // 6}.
    std::vector<uint32_t> list;
    for (uint32_t type = 1; type < kLogReportTypeCount; ++type)
        if (bits & (1u << type))
            list.push_back(type);
    return list;
}

std::string choiceName(const ChoiceRow& row, uint32_t choice)
{
    // The conversion keeps the index at 0 or 1 whatever number is passed, so the two-element array
    // is not overrun.
    return std::string(row.name[toBinaryChoice(choice)]);
}

std::string choiceDescription(const ChoiceRow& row, uint32_t choice)
{
    return std::string(row.description[toBinaryChoice(choice)]);
}

} // namespace

std::string getLogFormatName(uint32_t logFormat)
{
    const FormatRow* row = formatRow(logFormat);
    return row ? std::string(row->name) : std::string();
}

std::string getLogFormatExtension(uint32_t logFormat)
{
    const FormatRow* row = formatRow(logFormat);
    return row ? std::string(row->extension) : std::string();
}

std::string getLogFormatFileFilter(uint32_t logFormat)
{
    const FormatRow* row = formatRow(logFormat);
    return row ? std::string(row->filter) : std::string();
}

bool isTextLogFormat(uint32_t logFormat)
{
    const FormatRow* row = formatRow(logFormat);
    // A format without a row counts as text.
    return row ? row->text : true;
}

std::vector<uint32_t> getSupportedReportTypes(uint32_t logFormat)
{
    const FormatRow* row = formatRow(logFormat);
    return typeList(row ? row->supported : 0);
}

std::vector<uint32_t> getDefaultLogReportTypes(uint32_t logFormat)
{
    const FormatRow* row = formatRow(logFormat);
    return typeList(row ? row->defaults : 0);
}

bool isReportTypeSupported(uint32_t logFormat, uint32_t reportType)
{
    const FormatRow* row = formatRow(logFormat);
    // The range test must come before the shift, since shifting a 32-bit value by 32 or more is
    // undefined. Type 0 gives false for every format, because no row sets bit 0.
    return row && reportType < kLogReportTypeCount && (row->supported & (1u << reportType)) != 0;
}

std::string getLogFormatDescription(uint32_t logFormat)
{
    std::string text;
    const FormatRow* row = formatRow(logFormat);
    if (row) {
        text += row->intro;
        if (row->replacement >= 0) {
            // Completes the intro's last line, which has no line break of its own: format 2 ends
            // in "Please use instead: Tolvaris binary log".
            text += kFormats[row->replacement].name;
            text += '\n';
        }
    }
    // Also written for an unknown format, whose description is then this heading with no items
    // below it.
    text += "\nThe following reports types are logged:\n";
    bool signals = false;
    for (const uint32_t type : getSupportedReportTypes(logFormat)) {
        text += "- ";
        text += kReportTypeNames[type];
        text += '\n';
        // Only remembered here, so that the note follows the whole list; formats 1 and 5 get it.
        signals = signals || type == LogReportSignal;
    }
    if (signals) {
        text += kSignalAttention;
    }
    return text;
}

uint32_t toLogReportType(uint32_t value)
{
    // An unknown number becomes 0, whose name is "Any report"; to get "Unknown", pass the raw
    // number to getLogReportTypeName.
    return value < kLogReportTypeCount ? value : 0;
}

std::string getLogReportTypeName(uint32_t reportType)
{
    return reportType < kLogReportTypeCount ? std::string(kReportTypeNames[reportType]) : std::string("Unknown");
}

uint32_t toBinaryChoice(uint32_t value)
{
    return value == 0 ? 0 : 1;
}

// These pairs differ only in their table; 0 picks its first text, and 1 or 7 alike the second.
std::string getOverflowModeName(uint32_t choice) { return choiceName(kOverflowMode, choice); }
std::string getOverflowModeDescription(uint32_t choice) { return choiceDescription(kOverflowMode, choice); }
std::string getTimestampUnitName(uint32_t choice) { return choiceName(kTimestampUnit, choice); }
std::string getTimestampUnitDescription(uint32_t choice) { return choiceDescription(kTimestampUnit, choice); }
std::string getCsvLayoutName(uint32_t choice) { return choiceName(kCsvLayout, choice); }
std::string getCsvLayoutDescription(uint32_t choice) { return choiceDescription(kCsvLayout, choice); }
std::string getIntegerCodingName(uint32_t choice) { return choiceName(kIntegerCoding, choice); }
std::string getIntegerCodingDescription(uint32_t choice) { return choiceDescription(kIntegerCoding, choice); }

} // namespace kestrix
