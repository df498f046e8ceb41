#pragma once
// The one reader and writer of number texts of the library, independent of
// the process locale. toInteger reads the library's own integer notation (a
// sign, a base prefix 0x, 0d, 0o, 0b, a base suffix b, o, h or an explicit
// base after an underscore, "FF_16"); readInteger and readDecimal read the
// plainer texts of C and of users in the form the caller names: whole text
// or leading number, bases, blanks, sign and range. Nothing here allocates.

#include <cstdint>
#include <string>
#include <string_view>

namespace utils {

// How much of the text is the number.
enum class NumberExtent : uint8_t {
    Whole,    // all of it (with the blanks the form allows)
    Leading,  // its leading number; what follows is ignored
};

// The digits a number may be written in.
enum class NumberBases : uint8_t {
    Decimal,  // decimal digits only
    C,        // as C's "%i" reads them: 0x or 0X hex digits, after a leading 0 octal, else decimal
};

// The blanks (space, tab, LF, VT, FF, CR) around the number.
enum class NumberBlanks : uint8_t {
    None,
    Leading,  // before the number (and its sign)
    Around,   // before and after
};

// The form of an integer text. The value lies in min ... max; a number
// outside fails, or reads as the nearer bound when saturate is set (as C's
// strtol does). A value above INT64_MAX is given as its 64-bit pattern.
struct IntegerForm {
    NumberExtent extent;
    NumberBases bases;
    NumberBlanks blanks;
    bool sign;  // a '+' or '-' may stand before the digits
    int64_t min = INT64_MIN;
    uint64_t max = INT64_MAX;
    bool saturate = false;

    constexpr IntegerForm within(int64_t low, uint64_t high) const
    {
        IntegerForm form = *this;
        form.min = low;
        form.max = high;
        return form;
    }
    constexpr IntegerForm saturating() const
    {
        IntegerForm form = *this;
        form.saturate = true;
        return form;
    }
};

// The forms in use; callers narrow the range with within().
namespace number_form {
// Blanks around, a sign, decimal digits, nothing else: " -42 ".
inline constexpr IntegerForm TrimmedDecimal{NumberExtent::Whole, NumberBases::Decimal, NumberBlanks::Around, true};
// Blanks before, a sign, decimal digits up to the end, as strtoll(…, 10)
// with its end checked: " -42", not "42 ".
inline constexpr IntegerForm WholeDecimal{NumberExtent::Whole, NumberBases::Decimal, NumberBlanks::Leading, true};
// Decimal digits only: "0042", not "+42".
inline constexpr IntegerForm Digits{NumberExtent::Whole, NumberBases::Decimal, NumberBlanks::None, false};
// The leading decimal number, as strtol(…, 10) or "%d" read it: " 2.1" is 2.
inline constexpr IntegerForm LeadingDecimal{NumberExtent::Leading, NumberBases::Decimal, NumberBlanks::Leading,
                                            true};
// A sign and decimal digits at the very start, what follows ignored: "12 MB"
// is 12, " 12" no number.
inline constexpr IntegerForm PrefixDecimal{NumberExtent::Leading, NumberBases::Decimal, NumberBlanks::None, true};
// The leading number as "%i" reads it: " 0x1F;" is 31, "010 (on)" is 8.
inline constexpr IntegerForm LeadingC{NumberExtent::Leading, NumberBases::C, NumberBlanks::Leading, true};
} // namespace number_form

// Reads an integer of the form. On success value receives it and end (may
// be null) the number of characters read, blanks taken with the number
// included; on failure (no digits, characters the form does not take, a
// value outside the range) both stay as they were.
bool readInteger(std::string_view text, const IntegerForm& form, int64_t& value, size_t* end = nullptr);

// The form of a decimal text: digits with an optional fraction and an
// optional exponent ("1", "-1.5", ".5", "2.", "1e-3"); no hex, "nan" or
// "inf". A value beyond a double fails.
struct DecimalForm {
    NumberExtent extent;
    NumberBlanks blanks;
    bool sign;
};

namespace number_form {
// Blanks around, a sign, a decimal, nothing else: " -1.5e3 ".
inline constexpr DecimalForm TrimmedReal{NumberExtent::Whole, NumberBlanks::Around, true};
} // namespace number_form

// Reads a decimal of the form, as readInteger does.
bool readDecimal(std::string_view text, const DecimalForm& form, double& value, size_t* end = nullptr);

// The text without the blanks the forms allow around a number.
std::string_view withoutBlanks(std::string_view text);

// Flags of toInteger.
inline constexpr uint32_t ToIntegerAcceptTrailing = 2;  // success once anything was read
inline constexpr uint32_t ToIntegerNoPrefix = 4;
inline constexpr uint32_t ToIntegerNoSuffix = 8;        // also no underscore base
inline constexpr uint32_t ToIntegerNoSign = 16;

// Flags of toString.
inline constexpr uint32_t ToStringUnsigned = 1;         // never a minus sign
inline constexpr uint32_t ToStringPrefix = 4;
inline constexpr uint32_t ToStringSuffix = 8;           // only without ToStringPrefix

// Reads an integer. ok (may be null) tells whether the whole text was a
// number; base (may be null) gives an explicit base when not 0 and receives
// the base used, negated after a '-'; end (may be null) receives the number
// of characters read. Values up to 2^64 - 1 are taken as their 64-bit
// pattern, negative ones down to -2^63; a number beyond fails (ok false,
// value 0, end at the digit that overflowed).
int64_t toInteger(std::string_view text, bool* ok = nullptr, int64_t* base = nullptr, uint32_t flags = 0,
                  uint64_t* end = nullptr);

// Writes value in base |base| (2 to 36, else the empty text) with at least
// min(digits, 64) digits. A negative base writes a negative value with a
// minus sign unless ToStringUnsigned; otherwise the 64-bit pattern is written.
std::string toString(int64_t value, uint64_t digits, int64_t base, uint32_t flags);

} // namespace utils
