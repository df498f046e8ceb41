#pragma once
// The command table of the device command language: it cuts a command line
// into statements, parses each, looks its name up and runs the entry on the
// channel; the outcome is that of the last statement run.

#include "channel/CommandHandlerBase.h"
#include "channel/CommandResult.h"
#include "channel/DefaultCommandHandler.h"
#include "channel/KXCCommandsHandlerArgs.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kestrix {

class Channel;

using CommandHandler = utility::CommandHandlerBase<KXCCommandsHandlerArgs>;

// One row of a command table: the name, the argument pattern, the command
// function and the positions of its 64-bit integers. A pattern count of -1
// leaves the forms to the function; a row without a function is "__raw".
struct CommandRow {
    using Function = CommandResult (*)(Channel&, const std::vector<utility::CommandArg>&,
                                       utility::ICommandParserLogger&);
    static constexpr int8_t kOwnForms = -1;

    const char* name;
    int8_t specCount;
    std::array<int8_t, 6> spec;
    Function function;
    ArgumentWidths widths = {};
};

class KXCCommandsHandler {
public:
    // The process-wide table, built by the first call.
    static KXCCommandsHandler& getInstance();

    // A table of the given rows, in order (the process-wide one has the rows
    // of the command reference). Tests build their own tables with it.
    explicit KXCCommandsHandler(std::span<const CommandRow> rows);
    KXCCommandsHandler(const KXCCommandsHandler&) = delete;
    KXCCommandsHandler& operator=(const KXCCommandsHandler&) = delete;

    // Runs the line on the channel of args: the result code of args and the
    // channel's last answer are those of the last statement run. Every
    // message goes to the logger.
    void executeCommandLine(const char* line, KXCCommandsHandlerArgs& args,
                            utility::ICommandParserLogger& logger) const;

    // Takes the handler; a name registered before keeps its first handler
    // and sets the registration error, which fails every line afterwards.
    void registerHandler(std::unique_ptr<CommandHandler> handler);
    const std::string& getRegistrationError() const { return registrationError_; }
    std::size_t size() const { return handlers_.size(); }

private:
    // Runs text[range]; false when the line stops there (refused, or a
    // negative result).
    bool executeStatement(std::string_view text, std::pair<std::size_t, std::size_t> range,
                          KXCCommandsHandlerArgs& args, utility::ICommandParserLogger& logger) const;

    std::unordered_map<std::string, std::unique_ptr<CommandHandler>> handlers_;
    std::string registrationError_;
};

} // namespace kestrix
