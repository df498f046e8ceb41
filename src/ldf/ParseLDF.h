#pragma once
// Reading LDF text into an ldf::LINDescriptionFile.

#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string_view>

class ldfFlexLexer;

namespace ldf {

class LINDescriptionFile;

// Parses the LDF text of `input` into `root`, which the caller created with
// its defaults. 0 when the text was accepted (also after syntax errors that
// recovery got over), 1 when the parse stopped at an error, 2 when the parse
// stack ran out ("memory exhausted"), -1 for a node capability file. Every
// syntax error is reported through the error stream (category "default");
// the root keeps whatever was built up to where the parse ended.
int32_t parseLDF(std::istream* input, LINDescriptionFile* root);

// The value of one token: a text of at most 135 characters, or a number
// followed by the token's own text of at most 127 characters.
struct TokenValue {
    static constexpr int MaxText = 135;
    static constexpr int MaxNumberText = 127;

    double real;
    int32_t integer;
    uint32_t length;
    char text[MaxText + 1];

    std::string_view view() const { return {text, length}; }
};

// Reads the next token, fills its value and answers its number, or
// LIMITS_ERROR (258) for a token whose text is too long.
int nextToken(TokenValue* value, ldfFlexLexer& scanner);

// Writes "Line: <n> - <message> (<token text>)" to the error stream.
void reportParseError(ldfFlexLexer& scanner, std::string_view message);

// What the generated scanner raises instead of ending the process.
class ScannerFatalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace ldf
