#include "core/NumberConversion.h"

#include <charconv>
#include <limits>

namespace utils {

namespace {

constexpr int64_t MinBase = 2;
constexpr int64_t MaxBase = 36;

struct BaseLetter {
    char letter;
    int64_t base;
};

constexpr BaseLetter Prefixes[] = {{'x', 16}, {'d', 10}, {'o', 8}, {'b', 2}};
constexpr BaseLetter Suffixes[] = {{'b', 2}, {'o', 8}, {'h', 16}};

char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

template <size_t N>
int64_t lookupBase(const BaseLetter (&table)[N], char c)
{
    const char l = lower(c);
    for (const BaseLetter& entry : table)
        if (entry.letter == l)
            return entry.base;
    return 0;
}

// The letter that stands for base in the table, or 0.
template <size_t N>
char lookupLetter(const BaseLetter (&table)[N], uint64_t base)
{
    for (const BaseLetter& entry : table)
        if (static_cast<uint64_t>(entry.base) == base)
            return entry.letter;
    return 0;
}

int digitValue(char c)
{
    const char l = lower(c);
    if (l >= '0' && l <= '9')
        return l - '0';
    if (l >= 'a' && l <= 'z')
        return l - 'a' + 10;
    return std::numeric_limits<int>::max();
}

struct DigitRun {
    uint64_t value = 0;
    size_t end = 0;      // position of the first character not read
    bool complete = true;
    bool overflow = false;
};

// Digits of the base from begin to stop; limit is the largest magnitude allowed.
DigitRun readDigits(std::string_view text, size_t begin, size_t stop, uint64_t base, uint64_t limit)
{
    DigitRun run;
    run.end = begin;
    for (size_t i = begin; i < stop; ++i) {
        const int d = digitValue(text[i]);
        if (static_cast<uint64_t>(d) >= base) {
            run.complete = false;
            run.end = i;
            return run;
        }
        const uint64_t digit = static_cast<uint64_t>(d);
        if (run.value > (limit - digit) / base) {
            run.overflow = true;
            run.complete = false;
            run.end = i;
            return run;
        }
        run.value = run.value * base + digit;
    }
    run.end = stop;
    return run;
}

// The base of a plain decimal text after an underscore; -1 when it is none.
int64_t underscoreBase(std::string_view digits)
{
    if (digits.empty())
        return -1;
    const DigitRun run = readDigits(digits, 0, digits.size(), 10, std::numeric_limits<uint64_t>::max());
    if (!run.complete)
        return -1;
    return run.value > MaxBase ? MaxBase + 1 : static_cast<int64_t>(run.value);
}

constexpr bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr bool isDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

size_t skipBlanks(std::string_view text, size_t i)
{
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return i;
}

size_t skipDecimalDigits(std::string_view text, size_t i)
{
    while (i < text.size() && isDecimalDigit(text[i]))
        ++i;
    return i;
}

// The blanks and sign before a number: the position of its first digit.
struct Start {
    size_t position;
    bool negative;
};

template <class Form>
Start startOf(std::string_view text, const Form& form)
{
    Start start{form.blanks == NumberBlanks::None ? size_t{0} : skipBlanks(text, 0), false};
    if (form.sign && start.position < text.size() && (text[start.position] == '+' || text[start.position] == '-')) {
        start.negative = text[start.position] == '-';
        ++start.position;
    }
    return start;
}

// Where the text read ends after a number ending at i; npos when the form
// does not take what follows.
template <class Form>
size_t endOf(std::string_view text, const Form& form, size_t i)
{
    if (form.blanks == NumberBlanks::Around)
        i = skipBlanks(text, i);
    return form.extent == NumberExtent::Whole && i != text.size() ? std::string_view::npos : i;
}

} // namespace

bool readInteger(std::string_view text, const IntegerForm& form, int64_t& value, size_t* end)
{
    const Start start = startOf(text, form);
    size_t i = start.position;
    uint64_t base = 10;
    if (form.bases == NumberBases::C && i < text.size() && text[i] == '0') {
        // "0x" without a hex digit is the number 0 followed by an 'x'.
        if (i + 2 < text.size() && lower(text[i + 1]) == 'x' && digitValue(text[i + 2]) < 16) {
            base = 16;
            i += 2;
        } else {
            base = 8;
        }
    }

    const size_t first = i;
    uint64_t magnitude = 0;
    bool overflow = false;
    for (; i < text.size(); ++i) {
        const auto digit = static_cast<uint64_t>(digitValue(text[i]));
        if (digit >= base)
            break;
        if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / base)
            overflow = true;
        else
            magnitude = magnitude * base + digit;
    }
    if (i == first)
        return false;
    const size_t stop = endOf(text, form, i);
    if (stop == std::string_view::npos)
        return false;

    // The range as magnitudes on either side of 0.
    const uint64_t negativeLimit = form.min < 0 ? uint64_t{0} - static_cast<uint64_t>(form.min) : 0;
    const uint64_t positiveFloor = form.min > 0 ? static_cast<uint64_t>(form.min) : 0;
    uint64_t bits = 0;
    if (start.negative && magnitude != 0) {
        if (overflow || magnitude > negativeLimit) {
            if (!form.saturate)
                return false;
            bits = static_cast<uint64_t>(form.min);
        } else {
            bits = uint64_t{0} - magnitude;
        }
    } else if (overflow || magnitude > form.max) {
        if (!form.saturate)
            return false;
        bits = form.max;
    } else if (magnitude < positiveFloor) {
        if (!form.saturate)
            return false;
        bits = positiveFloor;
    } else {
        bits = magnitude;
    }
    value = static_cast<int64_t>(bits);
    if (end)
        *end = stop;
    return true;
}

