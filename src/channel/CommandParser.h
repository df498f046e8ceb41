#pragma once
// The parser of the device command language. A line holds statements
// separated by ";" outside double quotes, and ends at its first NUL, line
// feed or carriage return. A statement is a command name and arguments:
// integers (decimal, 0x1F, 1Fh, -1Fh), words, "quoted texts", !references
// and arrays in [ ] or { }.
//
// Every operation reports its failure text to the logger it is given and
// answers only a flag with the result, which is empty on failure. Nothing
// recurses, and a line is read twice at most: once to size what the parse
// builds, once to build it.

#include "channel/CommandArg.h"
#include "channel/ICommandParserLogger.h"
#include "channel/ParsedCommand.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrix {

// First and last character of one statement, both inclusive.
using StatementRange = std::pair<std::size_t, std::size_t>;
using StatementList = std::vector<StatementRange>;

// No limit for splitCommandLine: only a terminator ends the line.
inline constexpr std::size_t kNoLengthLimit = static_cast<std::size_t>(-1);
// parseCommandLine: the statement's channel comes from the call, so no
// token of the text is taken as its channel.
inline constexpr uint32_t kChannelFromCall = 0xFFFFFFFEu;

// Cuts text into statements; the scan also stops after maxLength characters,
// which ends an open statement or string without a message. Blanks and ";"
// between statements are skipped; statements keep their trailing blanks.
std::pair<bool, StatementList> splitCommandLine(utility::ICommandParserLogger& logger, const char* text,
                                                std::size_t maxLength);
inline std::pair<bool, StatementList> splitCommandLine(utility::ICommandParserLogger& logger, std::string_view text)
{
    return splitCommandLine(logger, text.data(), text.size());
}

// What splitCommandLine finds, without the list: whether the line cuts
// cleanly (the logger has the messages when not), how many statements it
// holds, the first of them and the last character of the last one.
struct StatementSummary {
    bool ok = false;
    std::size_t count = 0;
    StatementRange first{0, 0};
    std::size_t lastEnd = 0;
};
StatementSummary summarizeCommandLine(utility::ICommandParserLogger& logger, const char* text, std::size_t maxLength);

// Parses the statement text[first..last]. With channel -1 the token after
// the name is the statement's channel number; any other value is the
// statement's channel. A range beyond the text is cut to the text.
std::pair<bool, utility::ParsedCommand> parseCommandLine(utility::ICommandParserLogger& logger, std::string_view text,
                                                         std::size_t first, std::size_t last, uint32_t channel);
std::pair<bool, utility::ParsedCommand> parseCommandLine(utility::ICommandParserLogger& logger, std::string_view text,
                                                         uint32_t channel = utility::ParsedCommand::kNoChannel);

// Parses the one argument text[first..last].
std::pair<bool, utility::CommandArg> parseCommandArg(utility::ICommandParserLogger& logger, std::string_view text,
                                                     std::size_t first, std::size_t last);
std::pair<bool, utility::CommandArg> parseCommandArg(utility::ICommandParserLogger& logger, std::string_view text);

} // namespace kestrix
