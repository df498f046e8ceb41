#pragma once
// A table case for the readers of the simplified LIN and CAN descriptions:
// a file with one section of the given type whose block the case writes,
// the recorded calls from the first one named `from` to the first one named
// `until` after it, and the verdict: an empty error for a read that passes,
// else the what-text of the report ("-": the step fails without a report of
// its own), followed by the section's failure.

#include <gtest/gtest.h>

#include "support/BusBlockStream.h"
#include "support/RecordingSDFHandler.h"
#include "support/SdfReadRun.h"
#include "support/SdfStreamBuilder.h"

#include <functional>
#include <string>
#include <vector>

namespace kxtest {

using Lines = std::vector<std::string>;
using BlockWriter = std::function<void(SdfStreamBuilder&)>;

struct BusBlockCase {
    const char* name;
    BlockWriter block;
    std::string from;
    std::string until;
    Lines lines;
    std::string error;
};

inline void PrintTo(const BusBlockCase& c, std::ostream* os)
{
    *os << c.name;
}

inline std::string caseName(const testing::TestParamInfo<BusBlockCase>& info)
{
    return info.param.name;
}

// The lines from the first starting with from + "(" to the next starting
// with until + "(", both included (to the end when there is none).
inline Lines slice(const Lines& lines, const std::string& from, const std::string& until)
{
    Lines out;
    bool inside = false;
    for (const std::string& line : lines) {
        if (!inside && line.rfind(from + "(", 0) == 0)
            inside = true;
        if (!inside)
            continue;
        out.push_back(line);
        if ((out.size() > 1 || from == until) && line.rfind(until + "(", 0) == 0)
            break;
    }
    return out;
}

inline std::vector<uint8_t> sectionFile(int32_t type, const BlockWriter& block)
{
    SdfStreamBuilder s;
    s.header("3.21", 1).sectionBegin(0, "BUS", "", type);
    block(s);
    return s.sectionEnd().fileEnd().bytes();
}

inline void checkBlockCase(int32_t type, const BusBlockCase& c)
{
    RecordingSDFHandler handler;
    const SdfReadRun run = readSdf(sectionFile(type, c.block), handler);
    ASSERT_TRUE(run.made);
    EXPECT_EQ(slice(handler.lines, c.from, c.until), c.lines);
    if (c.error.empty()) {
        EXPECT_TRUE(run.result);
        EXPECT_FALSE(run.error);
        EXPECT_EQ(run.errors, Lines{});
        return;
    }
    EXPECT_FALSE(run.result);
    EXPECT_TRUE(run.error);
    ASSERT_FALSE(run.errors.empty());
    EXPECT_EQ(run.errors.back(), "sdf.deserialize: Could not load Section : BUS.");
    if (c.error == "-") {
        EXPECT_EQ(run.errors.size(), 1u);
    } else {
        ASSERT_EQ(run.errors.size(), 2u);
        EXPECT_EQ(run.errors.front().rfind("sdf.deserialize: required " + c.error + " ", 0), 0u)
            << run.errors.front();
    }
}

} // namespace kxtest
