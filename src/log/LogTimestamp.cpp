/*
 * Keeps the log's clock in microseconds and turns times into text. Device time stamps go through
 * unwrap, which maps them onto the host clock and undoes counter wraps, while setCurrent and
 * setNow set the time directly. Whichever comes first after reset also fixes the start.
 * formatDateTime and the help text share no state with the clock.
 */
#include "log/LogTimestamp.h"

#include "log/LogClock.h"

#include <cstdio>
#include <ctime>
#include <iterator>
#include <string_view>

namespace kestrix {

namespace {

// The format holds "%%fm"; the strftime-style pass turns the doubled percent sign into one,
// leaving "%fm" for replaceFirst to find.
constexpr std::string_view kMillisecondSpecifier = "%fm";
constexpr std::string_view kMicrosecondSpecifier = "%fu";
constexpr size_t kFormatBuffer = 1024;

void replaceFirst(std::string& text, std::string_view specifier, unsigned value)
{
    const size_t at = text.find(specifier);
    if (at == std::string::npos)
        return;
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%03u", value);
    text.replace(at, specifier.size(), digits, static_cast<size_t>(length));
}

// SpecifierRow::category is a position in this list, so a new entry in the middle shifts the rows
// behind it.
constexpr std::string_view kCategories[] = {"Year", "Month", "Week",     "Day",  "Hour",
                                            "Minute", "Second", "Fractional", "Other"};

struct SpecifierRow {
    std::string_view specifier;
    unsigned category;
    std::string_view description;
};

constexpr SpecifierRow kSpecifiers[] = {
    {"%Y", 0, "Writes year as a decimal number, e.g. 2017."},
    {"%y", 0, "Writes last 2 digits of year as a decimal number (range [00,99])."},
    {"%b", 1, "Writes abbreviated month name, e.g. Oct (locale dependent)."},
    {"%B", 1, "Writes full month name, e.g. October (locale dependent)."},
    {"%m", 1, "Writes month as a decimal number (range [01,12])."},
    {"%U", 2, "Writes week of the year as a decimal number (Sunday is the first day of the week) (range [00,53])."},
    {"%W", 2, "Writes week of the year as a decimal number (Monday is the first day of the week) (range [00,53])."},
    {"%j", 3, "Writes day of the year as a decimal number (range [001,366])."},
    {"%d", 3, "Writes day of the month as a decimal number (range [01,31])."},
    {"%a", 3, "Writes abbreviated weekday name, e.g. Fri (locale dependent)."},
    {"%A", 3, "Writes full weekday name, e.g. Friday (locale dependent)."},
    {"%w", 3, "Writes weekday as a decimal number, where Sunday is 0 (range [0-6])."},
    {"%H", 4, "Writes hour as a decimal number, 24 hour clock (range [00-23])."},
    {"%I", 4, "Writes hour as a decimal number, 12 hour clock (range [01,12])."},
    {"%M", 5, "Writes minute as a decimal number (range [00,59])."},
    {"%S", 6, "Writes second as a decimal number (range [00,60])."},
    {"%%fm", 7, "Writes milliseconds as a decimal number (range [000,999])."},
    {"%%fu", 7, "Writes microseconds as a decimal number (range [000,999])."},
    {"%c", 8, "Writes standard date and time string, e.g. Sun Oct 17 04:41:13 2010 (locale dependent)."},
    {"%x", 8, "Writes localized date representation (locale dependent)."},
    {"%X", 8, "Writes localized time representation, e.g. 18:40:20 or 6:40:20 PM (locale dependent)."},
    {"%p", 8, "Writes localized a.m. or p.m. (locale dependent)."},
    {"%z", 8, "Writes offset from UTC in the ISO 8601 format (e.g. -0430), or no characters if the time zone "
              "information is not available."},
    {"%Z", 8, "Writes locale-dependent time zone name or abbreviation, or no characters if the time zone "
              "information is not available."},
    {"%%", 8, "Writes literal %"},
};

void appendFilled(std::string& out, std::string_view text, size_t width)
{
    out += text;
    if (text.size() < width)
        out.append(width - text.size(), ' ');
}

void appendHelpLine(std::string& out, std::string_view category, std::string_view specifier,
                    std::string_view description)
{
    // The widths 10 and 4 fit "Fractional" and "%%fm", the longest entries; a longer text would
    // not be cut but would push its row out of line.
    appendFilled(out, category, 10);
    out += ": ";
    appendFilled(out, specifier, 4);
    out += ": ";
    out += description;
    out += '\n';
}

} // namespace

void LogTimestamp::reset()
{
    deviceBase_ = hostBase_ = lastDevice_ = current_ = 0;
    start_.store(0, std::memory_order_relaxed);
    // The flags tell "unset" apart from a time of 0, and clearing them makes the next device stamp
    // a new anchor.
    deviceSet_ = hostSet_ = startSet_ = false;
}

void LogTimestamp::takeStart()
{
    if (!startSet_) {
        start_.store(current_, std::memory_order_relaxed);
        startSet_ = true;
    }
}

void LogTimestamp::unwrap(uint64_t deviceTime)
{
    // The first device time and the host time read beside it form the anchor: device 1000 at host
    // 50000 makes device 1500 read 50500.
    if (!deviceSet_) {
        deviceBase_ = deviceTime;
        deviceSet_ = true;
    }
    if (!hostSet_) {
        hostBase_ = nowMicroseconds();
        hostSet_ = true;
    }
    // A small step back is taken as a late stamp and gives an earlier time; only a drop beyond the
    // threshold counts as a wrap.
    if (lastDevice_ > deviceTime && lastDevice_ - deviceTime > kWrapThreshold) {
        // A last stamp above kMicrosecondWrap cannot come from a counter that wraps there, so the
        // other period applies.
        const uint64_t wrap = lastDevice_ <= kMicrosecondWrap ? kMicrosecondWrap : kMillisecondWrap;
        // The anchor moves to the current stamp. deviceTime - deviceBase_ may wrap below zero in
        // unsigned arithmetic, and adding the period brings it back: with a period of 1000, base
        // 900 and stamp 10, the host base advances by 110.
        hostBase_ = hostBase_ + (deviceTime - deviceBase_) + wrap;
        deviceBase_ = deviceTime;
    }
    current_ = hostBase_ + deviceTime - deviceBase_;
    lastDevice_ = deviceTime;
    takeStart();
}

void LogTimestamp::setNow()
{
    setCurrent(nowMicroseconds());
}

void LogTimestamp::setCurrent(uint64_t time)
{
    // The anchor stays as it is, so later device stamps continue from the earlier mapping.
    current_ = time;
    takeStart();
}

uint64_t LogTimestamp::nowMicroseconds()
{
    return logclock::nowMicroseconds();
}

std::string formatDateTime(uint64_t microseconds, const std::string& format)
{
    std::tm local{};
    if (!logclock::toLocalTime(static_cast<int64_t>(microseconds / 1000000u), local))
        return {};
    char buffer[kFormatBuffer];
    const size_t length = logclock::formatTime(buffer, sizeof buffer, format.c_str(), local);
    std::string text(buffer, length);
    // Time 1234567 gives 234 here and 567 below: the microseconds are those within the
    // millisecond, so both specifiers in a row print 234567. Each call replaces only the first
    // occurrence.
    replaceFirst(text, kMillisecondSpecifier, static_cast<unsigned>((microseconds / 1000u) % 1000u));
    replaceFirst(text, kMicrosecondSpecifier, static_cast<unsigned>(microseconds % 1000u));
    return text;
}

std::string getTimeFormatHelp()
{
    std::string text = "The following date and time format specifiers can be used:\n";
    appendHelpLine(text, "Category", "Fmt", "Description");
    for (const SpecifierRow& row : kSpecifiers)
        appendHelpLine(text, kCategories[row.category], row.specifier, row.description);
    return text;
}

} // namespace kestrix
