/*
 * Checks how LogTimestamp turns the wrapping counter of a device into host time, and how times are
 * printed. The clock is fixed, so the first unwrap ties a device time to a known host time and
 * later ones are measured from there. The start stays at the first time taken, by setNow or by
 * unwrap, until reset clears it. The other tests cover formatDateTime, which gets its time as an
 * argument, and the help text on its specifiers.
 */
#include "log/LogTestSupport.h"
#include "log/LogTimestamp.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kestrix::LogTimestamp;

// 2024-05-17 14:03:09 UTC in microseconds.
constexpr uint64_t kMay17 = 1715954589ull * 1000000u;

TEST(LogTimestamp, UnwrapFollowsTheDeviceCounter)
{
    kxlogtest::FixedClock clock(kMay17);
    const uint64_t T = kMay17;
    // The microsecond counter wraps at 2^32: 4294967296 - 4294900000 + 100000 = 167296. A first
    // time beyond 32 bits is expected to wrap at 2^32 milliseconds instead: 4294967296000 -
    // 4294967295000 + 5000 = 6000.
    const struct {
        const char* name;
        uint64_t first;
        uint64_t second;
        // A step back is held modulo 2^64, so adding it to T gives T minus 30 s.
        uint64_t secondTime; // relative to T
    } cases[] = {
        {"plain step", 1000, 6000, 5000},
        {"first device time 0 is a base", 0, 5000, 5000},
        {"microsecond wrap", 4294900000ull, 100000, 167296},
        {"millisecond wrap", 4294967295000ull, 5000, 6000},
        {"step back of exactly 30 s is no wrap", 40000000, 10000000, uint64_t(0) - 30000000},
        {"step back of a little more is a wrap", 40000000, 9999999, 4294967296ull - 30000001},
    };
    for (const auto& c : cases) {
        LogTimestamp stamp;
        stamp.unwrap(c.first);
        EXPECT_EQ(stamp.getDeviceBase(), c.first) << c.name;
        EXPECT_EQ(stamp.getHostBase(), T) << c.name;
        EXPECT_EQ(stamp.getCurrent(), T) << c.name;
        EXPECT_EQ(stamp.getStart(), T) << c.name;
        stamp.unwrap(c.second);
        EXPECT_EQ(stamp.getCurrent(), T + c.secondTime) << c.name;
        EXPECT_EQ(stamp.getLastDevice(), c.second) << c.name;
        EXPECT_EQ(stamp.getStart(), T) << c.name;
    }
}

TEST(LogTimestamp, NowStartAndElapsed)
{
    kxlogtest::FixedClock clock(kMay17);
    LogTimestamp stamp;
    EXPECT_FALSE(stamp.hasStart());
    stamp.setNow();
    EXPECT_EQ(stamp.getStart(), kMay17);
    EXPECT_EQ(stamp.getCurrent(), kMay17);
    // The first unwrap comes 1.5 s after setNow and takes its host base from the moved clock,
    // hence 1500000 elapsed.
    clock.set(kMay17 + 1500000);
    stamp.unwrap(777);
    EXPECT_EQ(stamp.getStart(), kMay17) << "a later device time does not move the start";
    EXPECT_EQ(stamp.getElapsed(), 1500000u);
    // Elapsed is an unsigned difference, so a current time one microsecond before the start gives
    // 2^64 - 1.
    stamp.setCurrent(kMay17 - 1);
    EXPECT_EQ(stamp.getElapsed(), UINT64_MAX);
    stamp.reset();
    EXPECT_EQ(stamp.getStart(), 0u);
    EXPECT_EQ(stamp.getCurrent(), 0u);
    EXPECT_FALSE(stamp.hasStart());
}

TEST(LogTimestamp, FormatDateTime)
{
    kxlogtest::FixedClock clock(0);
    // The doubled percent sign shields %fm and %fu from the date formatting; the first of each is
    // then filled in, and a second one stays as text.
    const struct {
        uint64_t time;
        const char* format;
        const char* expected;
    } cases[] = {
        {kMay17, "%Y_%m_%d_%H_%M_%S", "2024_05_17_14_03_09"},
        {kMay17 + 42000, "%S.%%fm", "09.042"},
        {kMay17 + 123456, "%H:%M:%S.%%fm%%fu", "14:03:09.123456"},
        {kMay17 + 1001, "%%fm %%fm %%fu %%fu", "001 %fm 001 %fu"},
        {1709647629ull * 1000000u, "%a %B %d %H:%M:%S %Y", "Tue March 05 14:07:09 2024"},
        {kMay17, "", ""},
        {kMay17, "no specifier", "no specifier"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kestrix::formatDateTime(c.time, c.format), c.expected) << c.format;
    EXPECT_EQ(kestrix::formatDateTime(kMay17, std::string(1024, 'x')), "") << "a result of 1024 characters does not fit";
    EXPECT_EQ(kestrix::formatDateTime(kMay17, std::string(1023, 'x')), std::string(1023, 'x'));
}

TEST(LogTimestamp, TimeFormatHelp)
{
    const std::string help = kestrix::getTimeFormatHelp();
    EXPECT_EQ(help.rfind("The following date and time format specifiers can be used:\n"
                         "Category  : Fmt : Description\n"
                         "Year      : %Y  : Writes year as a decimal number, e.g. 2017.\n",
                         0),
              0u);
    EXPECT_NE(help.find("\nFractional: %%fm: Writes milliseconds as a decimal number (range [000,999]).\n"),
              std::string::npos);
    EXPECT_NE(help.find("\nOther     : %%  : Writes literal %\n"), std::string::npos);
    EXPECT_EQ(help.back(), '\n');
    EXPECT_EQ(std::count(help.begin(), help.end(), '\n'), 27);
}

} // namespace
