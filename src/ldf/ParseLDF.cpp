/*
 * Turns LDF text into a filled model and collects the problems met on the way. parseLDF reads the
 * stream into one buffer and parses it as it stands; only when the items prove to be out of order
 * does it clear the model and parse again from cut and reordered sections. During a parse,
 * nextToken fetches each token, converts its number and stores its text in the shared TokenTexts,
 * reporting what is too long or out of range. Both routes end in finish, which runs the whole-file
 * steps, hands on the reports and chooses the return code.
 */
#include "ldf/ParseLDF.h"

#include "core/ErrorStream.h"
#include "ldf/LINDescriptionFile.h"
#include "ldf/LdfParser.hpp"
#include "ldf/ParseActions.h"
#include "ldf/SectionOrder.h"
#include "ldf/ldfScanner.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <iostream>
#include <string>

namespace ldf {

namespace {

constexpr int32_t int32Max = 2147483647;
// Held in 64 bits so that toInt32 can negate it: 2147483648 does not fit in 32 bits.
constexpr int64_t int32Min = -2147483648LL;

// Decimal ("+12", "-3") or hexadecimal ("0x1F") text as a signed 32-bit
// number that saturates outside that range; independent of the locale.
int32_t toInt32(const char* text, size_t length, bool hex)
{
    size_t i = 0;
    bool negative = false;
    if (hex) {
        // Skips the "0x"; hexadecimal text has no sign here.
        i = 2;
    } else if (length && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        i = 1;
    }
    // The magnitude is built without its sign, so the negative side may go one further:
    // "-2147483648" is exact, while "2147483648" becomes 2147483647.
    const int64_t limit = negative ? -int32Min : int32Max;
    int64_t value = 0;
    for (; i < length; ++i) {
        const char c = text[i];
        // Setting bit 0x20 folds upper case to lower, so 'F' and 'f' both give 15. The characters
        // are not checked: the caller must pass only digits of the right base.
        const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        value = value * (hex ? 16 : 10) + digit;
        // Testing after each digit keeps the 64-bit value from overflowing, since it is at most
        // 2147483648 before the next multiplication. Later digits could only make it larger, so
        // the loop can stop.
        if (value > limit) {
            value = limit;
            break;
        }
    }
    return static_cast<int32_t>(negative ? -value : value);
}


// A number read as one of the two limits may have saturated: its text is
// read again to tell, out of the way of the token function, which runs for
// every token.
[[gnu::cold, gnu::noinline]] void reportIfSaturated(ldfFlexLexer& scanner, int32_t value, ParseReports* reports)
{
    if (readsSaturated(std::string_view(scanner.YYText(), static_cast<size_t>(scanner.YYLeng())), value))
        reportParseError(scanner,
                         "the number is outside the range of a signed 32-bit number: it is read as " +
                             std::to_string(value),
                         reports);
}

int tooLong(ldfFlexLexer& scanner, const char* name, ParseReports* reports)
{
    reportParseError(scanner, std::string(name) + " too long (" + std::to_string(TokenValue::MaxText) + " chars max.)",
                     reports);
    return TOK_LIMITS_ERROR;
}

// The decimal order of magnitude of a real number's text (that of its
// first significant digit): "1e400" gives 400, "0.001e-400" gives -403.
[[gnu::cold, gnu::noinline]] bool beyondLargest(const char* text, size_t length)
{
    size_t i = length && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    int64_t order = 0;
    bool significant = false;
    bool point = false;
    for (; i < length && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] == '.') {
            point = true;
        } else if (text[i] != '0' || significant) {
            significant = true;
            // Digits before the point raise the order from the first non-zero one on, and zeros
            // straight after the point lower it. For "0.001e-400" the order ends at -2, and -2 - 1
            // - 400 gives -403.
            order += point ? 0 : 1;
        } else if (point) {
            --order;
        }
    }
    // A huge exponent saturates at the 32-bit limits, which keeps its sign, and the sum is made in
    // 64 bits.
    const int64_t exponent = i < length ? toInt32(text + i + 1, length - i - 1, false) : 0;
    return significant && order - 1 + exponent > 0;
}

} // namespace

