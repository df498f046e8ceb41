#pragma once
// A table entry that runs a command function on the channel and stores its
// result; with a pattern, the table's check comes first, then the check that
// every integer fits the width of its parameter.

#include "channel/CommandHandlerBase.h"
#include "channel/CommandResult.h"
#include "channel/KXCCommandsHandlerArgs.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kestrix {

class Channel;

// The argument positions of an entry whose integers (integers) or whose
// integer arrays' elements (arrays) are 64-bit values, as bits; bit 31
// stands for position 31 and every later one. Every other integer argument
// is a 32-bit parameter, signed or unsigned.
struct ArgumentWidths {
    uint32_t integers = 0;
    uint32_t arrays = 0;
};

// Whether a 32-bit parameter takes the argument whole: -2^31 to 2^32 - 1.
// Otherwise logs "<command> parameter <parameter> has to be in range
// [-2147483648;4294967295] but is <value>" and answers false.
bool integerFits32Bits(const std::string& command, const std::string& parameter, const utility::CommandArg& arg,
                       utility::ICommandParserLogger& logger);

// 0 when every integer of the arguments fits its parameter (positions
// counted from 1 in the text); otherwise the text of the first that does
// not is logged and the answer is -100008.
int32_t checkIntegerWidths(const std::string& command, const std::vector<utility::CommandArg>& arguments,
                           ArgumentWidths widths, utility::ICommandParserLogger& logger);

using CommandFunction = std::function<CommandResult(Channel&, const std::vector<utility::CommandArg>&,
                                                    utility::ICommandParserLogger&)>;

class DefaultCommandHandler : public utility::CommandHandlerBase<KXCCommandsHandlerArgs> {
public:
    DefaultCommandHandler(std::string name, utility::ArgumentSpec spec, CommandFunction function,
                          ArgumentWidths widths = {});
    // The function checks the forms of the arguments itself.
    DefaultCommandHandler(std::string name, CommandFunction function, ArgumentWidths widths = {});

    bool execute(const utility::ParsedCommand& command, KXCCommandsHandlerArgs& args,
                 utility::ICommandParserLogger& logger) override;

private:
    CommandFunction function_;
    ArgumentWidths widths_;
};

} // namespace kestrix
