// The integer time column of the ASCII log gives the digits of the double
// it replaces, also at the roundings where the two could part, and keeps
// giving them when it writes only the decimals of a second it wrote last.

#include "log/LogText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace kestrix::logtext;

std::string viaDouble(int64_t microseconds, int decimals, size_t width)
{
    std::string line;
    appendFixed(line, static_cast<double>(microseconds) / 1000000.0, decimals, width);
    return line;
}

std::string viaIntegers(int64_t microseconds, int decimals, size_t width)
{
    std::string line;
    appendSeconds(line, microseconds, decimals, width);
    return line;
}

TEST(LogText, SecondsAsTheDoubleWritesThem)
{
    constexpr int64_t kBig = int64_t{1} << 52;
    // Half-way values of each decimal count, their neighbours, the ends of
    // the exact range and times before the start.
    const int64_t times[] = {0,          1,           4,          5,          6,          49,
                             50,         51,          499,        500,        501,        4999,
                             5000,       5001,        49999,      50000,      50001,      499999,
                             500000,     500001,      1500000,    2500000,    999999,     1000000,
                             1234567,    86399999999, kBig / 1000 - 1, kBig / 1000, kBig - 1, kBig,
                             kBig + 500000, INT64_MAX, -1,        -500000,    -1500001,   INT64_MIN};
    for (int decimals = 0; decimals <= 9; ++decimals) {
        for (const size_t width : {size_t{0}, size_t{12}, size_t{30}}) {
            for (const int64_t time : times)
                EXPECT_EQ(viaIntegers(time, decimals, width), viaDouble(time, decimals, width))
                    << time << " with " << decimals << " decimals";
            // A walk over many magnitudes, with steps that meet every last digit.
            for (int64_t time = 3; time < kBig; time = time * 7 + 13)
                for (int64_t step = 0; step < 20; ++step)
                    EXPECT_EQ(viaIntegers(time + step, decimals, width), viaDouble(time + step, decimals, width))
                        << time + step << " with " << decimals << " decimals";
        }
    }
}

TEST(LogText, SecondsColumnRewritesTheSecondsWhenTheyChange)
{
    // Up and down across seconds and their rounding, the half-way times and
    // times before the start (written by the double), and back.
    const int64_t times[] = {0,       1,       999999,  1000000, 1000001, 1499999, 1500000, 1500001, 999999,
                             2500000, 2000000, 2000004, 2000005, 2000006, 1999995, -1,      1999995, 1999999,
                             59999999, 60000000, 9999999999, 10000000000, 10000000001, 500, 499, 3, 3};
    for (int decimals = 0; decimals <= 9; ++decimals) {
        for (const size_t width : {size_t{1}, size_t{12}, size_t{30}}) {
            SecondsColumn column(decimals, width);
            for (const int64_t time : times)
                EXPECT_EQ(column.text(time), viaIntegers(time, decimals, width))
                    << time << " with " << decimals << " decimals, width " << width;
        }
    }
}

} // namespace

namespace {

// A text that holds no pointer at all (an empty view, as a slot may pass for
// a missing name) adds nothing and touches nothing.
TEST(LogText, AnEmptyTextPutsNothing)
{
    char line[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(putText(line, std::string_view()), line);
    EXPECT_EQ(putText(putText(line, "xy"), std::string_view()), line + 2);
    EXPECT_EQ(std::string(line, 4), "xycd");
}

} // namespace