// Works on a list of hexadecimal digits instead of a machine integer, so no length of text
// overflows. Decimal text costs time in the square of its length, since each digit passes over the
// whole list.
std::string exactInteger(std::string_view text)
{
    const bool hex = text.size() > 1 && text[0] == '0' && (text[1] | 0x20) == 'x';
    const bool negative = !hex && !text.empty() && text[0] == '-';
    const size_t first = hex ? 2 : !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    const auto digitOf = [](char c) {
        return c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>((c | 0x20) - 'a' + 10);
    };
    // The magnitude's hexadecimal digits, lowest first.
    std::string digits;
    if (hex) {
        for (size_t i = text.size(); i-- > first;)
            digits.push_back(static_cast<char>(digitOf(text[i])));
    } else {
        for (size_t i = first; i < text.size(); ++i) {
            // Each decimal digit multiplies the number so far by ten and adds itself, carrying
            // from the lowest hexadecimal digit up. For "31", the 3 gives the list {3}; then 3 *
            // 10 + 1 = 31 leaves 15 and carries 1, giving {15, 1}, which is written as "+1f". A
            // leading zero adds nothing to an empty list.
            unsigned carry = digitOf(text[i]);
            for (char& digit : digits) {
                const unsigned value = static_cast<unsigned>(digit) * 10 + carry;
                digit = static_cast<char>(value & 15);
                carry = value >> 4;
            }
            for (; carry; carry >>= 4)
                digits.push_back(static_cast<char>(carry & 15));
        }
    }
    // Hexadecimal text may bring leading zeros, which sit at the end of the list. Zero loses all
    // its digits and gives "+0" whatever its sign, so "-0" and "0x00" compare equal.
    while (!digits.empty() && digits.back() == 0)
        digits.pop_back();
    if (digits.empty())
        return "+0";
    std::string exact(1, negative ? '-' : '+');
    for (size_t i = digits.size(); i-- > 0;)
        exact += "0123456789abcdef"[static_cast<unsigned char>(digits[i])];
    return exact;
}

bool readsSaturated(std::string_view text, int32_t value)
{
    // Only the two limits can be the result of saturation, so other values skip the costly exact
    // reading. "2147483647" itself gives "+7fffffff" and does not count as saturated.
    if (value != int32Max && value != int32Min) [[likely]]
        return false;
    return exactInteger(text) != (value == int32Max ? "+7fffffff" : "-80000000");
}

double readReal(const char* text, size_t length, bool* tooLarge)
{
    double value = 0.0;
    const auto [end, error] = std::from_chars(text, text + length, value, std::chars_format::general);
    (void)end;
    // Both overflow and underflow arrive here. The flag is written in this case alone, so a caller
    // that passes one must set it to false beforehand.
    if (error == std::errc::result_out_of_range) [[unlikely]] {
        value = 0.0;
        if (tooLarge)
            *tooLarge = beyondLargest(text, length);
    }
    return value;
}

