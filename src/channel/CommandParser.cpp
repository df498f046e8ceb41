#include "channel/CommandParser.h"

#include <cstring>
#include <string>

namespace kestrix {
namespace utility {

// Fills the exactly sized blocks of array arguments.
class ArgumentBuilder {
public:
    static CommandArg integers(std::size_t count)
    {
        CommandArg arg;
        arg.kind_ = CommandArg::IntegerArray;
        if (count) {
            arg.allocate(1 + count);
            arg.block_[0] = count;
        }
        return arg;
    }
    static void setInteger(CommandArg& arg, std::size_t index, uint64_t value) { arg.block_[1 + index] = value; }

    static CommandArg strings(std::size_t count, std::size_t characters)
    {
        CommandArg arg;
        arg.kind_ = CommandArg::StringArray;
        const std::size_t bytes = count * sizeof(uint64_t) + characters;
        arg.allocate(2 + (bytes + 7) / 8);
        arg.block_[0] = count;
        arg.block_[1] = bytes;
        return arg;
    }
    // Appends at the byte offset, which moves past the element.
    static void putString(CommandArg& arg, std::size_t& offset, std::string_view text)
    {
        char* out = reinterpret_cast<char*>(arg.block_ + 2) + offset;
        const uint64_t n = text.size();
        std::memcpy(out, &n, sizeof n);
        std::memcpy(out + sizeof n, text.data(), text.size());
        offset += sizeof n + text.size();
    }
};

} // namespace utility

namespace {

using utility::ArgumentBuilder;
using utility::CommandArg;
using utility::EmptyLogger;
using utility::ICommandParserLogger;
using utility::ParsedCommand;

constexpr char kQuoteOutside[] = "found \" outside the parameter list!";
constexpr char kEndInString[] = "found end of command in the middle of a string!";
constexpr char kReferenceUsage[] =
    "found a invalid reference token \"!\" usage, use '!referenceString' or '!\"reference String\"'";
constexpr char kSquareInArray[] = "found invalid array begin token \"[\", arrays in arrays are not allowed";
constexpr char kBraceInArray[] = "found invalid array begin token \"{\", arrays in arrays are not allowed";
constexpr char kSquareEndOutside[] = "found array end token \"]\" outside an array";
constexpr char kSquareEndMismatch[] = "found array end token \"]\" mismatch with \"{\"";
constexpr char kBraceEndOutside[] = "found array end token \"}\" outside an array";
constexpr char kBraceEndMismatch[] = "found array end token \"}\" mismatch with \"[\"";
constexpr char kEscapeOutside[] = "found ecape token \"\\\" outside a string and outside an array";
constexpr char kNoClosingToken[] = "mismatch array or string, no closing token found";
constexpr char kChannelNotInteger[] = "invalid integer argument while parsing";
constexpr char kChannelFailed[] = "error while setting channel number, it is not a number";
constexpr char kNoChannel[] = "no channel found in commandstring or call";
constexpr char kIntegerOverflow[] = "invalid integer argument, value: ";
constexpr char kHexOverflow[] = "invalid hex argument, value:";
constexpr char kEmptyArgument[] = "invalid argument for parser";
constexpr char kEmptyLongString[] = "invalid long string argument for parser";
constexpr char kEmptyLongReference[] = "invalid long string reference argument for parser";
constexpr char kEmptyReference[] = "invalid string reference argument for parser";
constexpr char kArrayInArray[] = "found an invalid array token, arrays in arrays are not allowed";
constexpr char kReferenceInArray[] = "found reference token !, this is not allowed in arrays";
constexpr char kEscapeInArray[] = "found ecape token \"\\\" outside a string";
constexpr char kQuoteInElement[] = "found invalid usage of token \" in array";
constexpr char kArrayNoClosingToken[] = "mismatch of array or string, no closing token found";
constexpr char kTypeChange[] = "type change within an array is not allowed";

bool isTerminator(char c) { return c == '\0' || c == '\n' || c == '\r'; }
bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int hexValue(char c)
{
    if (isDecimalDigit(c))
        return c - '0';
    return (c | 0x20) - 'a' + 10;
}

template <bool (*Test)(char)> bool allOf(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (!Test(c))
            return false;
    return true;
}

// ---- Numbers ----

enum class NumberForm { None, Hex, Decimal };

struct Number {
    NumberForm form = NumberForm::None;
    bool ok = false;       // converted within 64 bits
    bool wrapped = false;  // beyond the signed range: the value is its bit pattern
    int64_t value = 0;
};

// Whole-token forms: 0x and hex digits; [-] hex digits and h or H;
// [-] decimal digits. The hexadecimal forms are tried first.
Number readNumber(std::string_view token)
{
    Number number;
    std::string_view digits;
    bool negative = false;
    int base = 16;
    if (token.size() > 2 && token[0] == '0' && token[1] == 'x' && allOf<isHexDigit>(token.substr(2))) {
        digits = token.substr(2);
    } else {
        std::string_view rest = token;
        negative = !rest.empty() && rest[0] == '-';
        if (negative)
            rest.remove_prefix(1);
        if (rest.size() > 1 && (rest.back() == 'h' || rest.back() == 'H') &&
            allOf<isHexDigit>(rest.substr(0, rest.size() - 1))) {
            digits = rest.substr(0, rest.size() - 1);
        } else if (allOf<isDecimalDigit>(rest)) {
            digits = rest;
            base = 10;
        } else {
            return number;
        }
    }
    number.form = base == 16 ? NumberForm::Hex : NumberForm::Decimal;
    uint64_t magnitude = 0;
    for (char c : digits) {
        if (__builtin_mul_overflow(magnitude, static_cast<uint64_t>(base), &magnitude) ||
            __builtin_add_overflow(magnitude, static_cast<uint64_t>(hexValue(c)), &magnitude))
            return number;
    }
    // A non-negative number beyond the signed range keeps its bit pattern;
    // a negative one must lie within the signed range.
    if (negative && magnitude > static_cast<uint64_t>(INT64_MAX) + 1)
        return number;
    number.ok = true;
    number.wrapped = !negative && magnitude > static_cast<uint64_t>(INT64_MAX);
    number.value = static_cast<int64_t>(negative ? 0 - magnitude : magnitude);
    return number;
}

void logOverflow(ICommandParserLogger& logger, NumberForm form, std::string_view token)
{
    std::string text = form == NumberForm::Hex ? kHexOverflow : kIntegerOverflow;
    text.append(token);
    logger.log(text);
}

// A number or a word; false (logged) for a number beyond 64 bits. wrapped:
// the number lies above the signed range and value is its bit pattern.
bool classify(ICommandParserLogger& logger, std::string_view token, bool& isNumber, int64_t& value,
              bool* wrapped = nullptr)
{
    const Number number = readNumber(token);
    isNumber = number.form != NumberForm::None;
    value = number.value;
    if (wrapped)
        *wrapped = number.wrapped;
    if (isNumber && !number.ok) {
        logOverflow(logger, number.form, token);
        return false;
    }
    return true;
}

// ---- Arrays ----

// Walks the elements between the brackets: fn(element, isNumber, value)
// for each, in order. False (logged) at the first fault.
template <class Fn> bool walkArray(ICommandParserLogger& logger, std::string_view content, Fn&& fn)
{
    const std::size_t n = content.size();
    bool first = true;
    bool numbers = true;
    std::size_t i = 0;
    while (i < n) {
        if (content[i] == ' ') {
            ++i;
            continue;
        }
        std::string_view element;
        if (content[i] == '"') {
            std::size_t j = i + 1;
            while (j < n && !(content[j] == '"' && content[j - 1] != '\\'))
                ++j;
            if (j >= n) {
                logger.log(kArrayNoClosingToken);
                return false;
            }
            element = content.substr(i + 1, j - i - 1);
            i = j + 1;
        } else {
            std::size_t j = i;
            for (; j < n && content[j] != ' '; ++j) {
                switch (content[j]) {
                case '[': case ']': case '{': case '}': logger.log(kArrayInArray); return false;
                case '!': logger.log(kReferenceInArray); return false;
                case '\\': logger.log(kEscapeInArray); return false;
                case '"': logger.log(kQuoteInElement); return false;
                default: break;
                }
            }
            element = content.substr(i, j - i);
            i = j;
        }
        bool isNumber = false;
        int64_t value = 0;
        if (!classify(logger, element, isNumber, value))
            return false;
        if (first) {
            numbers = isNumber;
            first = false;
        } else if (isNumber != numbers) {
            logger.log(kTypeChange);
            return false;
        }
        fn(element, isNumber, value);
    }
    return true;
}

std::pair<bool, CommandArg> parseArray(ICommandParserLogger& logger, std::string_view content)
{
    std::size_t count = 0;
    std::size_t characters = 0;
    bool numbers = true;
    const bool ok = walkArray(logger, content, [&](std::string_view element, bool isNumber, int64_t) {
        ++count;
        characters += element.size();
        numbers = isNumber;
    });
    if (!ok)
        return {false, CommandArg()};
    EmptyLogger quiet;  // the first walk has found every fault
    if (numbers) {
        CommandArg arg = ArgumentBuilder::integers(count);
        std::size_t index = 0;
        walkArray(quiet, content, [&](std::string_view, bool, int64_t value) {
            ArgumentBuilder::setInteger(arg, index++, static_cast<uint64_t>(value));
        });
        return {true, std::move(arg)};
    }
    CommandArg arg = ArgumentBuilder::strings(count, characters);
    std::size_t offset = 0;
    walkArray(quiet, content,
              [&](std::string_view element, bool, int64_t) { ArgumentBuilder::putString(arg, offset, element); });
    return {true, std::move(arg)};
}

// ---- Arguments ----

std::pair<bool, CommandArg> parseArgument(ICommandParserLogger& logger, std::string_view token)
{
    const std::size_t n = token.size();
    if (n == 0) {
        logger.log(kEmptyArgument);
        return {false, CommandArg()};
    }
    const char c = token.front();
    const char e = token.back();
    if (c == '"' && e == '"') {
        if (n <= 2) {
            logger.log(kEmptyLongString);
            return {false, CommandArg()};
        }
        return {true, CommandArg(token.substr(1, n - 2), true, false)};
    }
    if (c == '!') {
        if (n >= 2 && token[1] == '"' && e == '"') {
            if (n <= 3) {
                logger.log(kEmptyLongReference);
                return {false, CommandArg()};
            }
            return {true, CommandArg(token.substr(2, n - 3), true, true)};
        }
        if (n == 1) {
            logger.log(kEmptyReference);
            return {false, CommandArg()};
        }
        return {true, CommandArg(token.substr(1), false, true)};
    }
    if ((c == '[' && e == ']') || (c == '{' && e == '}'))
        return parseArray(logger, token.substr(1, n - 2));
    bool isNumber = false;
    int64_t value = 0;
    bool wrapped = false;
    if (!classify(logger, token, isNumber, value, &wrapped))
        return {false, CommandArg()};
    if (isNumber)
        return {true, wrapped ? CommandArg::aboveInt64(static_cast<uint64_t>(value)) : CommandArg(value)};
    return {true, CommandArg(token, false, false)};
}

// ---- Statements ----

enum class TokenState { Between, Word, SquareArray, BraceArray, String };

// Walks the tokens of a statement: fn(token) -> bool for each, in order.
// False at the first fault (logged by the walk or by fn).
template <class Fn> bool walkTokens(ICommandParserLogger& logger, std::string_view text, Fn&& fn)
{
    TokenState state = TokenState::Between;
    std::size_t start = 0;
    std::size_t last = 0;
    auto fail = [&](const char* message) {
        logger.log(message);
        return false;
    };
    auto finish = [&]() {
        state = TokenState::Between;
        return fn(text.substr(start, last - start + 1));
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (state) {
        case TokenState::Between:
            start = last = i;
            switch (c) {
            case ' ': break;
            case '"': state = TokenState::String; break;
            case '[': state = TokenState::SquareArray; break;
            case '{': state = TokenState::BraceArray; break;
            case ']': return fail(kSquareEndOutside);
            case '}': return fail(kBraceEndOutside);
            case '\\': return fail(kEscapeOutside);
            default: state = TokenState::Word; break;
            }
            break;
        case TokenState::Word:
            switch (c) {
            case ' ':
                if (!finish())
                    return false;
                break;
            case '"':
                if (text[start] == '!' && i == start + 1)
                    state = TokenState::String;
                last = i;
                break;
            case '!': return fail(kReferenceUsage);
            case '[': return fail(kSquareInArray);
            case '{': return fail(kBraceInArray);
            case ']': case '}': break;  // taken, but the word does not grow
            case '\\': return fail(kEscapeOutside);
            default: last = i; break;
            }
            break;
        case TokenState::SquareArray:
        case TokenState::BraceArray: {
            const bool square = state == TokenState::SquareArray;
            last = i;
            switch (c) {
            case '[': return fail(kSquareInArray);
            case '{': return fail(kBraceInArray);
            case ']':
                if (!square)
                    return fail(kSquareEndMismatch);
                if (!finish())
                    return false;
                break;
            case '}':
                if (square)
                    return fail(kBraceEndMismatch);
                if (!finish())
                    return false;
                break;
            default: break;
            }
            break;
        }
        case TokenState::String:
            last = i;
            if (c == '"' && text[i - 1] != '\\' && !finish())
                return false;
            break;
        }
    }
    switch (state) {
    case TokenState::Between: return true;
    case TokenState::Word: return finish();
    default: return fail(kNoClosingToken);
    }
}

std::string lowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    return out;
}

bool readChannel(ICommandParserLogger& logger, std::string_view token, uint32_t& channel)
{
    const Number number = readNumber(token);
    bool ok = number.form != NumberForm::None;
    if (!ok)
        logger.log(kChannelNotInteger);
    else if (!number.ok || number.wrapped || number.value < INT32_MIN || number.value > INT32_MAX) {
        logOverflow(logger, number.form, token);
        ok = false;
    }
    if (!ok) {
        logger.log(kChannelFailed);
        return false;
    }
    channel = static_cast<uint32_t>(static_cast<int32_t>(number.value));
    return true;
}

std::pair<bool, ParsedCommand> parseStatement(ICommandParserLogger& logger, std::string_view text, uint32_t channel)
{
    // Count first, so that the argument list is allocated once and exactly.
    std::size_t tokens = 0;
    if (!walkTokens(logger, text, [&](std::string_view) { return ++tokens, true; }))
        return {false, ParsedCommand(channel)};
    ParsedCommand command(channel);
    if (tokens > 1)
        command.getArguments().reserve(tokens - 1);
    std::size_t index = 0;
    const bool ok = walkTokens(logger, text, [&](std::string_view token) {
        if (index++ == 0) {
            command.setName(lowerAscii(token));
            return true;
        }
        if (command.getChannel() == ParsedCommand::kNoChannel) {
            uint32_t number = 0;
            if (!readChannel(logger, token, number))
                return false;
            command.setChannel(number);
            return true;
        }
        auto arg = parseArgument(logger, token);
        if (!arg.first)
            return false;
        command.getArguments().push_back(std::move(arg.second));
        return true;
    });
    if (!ok)
        return {false, ParsedCommand(channel)};
    if (command.getChannel() == ParsedCommand::kNoChannel) {
        logger.log(kNoChannel);
        return {false, ParsedCommand(channel)};
    }
    return {true, std::move(command)};
}

// The inclusive range [first, last] of text as a view; empty when first is
// beyond last or the text.
std::string_view rangeOf(std::string_view text, std::size_t first, std::size_t last)
{
    if (first >= text.size() || last < first)
        return {};
    if (last >= text.size())
        last = text.size() - 1;
    return text.substr(first, last - first + 1);
}

// ---- Lines ----

enum class CutState { Outside, Statement, String };

template <class Fn>
bool walkStatements(ICommandParserLogger& logger, const char* text, std::size_t maxLength, Fn&& fn)
{
    CutState state = CutState::Outside;
    std::size_t start = 0;
    std::size_t i = 0;
    if (!text)
        return true;
    for (; i < maxLength && !isTerminator(text[i]); ++i) {
        const char c = text[i];
        switch (state) {
        case CutState::Outside:
            if (c == ' ' || c == ';')
                break;
            if (c == '"') {
                logger.log(kQuoteOutside);
                return false;
            }
            start = i;
            state = CutState::Statement;
            break;
        case CutState::Statement:
            if (c == ';') {
                fn(StatementRange(start, i - 1));
                state = CutState::Outside;
            } else if (c == '"') {
                state = CutState::String;
            }
            break;
        case CutState::String:
            if (c == '"' && text[i - 1] != '\\')
                state = CutState::Statement;
            break;
        }
    }
    if (state == CutState::String && i < maxLength) {
        logger.log(kEndInString);
        return false;
    }
    if (state != CutState::Outside)
        fn(StatementRange(start, i - 1));
    return true;
}

} // namespace

