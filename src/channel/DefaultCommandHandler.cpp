#include "channel/DefaultCommandHandler.h"

#include "core/ErrorCodes.h"

namespace kestrix {

DefaultCommandHandler::DefaultCommandHandler(std::string name, utility::ArgumentSpec spec, CommandFunction function)
    : CommandHandlerBase(std::move(name), std::move(spec)), function_(std::move(function))
{
}

DefaultCommandHandler::DefaultCommandHandler(std::string name, CommandFunction function)
    : CommandHandlerBase(std::move(name)), function_(std::move(function))
{
}

bool DefaultCommandHandler::execute(const utility::ParsedCommand& command, KXCCommandsHandlerArgs& args,
                                    utility::ICommandParserLogger& logger)
{
    if (getSpec() && !command.matches(*getSpec())) {
        args.setResult(CommandResult(KX_ERR_UNKNOWN_COMMAND));
        logger.log("invalid parameter list for command '" + getName() + "'!");
        return true;
    }
    args.setResult(function_(*args.getChannel(), command.getArguments(), logger));
    return true;
}

} // namespace kestrix
