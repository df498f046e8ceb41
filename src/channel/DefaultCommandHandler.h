#pragma once
// A table entry that runs a command function on the channel and stores its
// result; with a pattern, the table's check comes first.

#include "channel/CommandHandlerBase.h"
#include "channel/CommandResult.h"
#include "channel/KXCCommandsHandlerArgs.h"

#include <functional>
#include <vector>

namespace kestrix {

class Channel;

using CommandFunction = std::function<CommandResult(Channel&, const std::vector<utility::CommandArg>&,
                                                    utility::ICommandParserLogger&)>;

class DefaultCommandHandler : public utility::CommandHandlerBase<KXCCommandsHandlerArgs> {
public:
    DefaultCommandHandler(std::string name, utility::ArgumentSpec spec, CommandFunction function);
    // The function checks the arguments itself.
    DefaultCommandHandler(std::string name, CommandFunction function);

    bool execute(const utility::ParsedCommand& command, KXCCommandsHandlerArgs& args,
                 utility::ICommandParserLogger& logger) override;

private:
    CommandFunction function_;
};

} // namespace kestrix