int nextToken(TokenValue* value, ldfFlexLexer& scanner, TokenTexts& texts, ParseReports* reports)
{
    const int token = scanner.yylex();
    const char* text = scanner.YYText();
    const size_t length = static_cast<size_t>(scanner.YYLeng());
    value->line = scanner.lineno();
    auto setText = [&](const char* from, size_t count) {
        value->offset = texts.append(from, count);
        value->length = static_cast<uint32_t>(count);
    };
    switch (token) {
    case TOK_CHAR_STRING:
        // The first and last characters delimit the string: they neither count towards the limit
        // nor are stored.
        if (length - 2 > TokenValue::MaxText)
            return tooLong(scanner, "CHAR_STRING", reports);
        setText(text + 1, length - 2);
        break;
    case TOK_IDENTIFIER:
        if (length > TokenValue::MaxText)
            return tooLong(scanner, "IDENTIFIER", reports);
        setText(text, length);
        break;
    // These keywords keep their text as well; with the default case's length of 0,
    // TokenTexts::view would give nothing for them.
    case TOK_MASTER:
    case TOK_COMPOSITE:
    case TOK_CONFIGURATION:
    case TOK_NODE_ATTRIBUTES:
        setText(text, length);
        break;
    case TOK_DECIMAL_INTEGER:
    case TOK_HEX_INTEGER: {
        const bool hex = token == TOK_HEX_INTEGER;
        value->integer = toInt32(text, length, hex);
        // Checked before saturation, so a number that is too long gets one report and not two.
        if (length > TokenValue::MaxNumberText)
            return tooLong(scanner, hex ? "HEX_INTEGER" : "DECIMAL_INTEGER", reports);
        if (value->integer == int32Max || value->integer == int32Min) [[unlikely]]
            reportIfSaturated(scanner, value->integer, reports);
        setText(text, length);
        break;
    }
    case TOK_FLOATING_POINT:
        value->real = readReal(text, length);
        if (length > TokenValue::MaxNumberText)
            return tooLong(scanner, "FLOATING_POINT", reports);
        setText(text, length);
        break;
    default:
        // Marks the value as having no text. The other fields keep what they held, so they mean
        // nothing for these tokens.
        value->length = 0;
        break;
    }
    return token;
}

// The text shown is that of the scanner's current token, so this has to be called before the next
// token is read.
void reportParseError(ldfFlexLexer& scanner, std::string_view message, ParseReports* reports)
{
    std::string text = linePrefix(scanner.lineno());
    text += message;
    text += " (";
    text += scanner.YYText();
    text += ")";
    if (reports)
        reports->add(scanner.lineno(), std::move(text));
    else
        debug::ErrorStream("", 0, "", "default") << text;
}

void ParseReports::add(int line, std::string text)
{
    reports_.push_back({line, std::move(text)});
}

std::string linePrefix(int line)
{
    return line ? "Line: " + std::to_string(line) + " - " : std::string();
}

void ParseReports::add(int line, std::string_view message, std::string_view item)
{
    std::string text = linePrefix(line);
    text += message;
    text += " (";
    text += item;
    text += ")";
    reports_.push_back({line, std::move(text)});
}

// Among reports of the same line the one added earliest wins, as in flush with its stable sort.
// The reference points into the list, so it does not outlive a later add or flush.
const std::string& ParseReports::first() const
{
    static const std::string none;
    const auto earliest = std::min_element(reports_.begin(), reports_.end(),
                                           [](const Report& a, const Report& b) { return a.line < b.line; });
    return earliest == reports_.end() ? none : earliest->text;
}

const std::string& ParseReports::last() const
{
    static const std::string none;
    return reports_.empty() ? none : reports_.back().text;
}

// The reports are appended without regard to line; flush puts them in order. A refusal already
// held stays when the other has none.
void ParseReports::merge(ParseReports&& other)
{
    if (!other.refusal_.empty())
        refusal_ = std::move(other.refusal_);
    other.refusal_.clear();
    reports_.insert(reports_.end(), std::make_move_iterator(other.reports_.begin()),
                    std::make_move_iterator(other.reports_.end()));
    other.reports_.clear();
}

void ParseReports::flush(std::vector<std::string>* texts)
{
    // Stable, so that reports of one line keep the order in which they were added.
    std::stable_sort(reports_.begin(), reports_.end(),
                     [](const Report& a, const Report& b) { return a.line < b.line; });
    for (const Report& report : reports_)
        debug::ErrorStream("", 0, "", "default") << report.text;
    if (reports_.size() > 1) {
        std::string summary = std::to_string(reports_.size()) + " problems in the LDF text:";
        for (size_t i = 0; i < reports_.size() && i < SummaryLimit; ++i)
            summary += "\n" + reports_[i].text;
        // With 23 reports the summary lists 20 and ends with "and 3 more".
        if (reports_.size() > SummaryLimit)
            summary += "\nand " + std::to_string(reports_.size() - SummaryLimit) + " more";
        debug::ErrorStream("", 0, "", "default") << summary;
    }
    if (texts) {
        texts->clear();
        texts->reserve(reports_.size());
        // The texts are moved out, so this must come after the error stream and the summary have
        // used them.
        for (Report& report : reports_)
            texts->push_back(std::move(report.text));
    }
    reports_.clear();
    refusal_.clear();
}