bool readDecimal(std::string_view text, const DecimalForm& form, double& value, size_t* end)
{
    const Start start = startOf(text, form);
    const size_t integral = skipDecimalDigits(text, start.position);
    size_t i = integral;
    bool digits = integral != start.position;
    if (i < text.size() && text[i] == '.') {
        const size_t fraction = i + 1;
        i = skipDecimalDigits(text, fraction);
        digits = digits || i != fraction;
    }
    if (!digits)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t exponent = i + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        const size_t exponentEnd = skipDecimalDigits(text, exponent);
        // "1e" and "1e+" end before the 'e', as strtod reads them.
        if (exponentEnd != exponent)
            i = exponentEnd;
    }
    const size_t stop = endOf(text, form, i);
    if (stop == std::string_view::npos)
        return false;
    // from_chars takes a minus but no plus; the digits are checked above.
    const size_t from = start.position - (start.negative ? 1 : 0);
    double number = 0;
    const auto result = std::from_chars(text.data() + from, text.data() + i, number);
    if (result.ec != std::errc() || result.ptr != text.data() + i)
        return false;
    value = number;
    if (end)
        *end = stop;
    return true;
}

std::string_view withoutBlanks(std::string_view text)
{
    const size_t first = skipBlanks(text, 0);
    size_t last = text.size();
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

int64_t toInteger(std::string_view text, bool* ok, int64_t* base, uint32_t flags, uint64_t* end)
{
    auto finish = [&](int64_t value, bool success, size_t position, const int64_t* reportedBase) {
        if (ok)
            *ok = success;
        if (base && reportedBase)
            *base = *reportedBase;
        if (end)
            *end = position;
        return value;
    };

    const size_t n = text.size();
    if (n == 0)
        return finish(0, false, 0, nullptr);

    size_t pos = 0;
    bool negative = false;
    bool signRead = false;
    if (!(flags & ToIntegerNoSign) && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        signRead = true;
        pos = 1;
    }

    int64_t b = 10;
    size_t stop = n;
    if (base && *base != 0) {
        if (*base < -MaxBase || *base > MaxBase)
            return finish(0, false, 0, nullptr);
        b = *base < 0 ? -*base : *base;
        if (b < MinBase)
            return finish(0, false, 0, nullptr);
    } else {
        bool prefixRead = false;
        if (!(flags & ToIntegerNoPrefix) && pos + 1 < n && text[pos] == '0') {
            if (const int64_t p = lookupBase(Prefixes, text[pos + 1])) {
                b = p;
                pos += 2;
                prefixRead = true;
            }
        }
        if (!signRead && !prefixRead && !(flags & ToIntegerNoSuffix)) {
            const size_t underscore = n > 1 ? text.find('_', 1) : std::string_view::npos;
            const int64_t ub = underscore != std::string_view::npos ? underscoreBase(text.substr(underscore + 1)) : -1;
            if (ub >= 0) {
                if (ub < MinBase || ub > MaxBase)
                    return finish(0, false, 0, nullptr);
                b = ub;
                stop = underscore;
            } else if (const int64_t s = lookupBase(Suffixes, text[n - 1])) {
                b = s;
                stop = n - 1;
            }
        }
    }

    const uint64_t limit = negative ? uint64_t{1} << 63 : std::numeric_limits<uint64_t>::max();
    const DigitRun run = readDigits(text, pos, stop, static_cast<uint64_t>(b), limit);
    const int64_t reported = negative ? -b : b;
    if (run.overflow)
        return finish(0, false, run.end, &reported);

    const size_t position = run.complete ? n : run.end;
    bool success = run.complete;
    if ((flags & ToIntegerAcceptTrailing) && position != 0)
        success = true;
    const uint64_t magnitude = negative ? uint64_t{0} - run.value : run.value;
    return finish(static_cast<int64_t>(magnitude), success, position, &reported);
}

std::string toString(int64_t value, uint64_t digits, int64_t base, uint32_t flags)
{
    const uint64_t b = base < 0 ? uint64_t{0} - static_cast<uint64_t>(base) : static_cast<uint64_t>(base);
    if (b < MinBase || b > MaxBase)
        return {};

    std::string out;
    uint64_t magnitude = static_cast<uint64_t>(value);
    if (!(flags & ToStringUnsigned) && base < 0 && value < 0) {
        out.push_back('-');
        magnitude = uint64_t{0} - magnitude;
    }

    if (flags & ToStringPrefix) {
        const char letter = lookupLetter(Prefixes, b);
        if (!letter)
            return {};
        out.push_back('0');
        out.push_back(letter);
    }

    char reversed[64];
    size_t count = 0;
    do {
        const auto d = static_cast<char>(magnitude % b);
        reversed[count++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
        magnitude /= b;
    } while (magnitude != 0);
    const uint64_t wanted = digits < 64 ? digits : 64;
    if (count < wanted)
        out.append(static_cast<size_t>(wanted - count), '0');
    while (count > 0)
        out.push_back(reversed[--count]);

    if ((flags & ToStringSuffix) && !(flags & ToStringPrefix)) {
        if (const char letter = lookupLetter(Suffixes, b)) {
            out.push_back(letter);
        } else {
            out.push_back('_');
            out += toString(static_cast<int64_t>(b), 0, 10, 0);
        }
    }
    return out;
}

} // namespace utils
