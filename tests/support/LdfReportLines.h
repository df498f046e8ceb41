#pragma once
// The lines of LDF texts that tests write, and the reports that name them.

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>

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

// The text with the first `from` of each edit, in turn, replaced by its `to`.
inline std::string withEdits(std::string text, std::initializer_list<std::pair<const char*, const char*>> edits)
{
    for (const auto& [from, to] : edits) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, std::string::traits_type::length(from), to);
    }
    return text;
}

// A report as the LDF load gives it: "Line: <line> - <report>".
inline std::string at(int line, const std::string& report)
{
    return "Line: " + std::to_string(line) + " - " + report;
}

} // namespace kxtest
