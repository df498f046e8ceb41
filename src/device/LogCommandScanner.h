#pragma once
// The matcher of one device log command line: "\s*", the keyword (any
// letter case), the parameters and "\s*", where each parameter is a handle
// (\d+), a number ([\+|-]?\d+) or a text (a run without white space and
// double quotes, or a double-quoted text in which a backslash may escape the
// next character), preceded by white space and either required or optional.
// It takes exactly the lines the regular expression of that form takes and
// captures what its groups capture, with the same backtracking priorities,
// but in bounded time and stack: a text's possible ends are visited once.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrix {

enum class LogParameterKind : uint8_t { Handle, Numerical, String };

struct LogParameterSpec {
    LogParameterKind kind;
    bool required;
};

class LogCommandScanner {
public:
    static constexpr size_t kMaxParameters = 3;
    // Offset and length of each group's text; length 0 and offset npos for a
    // group that took no part.
    struct Capture {
        size_t offset = std::string_view::npos;
        size_t length = 0;
    };
    using Captures = std::array<Capture, kMaxParameters>;

    // At most kMaxParameters parameters.
    LogCommandScanner(std::string_view keyword, const LogParameterSpec* parameters, size_t count);

    // True when the whole line matches; captures then hold the groups.
    bool match(std::string_view line, Captures& captures) const;

    // The regular expression the scanner stands for (ECMAScript, ignoring case).
    std::string expression() const;

    // The C locale's white space, as \s takes it.
    static bool isSpace(char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }

private:
    struct Run;
    bool matchFrom(Run& run, size_t slot, size_t position) const;
    bool tryEnd(Run& run, size_t slot, size_t start, size_t end) const;
    bool matchText(Run& run, size_t slot, size_t start) const;

    std::string keyword_;
    std::array<LogParameterSpec, kMaxParameters> parameters_{};
    size_t count_ = 0;
};

} // namespace kestrix