namespace {

int32_t finish(ParseActions& actions, int result, ParseReports* reports)
{
    // The whole-file steps need a parse that reached the end; otherwise the error that stopped it
    // becomes the refusal. They run before the reports are handed on, so that whatever they add
    // goes along.
    if (result == 0 && !actions.isNodeCapabilityFile() && !actions.scannerFailed()) {
        actions.keepDroppedItems();
        actions.checkWholeFile();
    } else {
        actions.reports().setRefusal(actions.stopError());
    }
    if (reports)
        reports->merge(std::move(actions.reports()));
    else
        actions.reports().flush();
    // Tested first, so a node capability file gives -1 even when the scanner failed or the parser
    // returned an error.
    if (actions.isNodeCapabilityFile())
        return -1;
    if (actions.scannerFailed())
        return 1;
    return result;
}

} // namespace

int32_t parseLDF(std::istream* input, LINDescriptionFile* root, ParseReports* reports)
{
    if (!input || !root) {
        debug::ErrorStream("", 0, "", "default") << "ldf::parseLDF: no input stream or no model to fill";
        return 1;
    }
    // The whole text first: the sections are cut out of it and parsed in the
    // grammar's order.
    std::unique_ptr<char[]> storage;
    size_t size = 0;
    try {
        if (std::streambuf* buffer = input->rdbuf()) {
            // A stream in memory tells its size: one read takes it all.
            size_t room = static_cast<size_t>(std::max<std::streamsize>(buffer->in_avail(), 4095)) + 1;
            storage.reset(new char[room]);
            for (std::streamsize got;
                 (got = buffer->sgetn(storage.get() + size, static_cast<std::streamsize>(room - size))) > 0;) {
                size += static_cast<size_t>(got);
                // A full buffer must grow before the next read: with no room left sgetn would be
                // asked for 0 bytes, and the loop would take that for the end of the text.
                if (size == room) {
                    std::unique_ptr<char[]> larger(new char[2 * room]);
                    std::memcpy(larger.get(), storage.get(), size);
                    storage = std::move(larger);
                    room *= 2;
                }
            }
        }
    } catch (const std::exception&) {
        // Names the line reached by the bytes already counted in size; a read that threw adds
        // nothing to it.
        const auto line = std::count(storage.get(), storage.get() + size, '\n') + 1;
        debug::ErrorStream("", 0, "", "default") << "Line: " << line << " - input in flex scanner failed";
        return 1;
    }
    const std::string_view text(storage.get(), size);
    // Most files stand in the grammar's order: they are parsed as they are.
    // A file that is not is parsed again, its items in the grammar's order.
    {
        SectionFeed whole(text, {{0, text.size(), 1}});
        ParseActions actions(*root);
        Scanner scanner(&whole.input(), &std::cerr);
        const int result = runParser(scanner, actions);
        // An out-of-order parse leaves without finish, so its result and its collected reports are
        // dropped and problems are not reported twice.
        if (!actions.outOfOrder())
            return finish(actions, result, reports);
    }
    // Removes what the first pass built, so that the second does not add to it.
    root->clear();
    ParseReports cutReports;
    SectionFeed feed(text, orderSections(text, cutReports));
    ParseActions actions(*root, &feed);
    Scanner scanner(&feed.input(), &std::cerr);
    // The first section in the grammar's order may stand further down in the file, so the scanner
    // has to start counting at that section's own line.
    scanner.restartAt(&feed.input(), feed.firstLine());
    const int result = runParser(scanner, actions);
    // The reports of the cut (items given twice) join the parser's.
    actions.reports().merge(std::move(cutReports));
    return finish(actions, result, reports);
}

} // namespace ldf
