#pragma once
// One device log command ("create", "assign", "config", "start", "stop",
// "write", "close"): its keyword, its parameters, the matcher of its
// expression and its action, which works on the parser's log files.

#include <string>
#include <string_view>
#include <vector>

#include "device/LogCommandScanner.h"

namespace kestrix {

class Channel;
class LogParser;

// One parameter of a command: a kind with its fixed pattern, required or not.
class LogParameterBase {
public:
    LogParameterBase(LogParameterKind kind, bool required) : spec_{kind, required} {}
    virtual ~LogParameterBase() = default;
    const LogParameterSpec& spec() const { return spec_; }

private:
    LogParameterSpec spec_;
};

// A device log id: decimal digits.
class LogParameterHandle : public LogParameterBase {
public:
    explicit LogParameterHandle(bool required) : LogParameterBase(LogParameterKind::Handle, required) {}
};

// A number: decimal digits after an optional "+", "|" or "-".
class LogParameterNumerical : public LogParameterBase {
public:
    explicit LogParameterNumerical(bool required) : LogParameterBase(LogParameterKind::Numerical, required) {}
};

// A text: a run without white space and quotes, or a double-quoted text.
class LogParameterString : public LogParameterBase {
public:
    explicit LogParameterString(bool required) : LogParameterBase(LogParameterKind::String, required) {}
};

class LogCommand {
public:
    using Arguments = std::vector<std::string>;
    using Action = void (LogParser::*)(Channel& sender, const Arguments& arguments);

    LogCommand(LogParser& parser, std::string keyword, Action action,
               std::vector<LogParameterSpec> parameters);
    virtual ~LogCommand() = default;
    LogCommand(const LogCommand&) = delete;
    LogCommand& operator=(const LogCommand&) = delete;

    // False when the line does not begin with the keyword (letter case
    // counts). Otherwise the command takes the line: status 10 when the
    // whole line does not match, else the arguments are rebuilt (unquoted,
    // empty ones dropped) and the action runs.
    bool tryExecute(Channel& sender, std::string_view line);

    const std::string& keyword() const { return keyword_; }
    const LogCommandScanner& scanner() const { return scanner_; }

    // The captured texts of a match as arguments: trimmed, one quote off
    // each end, trimmed again; empty ones left out. `all` receives every
    // group's rebuilt text, empty ones too.
    static Arguments rebuildArguments(std::string_view line, const LogCommandScanner::Captures& captures,
                                      size_t groups, std::vector<std::string>* all = nullptr);

private:
    LogParser& parser_;
    std::string keyword_;
    Action action_;
    std::vector<LogParameterSpec> parameters_;
    LogCommandScanner scanner_;
};

// The seven commands in the order a line is offered to them.
struct LogCommandRow {
    const char* keyword;
    LogCommand::Action action;
    std::vector<LogParameterSpec> parameters;
};
const std::vector<LogCommandRow>& logCommandTable();

} // namespace kestrix