std::pair<bool, StatementList> splitCommandLine(ICommandParserLogger& logger, const char* text, std::size_t maxLength)
{
    std::size_t count = 0;
    if (!walkStatements(logger, text, maxLength, [&](StatementRange) { ++count; }))
        return {false, StatementList()};
    StatementList statements;
    statements.reserve(count);
    EmptyLogger quiet;
    walkStatements(quiet, text, maxLength, [&](StatementRange range) { statements.push_back(range); });
    return {true, std::move(statements)};
}

StatementSummary summarizeCommandLine(ICommandParserLogger& logger, const char* text, std::size_t maxLength)
{
    StatementSummary summary;
    summary.ok = walkStatements(logger, text, maxLength, [&](StatementRange range) {
        if (summary.count++ == 0)
            summary.first = range;
        summary.lastEnd = range.second;
    });
    return summary;
}

std::pair<bool, ParsedCommand> parseCommandLine(ICommandParserLogger& logger, std::string_view text, std::size_t first,
                                                std::size_t last, uint32_t channel)
{
    return parseStatement(logger, rangeOf(text, first, last), channel);
}

std::pair<bool, ParsedCommand> parseCommandLine(ICommandParserLogger& logger, std::string_view text, uint32_t channel)
{
    return parseStatement(logger, text, channel);
}

std::pair<bool, CommandArg> parseCommandArg(ICommandParserLogger& logger, std::string_view text, std::size_t first,
                                            std::size_t last)
{
    return parseArgument(logger, rangeOf(text, first, last));
}

std::pair<bool, CommandArg> parseCommandArg(ICommandParserLogger& logger, std::string_view text)
{
    return parseArgument(logger, text);
}

} // namespace kestrix
