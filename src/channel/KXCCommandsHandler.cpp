#include "channel/KXCCommandsHandler.h"

#include "channel/CommandParser.h"
#include "channel/CommandReference.h"
#include "channel/DefaultCommandHandler.h"
#include "channel/RawCommandHandler.h"
#include "core/ErrorCodes.h"

namespace kestrix {
namespace {

std::unique_ptr<CommandHandler> makeHandler(const CommandRow& row)
{
    if (!row.function)
        return std::make_unique<RawCommandHandler>();
    if (row.specCount == CommandRow::kOwnForms)
        return std::make_unique<DefaultCommandHandler>(row.name, row.function, row.widths);
    return std::make_unique<DefaultCommandHandler>(
        row.name, utility::ArgumentSpec(row.spec.begin(), row.spec.begin() + row.specCount), row.function,
        row.widths);
}

void refuse(KXCCommandsHandlerArgs& args) { args.setResult(CommandResult(KX_ERR_UNKNOWN_COMMAND)); }

} // namespace

KXCCommandsHandler& KXCCommandsHandler::getInstance()
{
    static KXCCommandsHandler table(commandReference());
    return table;
}

KXCCommandsHandler::KXCCommandsHandler(std::span<const CommandRow> rows)
{
    handlers_.reserve(rows.size());
    for (const CommandRow& row : rows)
        registerHandler(makeHandler(row));
}

void KXCCommandsHandler::registerHandler(std::unique_ptr<CommandHandler> handler)
{
    if (!handler)
        return;
    const std::string& name = handler->getName();
    if (handlers_.count(name)) {
        registrationError_ =
            "A commandhandler for the command '" + name + "' is already registered and cannot registered twice!";
        return;
    }
    handlers_.emplace(name, std::move(handler));
}

void KXCCommandsHandler::executeCommandLine(const char* line, KXCCommandsHandlerArgs& args,
                                            utility::ICommandParserLogger& logger) const
{
    if (!line)
        line = "";
    // A line of one statement, the usual one, needs no list of them.
    const StatementSummary summary = summarizeCommandLine(logger, line, kNoLengthLimit);
    if (!summary.ok) {
        refuse(args);
        return;
    }
    if (summary.count == 0) {
        logger.log("The commandstring given does not contain a command! ('" + std::string(line) + "')");
        refuse(args);
        return;
    }
    const std::string_view text(line, summary.lastEnd + 1);
    if (summary.count == 1) {
        executeStatement(text, summary.first, args, logger);
        return;
    }
    utility::EmptyLogger quiet;
    for (const StatementRange& range : splitCommandLine(quiet, line, kNoLengthLimit).second)
        if (!executeStatement(text, range, args, logger))
            return;
}

bool KXCCommandsHandler::executeStatement(std::string_view text, StatementRange range, KXCCommandsHandlerArgs& args,
                                          utility::ICommandParserLogger& logger) const
{
    auto [parsed, command] = parseCommandLine(logger, text, range.first, range.second, kChannelFromCall);
    if (!parsed) {
        refuse(args);
        return false;
    }
    if (!registrationError_.empty()) {
        logger.log(registrationError_);
        refuse(args);
        return false;
    }
    const auto entry = handlers_.find(command.getName());
    if (entry == handlers_.end()) {
        logger.log("Unknown command '" + command.getName() + "'");
        refuse(args);
        return false;
    }
    if (!entry->second->execute(command, args, logger)) {
        refuse(args);
        return false;
    }
    return args.getResultCode() >= 0;
}

} // namespace kestrix
