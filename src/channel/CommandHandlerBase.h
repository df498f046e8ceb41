#pragma once
// One entry of a command table: its name, its argument pattern (when
// the table checks the arguments) and what it does with a parsed statement.

#include "channel/ICommandParserLogger.h"
#include "channel/ParsedCommand.h"

#include <optional>
#include <string>
#include <utility>

namespace kestrix::utility {

template <class Args> class CommandHandlerBase {
public:
    // Without a pattern every argument list reaches the entry.
    explicit CommandHandlerBase(std::string name, std::optional<ArgumentSpec> spec = std::nullopt)
        : name_(std::move(name)), spec_(std::move(spec))
    {
    }
    virtual ~CommandHandlerBase() = default;
    CommandHandlerBase(const CommandHandlerBase&) = delete;
    CommandHandlerBase& operator=(const CommandHandlerBase&) = delete;

    // True when the entry stored a result in args (success or failure);
    // false when it refused the statement without storing one.
    virtual bool execute(const ParsedCommand& command, Args& args, ICommandParserLogger& logger) = 0;

    const std::string& getName() const { return name_; }
    const std::optional<ArgumentSpec>& getSpec() const { return spec_; }

private:
    std::string name_;
    std::optional<ArgumentSpec> spec_;
};

} // namespace kestrix::utility
