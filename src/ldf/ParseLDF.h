#pragma once
// Reading LDF text into an ldf::LINDescriptionFile.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class ldfFlexLexer;

namespace ldf {

class LINDescriptionFile;
class ParseReports;

// Parses the LDF text of `input` into `root`, which the caller created with
// its defaults. 0 when the text was accepted (also after syntax errors that
// recovery got over), 1 when the parse stopped at an error, 2 when the parse
// stack ran out ("memory exhausted"), -1 for a node capability file. Every
// problem (a syntax error, a name that nothing declares, a value that the SDF
// or the bus cannot carry as written, an item given twice) is reported through
// the error stream (category "default"), or, with `reports`, added to them
// for the caller to hand on; the root keeps whatever was built up to where
// the parse ended.
int32_t parseLDF(std::istream* input, LINDescriptionFile* root, ParseReports* reports = nullptr);

// The value of one token: a number, and the token's text as a place among
// the parse's token texts; a text holds at most 135 characters, the text of
// a number at most 127. The value is small, since the parser copies it
// several times per token.
struct TokenValue {
    static constexpr int MaxText = 135;
    static constexpr int MaxNumberText = 127;

    double real;
    // The number of an integer token; for any other token the count of
    // tokens the parse had read with it.
    int32_t integer;
    uint32_t offset;
    uint32_t length;
    // The line the token ends on.
    int32_t line;
};

// The texts of the tokens of one parse, one after the other. The parse
// keeps only the texts that values it holds refer to, so the store stays
// small whatever the length of the input.
class TokenTexts {
public:
    // The token function appends every token's text: the growth stands
    // apart, so that what it inlines stays small.
    uint32_t append(const char* text, size_t length)
    {
        if (buffer_.size() - size_ < length) [[unlikely]]
            grow(length);
        if (length)
            std::memcpy(buffer_.data() + size_, text, length);
        const size_t offset = size_;
        size_ += length;
        return static_cast<uint32_t>(offset);
    }
    // Empty for a value without text, or with a place the store no longer has.
    std::string_view view(const TokenValue& value) const
    {
        if (value.length == 0 || value.offset > size_ || size_ - value.offset < value.length)
            return {};
        return {buffer_.data() + value.offset, value.length};
    }
    size_t size() const { return size_; }
    // Moves `length` bytes at `from` to `to`, which is not above `from`.
    void move(size_t to, size_t from, size_t length)
    {
        if (length)
            std::memmove(buffer_.data() + to, buffer_.data() + from, length);
    }
    // Drops the texts from `size` on.
    void keep(size_t size) { size_ = std::min(size_, size); }

private:
    [[gnu::noinline]] void grow(size_t length) { buffer_.resize(std::max(2 * buffer_.size(), size_ + length + 4096)); }

    std::vector<char> buffer_;
    size_t size_ = 0;
};

// The problems one parse reports, and those of what is made of its model.
// They are collected, since the parse reads the sections in the grammar's
// order and not always in the file's, and are handed to the error stream in
// the order of their lines at the end.
class ParseReports {
public:
    // At most this many reach the summary; it counts the rest.
    static constexpr size_t SummaryLimit = 20;

    void add(int line, std::string text);
    // linePrefix(line) + "<message> (<item>)".
    void add(int line, std::string_view message, std::string_view item);
    size_t size() const { return reports_.size(); }
    // The text of the report that flush hands on first; empty without one.
    const std::string& first() const;
    // The text of the report added last; empty without one.
    const std::string& last() const;
    // A parse that stopped early: the report of the error that stopped it
    // (the other reports are problems it got over). Empty after a parse that
    // read the whole text.
    const std::string& refusal() const { return refusal_; }
    void setRefusal(std::string text) { refusal_ = std::move(text); }
    // Takes the other's reports, and its refusal when it has one.
    void merge(ParseReports&& other);
    // Each report to the error stream in line order, then, when there were
    // several, one summary of them all, so that the last error names every
    // problem and not only the last one. Leaves the list and the refusal
    // empty; with `texts`, the reports' texts go there, in the same order.
    void flush(std::vector<std::string>* texts = nullptr);

private:
    struct Report {
        int line;
        std::string text;
    };
    std::vector<Report> reports_;
    std::string refusal_;
};

// "Line: <line> - ", or nothing for line 0: an item that no text gave.
std::string linePrefix(int line);

// The value that an integer token's text writes, exactly, whatever its size:
// a sign and the magnitude's hexadecimal digits without leading zeros
// ("+1f" for "0x1F", "31" and "+031"), so that two texts give the same
// result when they write the same number.
std::string exactInteger(std::string_view text);
// Whether the integer token's text, read as `value`, was saturated to one of
// the limits of a signed 32-bit number.
bool readsSaturated(std::string_view text, int32_t value);

// Reads the text of a real number token ("1.5", "-2e3"), independently of
// the locale. A number beyond the range of a double reads as 0; `tooLarge`
// then tells one above the largest double from one below the smallest.
double readReal(const char* text, size_t length, bool* tooLarge = nullptr);

// Reads the next token, fills its value (its text goes to `texts`) and
// answers its number, or LIMITS_ERROR (258) for a token whose text is too long.
int nextToken(TokenValue* value, ldfFlexLexer& scanner, TokenTexts& texts, ParseReports* reports = nullptr);

// Writes "Line: <n> - <message> (<token text>)" to `reports`, or straight
// to the error stream without them.
void reportParseError(ldfFlexLexer& scanner, std::string_view message, ParseReports* reports = nullptr);

// What the generated scanner raises instead of ending the process.
class ScannerFatalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace ldf
