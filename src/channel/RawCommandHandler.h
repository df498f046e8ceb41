#pragma once
// "__raw": sends a DP message built from the arguments. The first argument,
// a word, names the message; then an integer becomes an INT (or an LLONG
// beyond 32 bits), a word a field name for the value after it, a quoted
// text a STR, an integer array a byte block of the values' low bytes.

#include "channel/CommandHandlerBase.h"
#include "channel/KXCCommandsHandlerArgs.h"

namespace kestrix {

class RawCommandHandler : public utility::CommandHandlerBase<KXCCommandsHandlerArgs> {
public:
    static constexpr const char* kName = "__raw";

    RawCommandHandler() : CommandHandlerBase(kName) {}

    bool execute(const utility::ParsedCommand& command, KXCCommandsHandlerArgs& args,
                 utility::ICommandParserLogger& logger) override;
};

} // namespace kestrix
