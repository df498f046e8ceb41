#include "channel/DefaultCommandHandler.h"

#include "core/ErrorCodes.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace kestrix {

namespace {

bool isWide(uint32_t positions, std::size_t index)
{
    return (positions >> std::min<std::size_t>(index, 31)) & 1u;
}

bool fits32Bits(int64_t value)
{
    return value >= INT32_MIN && value <= int64_t{UINT32_MAX};
}

void logOutOfRange(const std::string& command, const std::string& parameter, const std::string& value,
                   utility::ICommandParserLogger& logger)
{
    logger.log(command + " parameter " + parameter + " has to be in range [-2147483648;4294967295] but is " + value);
}

} // namespace

bool integerFits32Bits(const std::string& command, const std::string& parameter, const utility::CommandArg& arg,
                       utility::ICommandParserLogger& logger)
{
    if (arg.getKind() != utility::CommandArg::Integer || arg.fits32Bits())
        return true;
    const std::string value = arg.isAboveInt64() ? std::to_string(arg.toUInt64()) : std::to_string(arg.toInt64());
    logOutOfRange(command, parameter, value, logger);
    return false;
}

int32_t checkIntegerWidths(const std::string& command, const std::vector<utility::CommandArg>& arguments,
                           ArgumentWidths widths, utility::ICommandParserLogger& logger)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const utility::CommandArg& arg = arguments[i];
        const std::string position = std::to_string(i + 1);
        if (!isWide(widths.integers, i) && !integerFits32Bits(command, position, arg, logger))
            return KX_ERR_INVALID_PARAMETER;
        if (arg.getKind() != utility::CommandArg::IntegerArray || isWide(widths.arrays, i))
            continue;
        for (std::size_t k = 0; k < arg.integerCount(); ++k) {
            const auto element = static_cast<int64_t>(arg.integerAt(k));
            if (!fits32Bits(element)) {
                logOutOfRange(command, position + " element " + std::to_string(k + 1), std::to_string(element),
                              logger);
                return KX_ERR_INVALID_PARAMETER;
            }
        }
    }
    return KX_OK;
}

DefaultCommandHandler::DefaultCommandHandler(std::string name, utility::ArgumentSpec spec, CommandFunction function,
                                             ArgumentWidths widths)
    : CommandHandlerBase(std::move(name), std::move(spec)), function_(std::move(function)), widths_(widths)
{
}

DefaultCommandHandler::DefaultCommandHandler(std::string name, CommandFunction function, ArgumentWidths widths)
    : CommandHandlerBase(std::move(name)), function_(std::move(function)), widths_(widths)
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
    if (const int32_t refused = checkIntegerWidths(getName(), command.getArguments(), widths_, logger)) {
        args.setResult(CommandResult(refused));
        return true;
    }
    args.setResult(function_(*args.getChannel(), command.getArguments(), logger));
    return true;
}

} // namespace kestrix
