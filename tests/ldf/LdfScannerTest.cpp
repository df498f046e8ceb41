// Tokens of the LDF scanner: per-section keywords, number and name forms,
// comments, strings, line numbers and the length limits of token texts.

#include "LdfTestSupport.h"
#include "ldf/LdfParser.hpp"
#include "ldf/ldfScanner.h"

#include <locale>

namespace {

struct Token {
    int kind;
    std::string text; // the token value's text
    int line = 0;     // 0: not compared
    bool operator==(const Token&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Token& t)
{
    return os << "{" << t.kind << ", \"" << t.text << "\", line " << t.line << "}";
}

// Every token of `text`; lines are kept only where `lines` asks for them.
std::vector<Token> scan(const std::string& text, bool lines = false, std::vector<int32_t>* integers = nullptr,
                        std::vector<std::string>* errors = nullptr)
{
    ldftest::ErrorRecorder recorder;
    std::istringstream in(text);
    ldfFlexLexer scanner(&in, &std::cerr);
    std::vector<Token> tokens;
    ldf::TokenValue value{};
    ldf::TokenTexts texts;
    for (int kind; (kind = ldf::nextToken(&value, scanner, texts)) != 0;) {
        tokens.push_back({kind, std::string(texts.view(value)), lines ? scanner.lineno() : 0});
        if (integers && (kind == TOK_DECIMAL_INTEGER || kind == TOK_HEX_INTEGER))
            integers->push_back(value.integer);
        value.length = 0;
    }
    if (errors)
        *errors = recorder.errors;
    return tokens;
}

constexpr int ID = TOK_IDENTIFIER;
constexpr int DEC = TOK_DECIMAL_INTEGER;
constexpr int HEX = TOK_HEX_INTEGER;
constexpr int FLOAT = TOK_FLOATING_POINT;
constexpr int STR = TOK_CHAR_STRING;
constexpr int BAD = TOK_UNEXPECTED_CHARACTERS;

struct ScanCase {
    const char* name;
    const char* text;
    std::vector<Token> tokens;
};

const ScanCase scanCases[] = {
    {"keyword in any letter case enters Nodes", "NODES { Master nodes",
     {{TOK_NODES, ""}, {'{', ""}, {TOK_MASTER, "Master"}, {ID, "nodes"}}},
    {"lower-case nodes", "nodes { slaves", {{TOK_NODES, ""}, {'{', ""}, {TOK_SLAVES, ""}}},
    {"Nodes inside Signals is a name", "Signals { Nodes", {{TOK_SIGNALS, ""}, {'{', ""}, {ID, "Nodes"}}},
    {"ms at top level", "ms", {{TOK_MS, ""}}},
    {"ms in Nodes", "Nodes { ms }", {{TOK_NODES, ""}, {'{', ""}, {TOK_MS, ""}, {'}', ""}}},
    {"ms in a frame list is a name", "Frames { F: 1, M { ms",
     {{TOK_FRAMES, ""}, {'{', ""}, {ID, "F"}, {':', ""}, {DEC, "1"}, {',', ""}, {ID, "M"}, {'{', ""}, {ID, "ms"}}},
    {"MasterReqB0 in Signals", "Signals { MasterReqB0 SlaveRespB7",
     {{TOK_SIGNALS, ""}, {'{', ""}, {TOK_MASTERREQB0, ""}, {TOK_SLAVERESPB7, ""}}},
    {"MasterReqB3 in a frame's signal list", "Frames { F { MasterReqB3",
     {{TOK_FRAMES, ""}, {'{', ""}, {ID, "F"}, {'{', ""}, {TOK_MASTERREQB3, ""}}},
    {"MasterReqB0 at top level is a name", "MasterReqB0", {{ID, "MasterReqB0"}}},
    {"-0x1F is -0 and a name", "-0x1F", {{DEC, "-0"}, {ID, "x1F"}}},
    {"name rule in Node_attributes takes digits", "Node_attributes { 123 { -5",
     {{TOK_NODE_ATTRIBUTES, "Node_attributes"}, {'{', ""}, {ID, "123"}, {'{', ""}, {DEC, "-5"}}},
    {"-5 between node blocks is a number", "Node_attributes { -5", {{TOK_NODE_ATTRIBUTES, "Node_attributes"}, {'{', ""}, {DEC, "-5"}}},
    {"attribute keywords only in a node block", "Node_attributes { N { LIN_protocol } LIN_protocol",
     {{TOK_NODE_ATTRIBUTES, "Node_attributes"}, {'{', ""}, {ID, "N"}, {'{', ""}, {TOK_LIN_PROTOCOL, ""}, {'}', ""},
      {ID, "LIN_protocol"}}},
    {"block comment in Sporadic_frames", "Sporadic_frames { /* S: F; */ S",
     {{TOK_SPORADIC_FRAMES, ""}, {'{', ""}, {ID, "S"}}},
    {"block comment in Event_triggered_frames", "Event_triggered_frames {/*x*/E",
     {{TOK_EVENT_TRIGGERED_FRAMES, ""}, {'{', ""}, {ID, "E"}}},
    {"block comment holding // and a quote ends at its first */", "/* // \" * */ x */",
     {{ID, "x"}, {BAD, ""}, {BAD, ""}}},
    {"line comment", "a // b c\nd", {{ID, "a"}, {ID, "d"}}},
    {"signal_representations is the keyword", "signal_representations {",
     {{TOK_SIGNAL_REPRESENTATION, ""}, {'{', ""}}},
    {"number forms", "123 123abc 0x1F 0X1f 0x1G 1.5 1. .5 Nodesx 1e5 00x1",
     {{DEC, "123"}, {ID, "123abc"}, {HEX, "0x1F"}, {HEX, "0X1f"}, {ID, "0x1G"}, {FLOAT, "1.5"}, {FLOAT, "1."},
      {FLOAT, ".5"}, {ID, "Nodesx"}, {FLOAT, "1e5"}, {ID, "00x1"}}},
    {"+1.5 is +1 and .5", "+1.5", {{DEC, "+1"}, {FLOAT, ".5"}}},
    {"reals with an exponent", "2.5E+2 -5.0e-01 1e-3 .5e1 1.5e",
     {{FLOAT, "2.5E+2"}, {FLOAT, "-5.0e-01"}, {FLOAT, "1e-3"}, {FLOAT, ".5e1"}, {FLOAT, "1.5"}, {ID, "e"}}},
    {"numbers against their units at top level", "19kbps 19.2kbps 10ms 10msx",
     {{DEC, "19"}, {TOK_KBPS, ""}, {FLOAT, "19.2"}, {TOK_KBPS, ""}, {DEC, "10"}, {TOK_MS, ""}, {ID, "10msx"}}},
    {"the J2602 master line", "Nodes { Master: M, 5ms, 0.1 ms, 48bits, 40 %; }",
     {{TOK_NODES, ""}, {'{', ""}, {TOK_MASTER, "Master"}, {':', ""}, {ID, "M"}, {',', ""}, {DEC, "5"}, {TOK_MS, ""},
      {',', ""}, {FLOAT, "0.1"}, {TOK_MS, ""}, {',', ""}, {DEC, "48"}, {TOK_BITS, ""}, {',', ""}, {DEC, "40"},
      {TOK_PERCENT, ""}, {';', ""}, {'}', ""}}},
    {"ISO 17987 header keywords", "LDF_file_revision LIN_sig_byte_order_big_endian LIN_SIG_BYTE_ORDER_LITTLE_ENDIAN",
     {{TOK_LDF_FILE_REVISION, ""}, {TOK_LIN_SIG_BYTE_ORDER_BIG_ENDIAN, ""}, {TOK_LIN_SIG_BYTE_ORDER_LITTLE_ENDIAN, ""}}},
    {"a unit stays a name where it is no keyword", "Frames { F: 1, M { 10ms, 0; } }",
     {{TOK_FRAMES, ""}, {'{', ""}, {ID, "F"}, {':', ""}, {DEC, "1"}, {',', ""}, {ID, "M"}, {'{', ""}, {ID, "10ms"},
      {',', ""}, {DEC, "0"}, {';', ""}, {'}', ""}, {'}', ""}}},
    {"-1.5 is one number", "-1.5", {{FLOAT, "-1.5"}}},
    {"characters that fit no form", "# - / \x80", {{BAD, ""}, {BAD, ""}, {BAD, ""}, {BAD, ""}}},
    {"an unclosed quote is one unexpected character", "\"abc", {{BAD, ""}, {ID, "abc"}}},
    {"a string keeps a backslash and a star", "\"a\\*b\"", {{STR, "a\\*b"}}},
    {"keywords of the schedule table", "Schedule_tables { T { AssignNAD { N } delay 5 ms ; } }",
     {{TOK_SCHEDULE_TABLES, ""}, {'{', ""}, {ID, "T"}, {'{', ""}, {TOK_ASSIGN_NAD, ""}, {'{', ""}, {ID, "N"},
      {'}', ""}, {TOK_DELAY, ""}, {DEC, "5"}, {TOK_MS, ""}, {';', ""}, {'}', ""}, {'}', ""}}},
    {"a command's braces hold no keywords", "Schedule_tables { T { FreeFormat { delay",
     {{TOK_SCHEDULE_TABLES, ""}, {'{', ""}, {ID, "T"}, {'{', ""}, {TOK_FREE_FORMAT, ""}, {'{', ""}, {ID, "delay"}}},
    {"encoding type keywords", "Signal_encoding_types { E { bcd_value ; } bcd_value",
     {{TOK_SIGNAL_ENCODING_TYPES, ""}, {'{', ""}, {ID, "E"}, {'{', ""}, {TOK_BCD_VALUE, ""}, {';', ""}, {'}', ""},
      {ID, "bcd_value"}}},
    {"composite levels", "composite { configuration C { N { a } } configuration",
     {{TOK_COMPOSITE, "composite"}, {'{', ""}, {TOK_CONFIGURATION, "configuration"}, {ID, "C"}, {'{', ""}, {ID, "N"},
      {'{', ""}, {ID, "a"}, {'}', ""}, {'}', ""}, {TOK_CONFIGURATION, "configuration"}}},
    {"Diagnostic_frames enter MasterReq", "Diagnostic_frames { MasterReq : 60 { MasterReqB1 SlaveRespB1",
     {{TOK_DIAGNOSTIC_FRAMES, ""}, {'{', ""}, {TOK_MASTERREQ, ""}, {':', ""}, {DEC, "60"}, {'{', ""},
      {TOK_MASTERREQB1, ""}, {ID, "SlaveRespB1"}}},
};

TEST(LdfScanner, TokensPerSection)
{
    for (const auto& c : scanCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scan(c.text), c.tokens);
    }
}

TEST(LdfScanner, LineNumbersCountLineFeedsInStringsAndComments)
{
    EXPECT_EQ(scan("a\n\"x\ny\" b /* \n\n */ c\r\nd", true),
              (std::vector<Token>{{ID, "a", 1}, {STR, "x\ny", 3}, {ID, "b", 3}, {ID, "c", 5}, {ID, "d", 6}}));

    // An error after a two-line string shows the higher line.
    ldf::LINDescriptionFile root;
    const auto run = ldftest::parse("LIN_description_file; LIN_language_version = \"2\n1\" # ;", root);
    ASSERT_FALSE(run.errors.empty());
    EXPECT_EQ(run.errors[0].rfind("Line: 2 - ", 0), 0u) << run.errors[0];
}

TEST(LdfScanner, EndInsideACommentEndsTheTokensQuietly)
{
    std::vector<std::string> errors;
    EXPECT_EQ(scan("a /* b", false, nullptr, &errors), (std::vector<Token>{{ID, "a"}}));
    EXPECT_TRUE(errors.empty());
}

TEST(LdfScanner, IntegersAreClampedTo32Bits)
{
    std::vector<int32_t> values;
    scan("2147483647 2147483648 -2147483648 -2147483649 0xFFFFFFFF 0x7fffffff -1 99999999999999999999 0x1F", false,
         &values);
    EXPECT_EQ(values, (std::vector<int32_t>{2147483647, 2147483647, -2147483647 - 1, -2147483647 - 1, 2147483647,
                                            2147483647, -1, 2147483647, 31}));
}

TEST(LdfScanner, TooLongTokensAreReportedAndReplaced)
{
    struct Case {
        std::string text;
        int kind; // the token returned
        const char* report; // the report's message part, empty for none
    };
    const std::string name135(135, 'n');
    const Case cases[] = {
        {name135, ID, ""},
        {name135 + "n", TOK_LIMITS_ERROR, "IDENTIFIER too long (135 chars max.)"},
        {std::string("\"") + std::string(135, 's') + "\"", STR, ""},
        {std::string("\"") + std::string(136, 's') + "\"", TOK_LIMITS_ERROR, "CHAR_STRING too long (135 chars max.)"},
        {std::string(127, '1'), DEC, "the number is outside the range of a signed 32-bit number: it is read as 2147483647"},
        {std::string(128, '1'), TOK_LIMITS_ERROR, "DECIMAL_INTEGER too long (135 chars max.)"},
        {"0x" + std::string(126, 'f'), TOK_LIMITS_ERROR, "HEX_INTEGER too long (135 chars max.)"},
        {"1." + std::string(126, '0'), TOK_LIMITS_ERROR, "FLOATING_POINT too long (135 chars max.)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 12) + "... (" + std::to_string(c.text.size()) + ")");
        std::vector<std::string> errors;
        const auto tokens = scan(c.text, false, nullptr, &errors);
        ASSERT_EQ(tokens.size(), 1u);
        EXPECT_EQ(tokens[0].kind, c.kind);
        if (*c.report) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0], "Line: 1 - " + std::string(c.report) + " (" + c.text + ")");
        } else {
            EXPECT_TRUE(errors.empty());
        }
    }
}

// Decimal points are read the same whatever the process's locale says.
TEST(LdfScanner, NumbersIgnoreTheGlobalLocale)
{
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        std::string do_grouping() const override { return "\3"; }
    };
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
    ldf::LINDescriptionFile root;
    const auto run = ldftest::parse(ldftest::minimalFile(), root);
    std::locale::global(previous);
    EXPECT_EQ(run.result, 0);
    EXPECT_DOUBLE_EQ(root.getSpeed(), 19.2);
    EXPECT_DOUBLE_EQ(root.nodes.master->getJitter(), 0.1);
}

} // namespace
