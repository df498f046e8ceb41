#include "channel/RawCommandHandler.h"

#include "channel/Channel.h"
#include "channel/ChannelHost.h"
#include "channel/Transaction.h"
#include "core/ErrorCodes.h"
#include "dp/DpCodec.h"

#include <string>
#include <vector>

namespace kestrix {
namespace {

using utility::CommandArg;

// Appends one argument's element; 0, or the codec's failure.
int appendElement(DP_Context* writer, const CommandArg& arg, std::vector<uint8_t>& bytes)
{
    switch (arg.getKind()) {
    case CommandArg::Integer:
        if (arg.fitsInt32())
            return DP_addElements(writer, DP_INT, arg.toInt32(), DP_MORE);
        return DP_addElements(writer, DP_LLONG, static_cast<long long>(arg.toInt64()), DP_MORE);
    case CommandArg::String:
        return DP_addElements(writer, DP_FIELD_NAME, arg.getText().c_str(), DP_MORE);
    case CommandArg::LongString:
        return DP_addElements(writer, DP_STR, arg.getText().c_str(), DP_MORE);
    case CommandArg::IntegerArray:
        bytes.resize(arg.integerCount());
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(arg.integerAt(i));
        return DP_addElements(writer, DP_BIN, bytes.data(), static_cast<int>(bytes.size()), DP_MORE);
    default:
        return 0;  // references and text arrays add nothing
    }
}

} // namespace

bool RawCommandHandler::execute(const utility::ParsedCommand& command, KXCCommandsHandlerArgs& args,
                                utility::ICommandParserLogger& logger)
{
    const std::vector<CommandArg>& arguments = command.getArguments();
    if (arguments.empty() || arguments[0].getKind() != CommandArg::String) {
        logger.log("invalid argument list for command '__raw'!");
        return false;
    }
    ChannelHost* connection = args.getChannel() ? args.getChannel()->getConnection() : nullptr;
    if (!connection) {
        args.setResult(CommandResult(KX_ERR_NOT_OPENED));
        return true;
    }
    auto transaction = connection->createTransaction(args.getChannel()->getNumber(), arguments[0].getText());
    std::vector<uint8_t> bytes;
    // Without a writer (a name the format refuses) the queue refuses the
    // incomplete message with -100008.
    for (std::size_t i = 1; i < arguments.size() && transaction->getWriter(); ++i) {
        // An element that does not fit (a field name beyond 32 characters, a
        // message beyond its buffer) fails the command: nothing is sent.
        if (appendElement(transaction->getWriter(), arguments[i], bytes) != 0) {
            logger.log("invalid argument for command '__raw' at position " + std::to_string(i + 1) +
                       ", it does not fit into the message!");
            args.setResult(CommandResult(KX_ERR_INVALID_PARAMETER));
            return true;
        }
    }
    connection->finishTransaction(transaction);
    connection->executeTransaction(transaction);
    args.setResult(transaction->getCommandResult());
    return true;
}

} // namespace kestrix
