#pragma once
// The lines of LDF texts that tests write, and the reports that name them.

#include <algorithm>
#include <cstddef>
#include <string>

#include <gtest/gtest.h>

namespace kxtest {

// The number of the line of `text` that holds the first `marker`.
inline int lineOf(const std::string& text, const std::string& marker)
{
    const size_t at = text.find(marker);
    EXPECT_NE(at, std::string::npos) << marker;
    if (at == std::string::npos)
        return 0;
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// A report as the LDF load gives it: "Line: <line> - <report>".
inline std::string at(int line, const std::string& report)
{
    return "Line: " + std::to_string(line) + " - " + report;
}

} // namespace kxtest
