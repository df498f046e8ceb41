// The command-line cutter, the statement parser and the argument parser:
// tables of lines and what they parse into, or the texts they fail with.

#include "CollectingLogger.h"
#include "channel/CommandParser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kxtest {
namespace {

using kestrix::utility::CommandArg;
using kestrix::utility::ParsedCommand;
using Texts = std::vector<std::string>;

CommandArg I(int64_t v) { return CommandArg(v); }
CommandArg W(const std::string& t) { return CommandArg(t, false, false); }
CommandArg LS(const std::string& t) { return CommandArg(t, true, false); }
CommandArg SR(const std::string& t) { return CommandArg(t, false, true); }
CommandArg LSR(const std::string& t) { return CommandArg(t, true, true); }
CommandArg IA(const std::vector<uint64_t>& v) { return CommandArg(v); }
CommandArg SA(const std::vector<std::string>& v) { return CommandArg(v); }

// ---- Cutting lines into statements ----

struct SplitCase {
    std::string line;
    std::size_t maxLength;
    Texts statements;  // the text of each statement
    Texts messages;    // empty: the cut succeeds
};

constexpr std::size_t kAll = kestrix::kNoLengthLimit;

const SplitCase kSplitCases[] = {
    {"start; stop", kAll, {"start", "stop"}, {}},
    {"start\nstop", kAll, {"start"}, {}},
    {"start\rstop", kAll, {"start"}, {}},
    {std::string("start\0stop", 10), kAll, {"start"}, {}},
    {"  ; ;;  ", kAll, {}, {}},
    {"", kAll, {}, {}},
    {"start ; stop ", kAll, {"start ", "stop "}, {}},
    {"log \"a;b\"", kAll, {"log \"a;b\""}, {}},
    {"log \"a\\\";b\";x", kAll, {"log \"a\\\";b\"", "x"}, {}},
    {"\"start\"", kAll, {}, {"found \" outside the parameter list!"}},
    {"start; \"x\"", kAll, {}, {"found \" outside the parameter list!"}},
    {"log \"ab", kAll, {}, {"found end of command in the middle of a string!"}},
    {"log \"ab\ncd\"", kAll, {}, {"found end of command in the middle of a string!"}},
    {"start stop", 5, {"start"}, {}},
    {"log \"abc\"", 6, {"log \"a"}, {}},
};

TEST(CommandLineCutter, CutsLinesIntoStatements)
{
    for (const SplitCase& c : kSplitCases) {
        SCOPED_TRACE(c.line);
        CollectingLogger logger;
        const auto result = kestrix::splitCommandLine(logger, c.line.data(), std::min(c.maxLength, c.line.size() + 1));
        EXPECT_EQ(result.first, c.messages.empty());
        EXPECT_EQ(logger.messages, c.messages);
        Texts got;
        for (const auto& range : result.second)
            got.push_back(c.line.substr(range.first, range.second - range.first + 1));
        EXPECT_EQ(got, c.statements);
    }
}

// The summary that runs a line of one statement without the list: the
// same cut, the same messages.
TEST(CommandLineCutter, SummarizesLinesAsTheyAreCut)
{
    for (const SplitCase& c : kSplitCases) {
        SCOPED_TRACE(c.line);
        const std::size_t length = std::min(c.maxLength, c.line.size() + 1);
        CollectingLogger cutLogger;
        const auto cut = kestrix::splitCommandLine(cutLogger, c.line.data(), length);
        CollectingLogger logger;
        const kestrix::StatementSummary summary = kestrix::summarizeCommandLine(logger, c.line.data(), length);
        EXPECT_EQ(summary.ok, cut.first);
        EXPECT_EQ(logger.messages, c.messages);
        if (!summary.ok)
            continue;
        ASSERT_EQ(summary.count, cut.second.size());
        if (!cut.second.empty()) {
            EXPECT_EQ(summary.first, cut.second.front());
            EXPECT_EQ(summary.lastEnd, cut.second.back().second);
        }
    }
}

TEST(CommandLineCutter, ReadsATerminatedTextWithoutALimit)
{
    CollectingLogger logger;
    const auto result = kestrix::splitCommandLine(logger, "reset;status", kAll);
    ASSERT_TRUE(result.first);
    ASSERT_EQ(result.second.size(), 2u);
    EXPECT_EQ(result.second[1], kestrix::StatementRange(6, 11));
}

// ---- Parsing statements ----

struct ParseCase {
    std::string text;
    std::string name;
    std::vector<CommandArg> arguments;
    Texts messages;  // empty: the parse succeeds
};

const Texts kOk;

std::vector<ParseCase> parseCases()
{
    return {
        {"setsig 3 0x1F", "setsig", {I(3), I(31)}, kOk},
        {"SetSig 3 1fH", "setsig", {I(3), I(31)}, kOk},
        {"x -1Fh 0xab -5 007", "x", {I(-31), I(0xAB), I(-5), I(7)}, kOk},
        {"x 0X1F 0x -0x1 h -h 1fx", "x", {W("0X1F"), W("0x"), W("-0x1"), W("h"), W("-h"), W("1fx")}, kOk},
        {"x each", "x", {I(0xEAC)}, kOk},
        {"x 18446744073709551615 0xFFFFFFFFFFFFFFFF", "x", {I(-1), I(-1)}, kOk},
        {"x -9223372036854775808 -8000000000000000h", "x", {I(INT64_MIN), I(INT64_MIN)}, kOk},
        {"x 99999999999999999999", "", {}, {"invalid integer argument, value: 99999999999999999999"}},
        {"x 0x10000000000000000", "", {}, {"invalid hex argument, value:0x10000000000000000"}},
        // Negative numbers below the signed range fail instead of wrapping.
        {"x -9223372036854775809", "", {}, {"invalid integer argument, value: -9223372036854775809"}},
        {"x -18446744073709551615", "", {}, {"invalid integer argument, value: -18446744073709551615"}},
        {"x -8000000000000001h", "", {}, {"invalid hex argument, value:-8000000000000001h"}},
        {"x +5 Master FILL", "x", {W("+5"), W("Master"), W("FILL")}, kOk},
        {"log \"Hello World\"", "log", {LS("Hello World")}, kOk},
        {"x \"a\\\"b\"", "x", {LS("a\\\"b")}, kOk},
        {"x \"a\"b", "x", {LS("a"), W("b")}, kOk},
        {"x !abc !\"my ref\"", "x", {SR("abc"), LSR("my ref")}, kOk},
        {"x abc] ab]c", "x", {W("abc"), W("ab]c")}, kOk},
        {"start\t1", "start\t1", {}, kOk},
        {"x [1 2 3] [] {} [  ]", "x", {IA({1, 2, 3}), IA({}), IA({}), IA({})}, kOk},
        {"x {1,2} [a \"b c\" d]", "x", {SA({"1,2"}), SA({"a", "b c", "d"})}, kOk},
        {"x [\"7\" 8] [-1 0x10 fh]", "x", {IA({7, 8}), IA({UINT64_MAX, 16, 15})}, kOk},
        {"x [\"a\\\"b\"]", "x", {SA({"a\\\"b"})}, kOk},
        {"x [1 abc]", "", {}, {"type change within an array is not allowed"}},
        {"x [abc 1]", "", {}, {"type change within an array is not allowed"}},
        {"x [1 99999999999999999999]", "", {}, {"invalid integer argument, value: 99999999999999999999"}},
        {"x [a!]", "", {}, {"found reference token !, this is not allowed in arrays"}},
        {"x [a\\b]", "", {}, {"found ecape token \"\\\" outside a string"}},
        {"x [a\"b]", "", {}, {"found invalid usage of token \" in array"}},
        {"x [\"ab]", "", {}, {"mismatch of array or string, no closing token found"}},
        {"x \"\"", "", {}, {"invalid long string argument for parser"}},
        {"x !", "", {}, {"invalid string reference argument for parser"}},
        {"x !\"\"", "", {}, {"invalid long string reference argument for parser"}},
        // The cells of the tokenizer table.
        {"x a!b", "", {}, {"found a invalid reference token \"!\" usage, use '!referenceString' or '!\"reference String\"'"}},
        {"x a[", "", {}, {"found invalid array begin token \"[\", arrays in arrays are not allowed"}},
        {"x [[", "", {}, {"found invalid array begin token \"[\", arrays in arrays are not allowed"}},
        {"x a{", "", {}, {"found invalid array begin token \"{\", arrays in arrays are not allowed"}},
        {"x {{", "", {}, {"found invalid array begin token \"{\", arrays in arrays are not allowed"}},
        {"x ]", "", {}, {"found array end token \"]\" outside an array"}},
        {"x }", "", {}, {"found array end token \"}\" outside an array"}},
        {"x {1]", "", {}, {"found array end token \"]\" mismatch with \"{\""}},
        {"x [1}", "", {}, {"found array end token \"}\" mismatch with \"[\""}},
        {"x \\", "", {}, {"found ecape token \"\\\" outside a string and outside an array"}},
        {"x a\\", "", {}, {"found ecape token \"\\\" outside a string and outside an array"}},
        {"x [1 2", "", {}, {"mismatch array or string, no closing token found"}},
        {"x \"ab", "", {}, {"mismatch array or string, no closing token found"}},
        {"x !\"ab", "", {}, {"mismatch array or string, no closing token found"}},
        // Only the name is lower-cased; the rest of the statement keeps its case.
        {"VERSION", "version", {}, kOk},
        {"", "", {}, kOk},
    };
}

void expectParsed(const ParseCase& c, const std::pair<bool, ParsedCommand>& result, const CollectingLogger& logger)
{
    EXPECT_EQ(result.first, c.messages.empty());
    EXPECT_EQ(logger.messages, c.messages);
    EXPECT_EQ(result.second.getName(), c.name);
    ASSERT_EQ(result.second.getArgumentCount(), c.arguments.size());
    for (std::size_t i = 0; i < c.arguments.size(); ++i) {
        EXPECT_EQ(result.second.getArguments()[i].getKind(), c.arguments[i].getKind()) << "argument " << i;
        EXPECT_EQ(result.second.getArguments()[i].toString(), c.arguments[i].toString()) << "argument " << i;
        EXPECT_EQ(result.second.getArguments()[i], c.arguments[i]) << "argument " << i;
    }
}

TEST(CommandLineParser, ParsesStatementsWithTheChannelFromTheCall)
{
    for (const ParseCase& c : parseCases()) {
        SCOPED_TRACE(c.text);
        CollectingLogger logger;
        const auto result = kestrix::parseCommandLine(logger, c.text, kestrix::kChannelFromCall);
        expectParsed(c, result, logger);
        EXPECT_EQ(result.second.getChannel(), kestrix::kChannelFromCall);
    }
}

TEST(CommandLineParser, ParsesARangeOfALine)
{
    const std::string line = "reset; setsig 3 [1 2]; stop";
    CollectingLogger logger;
    const auto result = kestrix::parseCommandLine(logger, line, 7, 20, 5);
    ASSERT_TRUE(result.first);
    EXPECT_EQ(result.second.getName(), "setsig");
    EXPECT_EQ(result.second.getChannel(), 5u);
    ParsedCommand expected(5);
    expected.setName("setsig");
    expected.getArguments() = {I(3), IA({1, 2})};
    EXPECT_EQ(result.second, expected);
    expected.setChannel(6);
    EXPECT_NE(result.second, expected);
    // A range past the text is cut to the text.
    EXPECT_TRUE(kestrix::parseCommandLine(logger, line, 23, 1000, 5).first);
}

struct ChannelCase {
    std::string text;
    uint32_t channel;
    std::vector<CommandArg> arguments;
    Texts messages;
};

TEST(CommandLineParser, TakesTheChannelFromTheTextWhenTheCallGivesNone)
{
    const char* kFailed = "error while setting channel number, it is not a number";
    const ChannelCase cases[] = {
        {"start 2 5", 2, {I(5)}, kOk},
        {"start 1Fh", 31, {}, kOk},
        {"start 0x7FFFFFFF", 0x7FFFFFFF, {}, kOk},
        {"start -2147483648", 0x80000000u, {}, kOk},
        {"start abc", 0, {}, {"invalid integer argument while parsing", kFailed}},
        {"start \"1\"", 0, {}, {"invalid integer argument while parsing", kFailed}},
        {"start 2147483648", 0, {}, {"invalid integer argument, value: 2147483648", kFailed}},
        {"start 0x80000000", 0, {}, {"invalid hex argument, value:0x80000000", kFailed}},
        // Numbers whose 64-bit pattern reads as -1 are out of range, not the
        // "no channel" mark that would take the next token as the channel.
        {"start 18446744073709551615 3", 0, {}, {"invalid integer argument, value: 18446744073709551615", kFailed}},
        {"start 0xFFFFFFFFFFFFFFFF 3", 0, {}, {"invalid hex argument, value:0xFFFFFFFFFFFFFFFF", kFailed}},
        {"start 18446744073709551614", 0, {}, {"invalid integer argument, value: 18446744073709551614", kFailed}},
        {"start", 0, {}, {"no channel found in commandstring or call"}},
        {"start -1", 0, {}, {"no channel found in commandstring or call"}},
    };
    for (const ChannelCase& c : cases) {
        SCOPED_TRACE(c.text);
        CollectingLogger logger;
        const auto result = kestrix::parseCommandLine(logger, c.text);
        EXPECT_EQ(result.first, c.messages.empty());
        EXPECT_EQ(logger.messages, c.messages);
        if (result.first) {
            EXPECT_EQ(result.second.getChannel(), c.channel);
            EXPECT_EQ(result.second.getArguments(), c.arguments);
        }
    }
}

// ---- Single arguments ----

TEST(CommandArgParser, ParsesOneArgument)
{
    CollectingLogger logger;
    EXPECT_EQ(kestrix::parseCommandArg(logger, "3").second, I(3));
    EXPECT_EQ(kestrix::parseCommandArg(logger, "x 0x1f y", 2, 5).second, I(31));
    EXPECT_TRUE(logger.messages.empty());

    const std::pair<std::string, std::string> failures[] = {
        {"", "invalid argument for parser"},
        {"\"", "invalid long string argument for parser"},
        {"!\"", "invalid long string reference argument for parser"},
        {"[a ] b]", "found an invalid array token, arrays in arrays are not allowed"},
        {"{a { b}", "found an invalid array token, arrays in arrays are not allowed"},
    };
    for (const auto& [text, message] : failures) {
        SCOPED_TRACE(text);
        CollectingLogger failing;
        const auto result = kestrix::parseCommandArg(failing, text);
        EXPECT_FALSE(result.first);
        EXPECT_EQ(result.second.getKind(), CommandArg::None);
        EXPECT_EQ(failing.messages, Texts{message});
    }
}

// ---- Arguments ----

TEST(CommandArgument, ConvertsByKind)
{
    const CommandArg big = I(0x100000005LL);
    EXPECT_EQ(big.toInt32(), 5);
    EXPECT_EQ(big.toUInt32(), 5u);
    EXPECT_EQ(big.toInt64(), 0x100000005LL);
    EXPECT_FALSE(big.fitsInt32());
    EXPECT_TRUE(I(INT32_MIN).fitsInt32());
    EXPECT_TRUE(I(INT32_MAX).fitsInt32());
    EXPECT_FALSE(I(static_cast<int64_t>(INT32_MAX) + 1).fitsInt32());
    EXPECT_FALSE(I(static_cast<int64_t>(INT32_MIN) - 1).fitsInt32());
    EXPECT_EQ(I(-1).toUInt32(), 0xFFFFFFFFu);
    EXPECT_EQ(I(-1).toUInt64(), UINT64_MAX);

    const CommandArg word = W("abc");
    EXPECT_EQ(word.toInt64(), 0);
    EXPECT_FALSE(word.fitsInt32());
    EXPECT_TRUE(word.toVector<int64_t>().empty());
    EXPECT_TRUE(I(1).getText().empty());

    EXPECT_EQ(I(-2).toVector<int64_t>(), std::vector<int64_t>{-2});
    const CommandArg array = IA({0x100000001ULL, 2});
    EXPECT_EQ(array.toVector<uint32_t>(), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(array.toList<uint64_t>(), (std::list<uint64_t>{0x100000001ULL, 2}));
    EXPECT_EQ(array.getIntegers(), (std::vector<uint64_t>{0x100000001ULL, 2}));
    EXPECT_EQ(array.toInt64(), 0);

    EXPECT_TRUE(SR("a").isReference());
    EXPECT_TRUE(LSR("a").isReference() && LSR("a").isLongString());
    EXPECT_FALSE(W("a").isReference() || W("a").isLongString());
    EXPECT_TRUE(LS("a").isLongString());
}

TEST(CommandArgument, PrintsAndComparesByKindAndContent)
{
    EXPECT_EQ(I(-5).toString(), "-5");
    EXPECT_EQ(W("word").toString(), "word");
    EXPECT_EQ(LSR("a long reference").toString(), "a long reference");
    EXPECT_EQ(IA({1, UINT64_MAX, 3}).toString(), "{1,-1,3}");
    EXPECT_EQ(IA({}).toString(), "{}");
    EXPECT_EQ(SA({"a", "bc"}).toString(), "{a,bc}");
    EXPECT_EQ(CommandArg().toString(), "");

    EXPECT_NE(CommandArg(), CommandArg());
    EXPECT_EQ(I(1), I(1));
    EXPECT_NE(I(1), IA({1}));
    EXPECT_NE(W("a"), LS("a"));
    EXPECT_NE(SR("a"), W("a"));
    EXPECT_EQ(SA({"ab", "c"}), SA({"ab", "c"}));
    EXPECT_NE(SA({"ab", "c"}), SA({"a", "bc"}));
    EXPECT_NE(IA({1, 2}), IA({1, 2, 3}));

    // Texts beyond the inline size live in a block: copies and moves keep them.
    const std::string longText = "a text longer than eight characters";
    CommandArg original = LS(longText);
    CommandArg copy = original;
    EXPECT_EQ(copy, original);
    EXPECT_EQ(copy.getText(), longText);
    CommandArg moved = std::move(original);
    EXPECT_EQ(moved.getText(), longText);
    copy = SA({longText, "x"});
    EXPECT_EQ(copy.getStrings(), (std::vector<std::string>{longText, "x"}));
    copy = moved;
    EXPECT_EQ(copy, moved);
}

} // namespace
} // namespace kxtest
