#include "device/LogCommandScanner.h"

#include <bitset>
#include <vector>

namespace kestrix {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A line terminator, which "." does not take.
bool isLineTerminator(char c) { return c == '\n' || c == '\r'; }

size_t skipSpace(std::string_view line, size_t at)
{
    while (at < line.size() && LogCommandScanner::isSpace(line[at]))
        ++at;
    return at;
}

const char* patternOf(LogParameterKind kind)
{
    switch (kind) {
    case LogParameterKind::Handle: return "\\d+";
    case LogParameterKind::Numerical: return "[\\+|-]?\\d+";
    case LogParameterKind::String: break;
    }
    return "(?:[^\\s\"]+)|(?:\"(?:\\\\.|[^\"])*\")";
}

} // namespace

// One matching: the line, the captures and the (slot, position) pairs that
// are known to fail, so that each is tried once.
struct LogCommandScanner::Run {
    std::string_view line;
    Captures& captures;
    std::vector<bool> failed;
    std::vector<bool> visited;

    bool hasFailed(size_t slot, size_t position) const { return failed[slot * (line.size() + 1) + position]; }
    void markFailed(size_t slot, size_t position) { failed[slot * (line.size() + 1) + position] = true; }
};

LogCommandScanner::LogCommandScanner(std::string_view keyword, const LogParameterSpec* parameters, size_t count)
    : keyword_(keyword), count_(count < kMaxParameters ? count : kMaxParameters)
{
    for (size_t i = 0; i < count_; ++i)
        parameters_[i] = parameters[i];
}

std::string LogCommandScanner::expression() const
{
    std::string text = "\\s*" + keyword_;
    for (size_t i = 0; i < count_; ++i) {
        const std::string group = std::string("\\s+(") + patternOf(parameters_[i].kind) + ")";
        text += parameters_[i].required ? group : "(?:" + group + ")?";
    }
    return text + "\\s*";
}

bool LogCommandScanner::match(std::string_view line, Captures& captures) const
{
    captures = Captures{};
    size_t at = skipSpace(line, 0);
    if (line.size() - at < keyword_.size())
        return false;
    for (char k : keyword_) {
        if (lower(line[at++]) != lower(k))
            return false;
    }
    Run run{line, captures, std::vector<bool>((count_ + 1) * (line.size() + 1)), {}};
    return matchFrom(run, 0, at);
}

// Slot `slot` onwards from `position`: each parameter as "\s+(pattern)",
// taken before it is skipped when optional, then "\s*" to the end.
bool LogCommandScanner::matchFrom(Run& run, size_t slot, size_t position) const
{
    const std::string_view line = run.line;
    if (slot == count_)
        return skipSpace(line, position) == line.size();
    if (run.hasFailed(slot, position))
        return false;
    const LogParameterSpec& parameter = parameters_[slot];
    // The pattern never begins with white space, so \s+ takes the whole run.
    const size_t start = skipSpace(line, position);
    if (start > position && start < line.size()) {
        switch (parameter.kind) {
        case LogParameterKind::Numerical:
        case LogParameterKind::Handle: {
            size_t end = start;
            if (parameter.kind == LogParameterKind::Numerical
                && (line[end] == '+' || line[end] == '|' || line[end] == '-'))
                ++end;
            const size_t digits = end;
            while (end < line.size() && isDigit(line[end]))
                ++end;
            // Fewer digits would leave a digit where white space or the end must follow.
            if (end > digits && tryEnd(run, slot, start, end))
                return true;
            break;
        }
        case LogParameterKind::String:
            if (line[start] == '"') {
                run.visited.assign(line.size() + 1, false);
                if (matchText(run, slot, start))
                    return true;
            } else {
                size_t end = start;
                while (end < line.size() && !isSpace(line[end]) && line[end] != '"')
                    ++end;
                if (tryEnd(run, slot, start, end))
                    return true;
            }
            break;
        }
    }
    if (!parameter.required) {
        run.captures[slot] = Capture{};
        if (matchFrom(run, slot + 1, position))
            return true;
    }
    run.markFailed(slot, position);
    return false;
}

bool LogCommandScanner::tryEnd(Run& run, size_t slot, size_t start, size_t end) const
{
    run.captures[slot] = Capture{start, end - start};
    if (matchFrom(run, slot + 1, end))
        return true;
    run.captures[slot] = Capture{};
    return false;
}

// A double-quoted text from `start`: the body "(?:\\.|[^"])*" is greedy and
// tries the escape before the plain character, so its possible closing
// quotes come in the order of a depth-first walk that goes on before it
// stops. Each body position is walked once: a second walk would offer only
// ends already tried. An explicit stack keeps the walk off the call stack.
bool LogCommandScanner::matchText(Run& run, size_t slot, size_t start) const
{
    const std::string_view line = run.line;
    std::vector<size_t> pending{start + 1};
    while (!pending.empty()) {
        const size_t at = pending.back();
        pending.pop_back();
        if (at >= line.size() || run.visited[at])
            continue;
        run.visited[at] = true;
        if (line[at] == '"') {
            // The body cannot take a quote: here it stops and the quote closes.
            if (tryEnd(run, slot, start, at + 1))
                return true;
            continue;
        }
        // Plain character last, escape first: the stack pops the escape first.
        pending.push_back(at + 1);
        if (line[at] == '\\' && at + 1 < line.size() && !isLineTerminator(line[at + 1]))
            pending.push_back(at + 2);
    }
    return false;
}

} // namespace kestrix
