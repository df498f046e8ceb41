#include "core/NamedValueList.h"
#include "core/NumberConversion.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <string>

namespace {

constexpr int64_t NoBase = 0;

TEST(ToInteger, Table)
{
    struct Case {
        const char* text;
        int64_t base;    // given base, 0 for none
        uint32_t flags;
        int64_t value;
        bool ok;
        int64_t baseOut;
        uint64_t end;
    };
    const Case cases[] = {
        {"0x1F", NoBase, 0, 31, true, 16, 4},
        {"0X1f", NoBase, 0, 31, true, 16, 4},
        {"0b101", NoBase, 0, 5, true, 2, 5},
        {"0o17", NoBase, 0, 15, true, 8, 4},
        {"0d99", NoBase, 0, 99, true, 10, 4},
        {"1Fh", NoBase, 0, 31, true, 16, 3},
        {"101b", NoBase, 0, 5, true, 2, 4},
        {"17o", NoBase, 0, 15, true, 8, 3},
        {"FF_16", NoBase, 0, 255, true, 16, 5},
        {"42_10", NoBase, 0, 42, true, 10, 5},
        {"-0x10", NoBase, 0, -16, true, -16, 5},
        {"+7", NoBase, 0, 7, true, 10, 2},
        {"12xy", NoBase, 0, 12, false, 10, 2},
        {"12xy", NoBase, 2, 12, true, 10, 2},
        {"12ab", NoBase, 0, 1, false, 2, 1},
        {"ab", NoBase, 0, 0, false, 2, 0},
        {"ab", NoBase, 2, 0, false, 2, 0},
        {"ff", 16, 0, 255, true, 16, 2},
        {"-ff", 16, 0, -255, true, -16, 3},
        {"0x", NoBase, 0, 0, true, 16, 2},
        {"-", NoBase, 0, 0, true, -10, 1},
        {"0", NoBase, 0, 0, true, 10, 1},
        {"123", NoBase, 0, 123, true, 10, 3},
        // After a sign, suffixes are not looked for.
        {"-1Fh", NoBase, 0, -1, false, -10, 2},
        // Flags turn the forms off.
        {"0x1F", NoBase, 4, 0, false, 10, 1},
        {"1Fh", NoBase, 8, 1, false, 10, 1},
        {"FF_16", NoBase, 8, 0, false, 10, 0},
        {"-5", NoBase, 16, 0, false, 10, 0},
        // An underscore base outside 2 to 36 fails.
        {"12_40", NoBase, 0, 0, false, 0, 0},
        // The full 64-bit pattern and the most negative value fit.
        {"18446744073709551615", NoBase, 0, -1, true, 10, 20},
        {"0xFFFFFFFFFFFFFFFF", NoBase, 0, -1, true, 16, 18},
        {"-9223372036854775808", NoBase, 0, std::numeric_limits<int64_t>::min(), true, -10, 20},
        // Numbers beyond 64 bits fail instead of wrapping, also with flag 2.
        {"18446744073709551616", NoBase, 0, 0, false, 10, 19},
        {"0x10000000000000000", NoBase, 2, 0, false, 16, 18},
        {"-9223372036854775809", NoBase, 0, 0, false, -10, 19},
    };
    for (const Case& c : cases) {
        bool ok = !c.ok;
        int64_t base = c.base;
        uint64_t end = 999;
        const int64_t value = utils::toInteger(c.text, &ok, &base, c.flags, &end);
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
        if (c.baseOut != 0) {
            EXPECT_EQ(base, c.baseOut) << c.text;
        }
        EXPECT_EQ(end, c.end) << c.text;
    }
}

TEST(ToInteger, EdgeInputs)
{
    bool ok = true;
    uint64_t end = 7;
    EXPECT_EQ(utils::toInteger("", &ok, nullptr, 0, &end), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(end, 0u);

    int64_t base = 40;
    EXPECT_EQ(utils::toInteger("ff", &ok, &base), 0);
    EXPECT_FALSE(ok);
    base = std::numeric_limits<int64_t>::min();
    EXPECT_EQ(utils::toInteger("ff", &ok, &base), 0);
    EXPECT_FALSE(ok);

    // Without outputs it only answers the value.
    EXPECT_EQ(utils::toInteger("0x20"), 32);
}

TEST(ToString, Table)
{
    struct Case {
        int64_t value;
        uint64_t digits;
        int64_t base;
        uint32_t flags;
        std::string text;
    };
    const Case cases[] = {
        {255, 0, 16, 4, "0xff"},
        {255, 0, 16, 8, "ffh"},
        {5, 8, 2, 0, "00000101"},
        {-5, 0, -10, 0, "-5"},
        {-5, 0, -10, 1, "18446744073709551611"},
        {-5, 0, 10, 0, "18446744073709551611"},
        {7, 0, 7, 4, ""},
        {42, 0, 10, 8, "42_10"},
        {35, 0, 36, 8, "z_36"},
        {0, 0, 10, 0, "0"},
        {5, 0, 2, 12, "0b101"},
        {15, 0, 8, 8, "17o"},
        {-16, 0, -16, 4, "-0x10"},
        {99, 3, 10, 4, "0d099"},
        {1, 100, 2, 0, std::string(63, '0') + "1"},
        {std::numeric_limits<int64_t>::min(), 0, -10, 0, "-9223372036854775808"},
        {-1, 0, 16, 0, "ffffffffffffffff"},
        {5, 0, 1, 0, ""},
        {5, 0, 37, 0, ""},
        {5, 0, -37, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utils::toString(c.value, c.digits, c.base, c.flags), c.text) << c.value << " base " << c.base;
}

TEST(ToString, PrefixAndNonNegativeSuffixReadBack)
{
    const int64_t bases[] = {2, 8, 10, 16};
    const int64_t values[] = {0, 1, 7, 255, 65535, 123456789, std::numeric_limits<int64_t>::max()};
    for (int64_t base : bases) {
        for (int64_t value : values) {
            for (uint32_t flags : {utils::ToStringPrefix, utils::ToStringSuffix}) {
                const std::string text = utils::toString(value, 0, base, flags);
                bool ok = false;
                EXPECT_EQ(utils::toInteger(text, &ok), value) << text;
                EXPECT_TRUE(ok) << text;
            }
        }
    }
    bool ok = false;
    EXPECT_EQ(utils::toInteger(utils::toString(-300, 0, -16, utils::ToStringPrefix), &ok), -300);
    EXPECT_TRUE(ok);
}

// Each form against the texts that tell the forms apart: blanks before and
// after, signs, bases, what follows the number, and the ends of the range.
TEST(ReadInteger, Forms)
{
    namespace form = utils::number_form;
    constexpr utils::IntegerForm Int32 = form::WholeDecimal.within(INT32_MIN, INT32_MAX);
    constexpr utils::IntegerForm Bits32 = form::LeadingC.within(INT32_MIN, UINT32_MAX);
    constexpr utils::IntegerForm Unsigned64 = form::WholeDecimal.within(INT64_MIN, UINT64_MAX);
    constexpr utils::IntegerForm Port = form::LeadingDecimal.within(1, 65535);
    constexpr utils::IntegerForm Saturating = form::LeadingDecimal.within(INT32_MIN, INT32_MAX).saturating();
    constexpr int64_t Untouched = 77;
    struct Case {
        const char* text;
        utils::IntegerForm form;
        bool ok;
        int64_t value;  // Untouched when refused
        size_t end;     // 99 when refused
    };
    const Case cases[] = {
        // Blanks around, a sign, decimal only, nothing else.
        {" \t-42 \r\n", form::TrimmedDecimal, true, -42, 8},
        {"+42", form::TrimmedDecimal, true, 42, 3},
        {"12abc", form::TrimmedDecimal, false, Untouched, 99},
        {"0x10", form::TrimmedDecimal, false, Untouched, 99},
        {"1 2", form::TrimmedDecimal, false, Untouched, 99},
        {"+-5", form::TrimmedDecimal, false, Untouched, 99},
        {"- 5", form::TrimmedDecimal, false, Untouched, 99},
        {"", form::TrimmedDecimal, false, Untouched, 99},
        {"  ", form::TrimmedDecimal, false, Untouched, 99},
        {"-9223372036854775808", form::TrimmedDecimal, true, INT64_MIN, 20},
        {"9223372036854775807", form::TrimmedDecimal, true, INT64_MAX, 19},
        {"9223372036854775808", form::TrimmedDecimal, false, Untouched, 99},
        {"-9223372036854775809", form::TrimmedDecimal, false, Untouched, 99},
        {"99999999999999999999999", form::TrimmedDecimal, false, Untouched, 99},
        // Blanks before only, as strtoll(…, 10) with its end checked.
        {" -7", form::WholeDecimal, true, -7, 3},
        {"7 ", form::WholeDecimal, false, Untouched, 99},
        {"007", form::WholeDecimal, true, 7, 3},
        {"2147483647", Int32, true, INT32_MAX, 10},
        {"-2147483648", Int32, true, INT32_MIN, 11},
        {"2147483648", Int32, false, Untouched, 99},
        {"-1", Unsigned64, true, -1, 2},
        {"18446744073709551615", Unsigned64, true, -1, 20},
        {"18446744073709551616", Unsigned64, false, Untouched, 99},
        // Digits only.
        {"0042", form::Digits, true, 42, 4},
        {"+42", form::Digits, false, Untouched, 99},
        {" 42", form::Digits, false, Untouched, 99},
        // A sign and digits at the very start.
        {"12 MB", form::PrefixDecimal, true, 12, 2},
        {" 12", form::PrefixDecimal, false, Untouched, 99},
        // The leading decimal number, what follows ignored.
        {" 2.1", form::LeadingDecimal, true, 2, 2},
        {"30004;", Port, true, 30004, 5},
        {"0", Port, false, Untouched, 99},
        {"65536", Port, false, Untouched, 99},
        {"abc", Port, false, Untouched, 99},
        {"99999999999", Saturating, true, INT32_MAX, 11},
        {"-99999999999999999999999", Saturating, true, INT32_MIN, 24},
        // As "%i": hex after 0x, octal after a leading 0, the rest ignored.
        {"0.0", Bits32, true, 0, 1},
        {"1.0", Bits32, true, 1, 1},
        {"1;", Bits32, true, 1, 1},
        {"2 (on)", Bits32, true, 2, 1},
        {" -07 ", Bits32, true, -7, 4},
        {"010", Bits32, true, 8, 3},
        {"09", Bits32, true, 0, 1},
        {"0x1F", Bits32, true, 31, 4},
        {"0X1f", Bits32, true, 31, 4},
        {"-0x10", Bits32, true, -16, 5},
        {"0x", Bits32, true, 0, 1},
        {"0xg", Bits32, true, 0, 1},
        {"0xFFFFFFFF", Bits32, true, 0xFFFFFFFF, 10},
        {"4294967295", Bits32, true, 0xFFFFFFFF, 10},
        {"4294967296", Bits32, false, Untouched, 99},
        {"0x100000001", Bits32, false, Untouched, 99},
        {"-2147483648", Bits32, true, INT32_MIN, 11},
        {"-2147483649", Bits32, false, Untouched, 99},
        {"x1", Bits32, false, Untouched, 99},
        {"-", Bits32, false, Untouched, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int64_t value = Untouched;
        size_t end = 99;
        EXPECT_EQ(utils::readInteger(c.text, c.form, value, &end), c.ok);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(end, c.end);
    }
}

TEST(ReadDecimal, TrimmedReal)
{
    constexpr double Untouched = 77.0;
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {" 1.5 ", true, 1.5},       {"+2", true, 2.0},          {"-.5", true, -0.5},
        {"2.", true, 2.0},          {"1e3", true, 1000.0},      {"-1.25E-2", true, -0.0125},
        {"1e", false, Untouched},   {"1e+", false, Untouched},  {".", false, Untouched},
        {"", false, Untouched},     {"+-1", false, Untouched},  {"0x10", false, Untouched},
        {"nan", false, Untouched},  {"inf", false, Untouched},  {"12abc", false, Untouched},
        {"1e400", false, Untouched}, {"1 2", false, Untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double value = Untouched;
        EXPECT_EQ(utils::readDecimal(c.text, utils::number_form::TrimmedReal, value), c.ok);
        EXPECT_EQ(value, c.value);
    }
    // A leading decimal ends before an exponent without digits.
    constexpr utils::DecimalForm Leading{utils::NumberExtent::Leading, utils::NumberBlanks::Leading, true};
    double value = 0;
    size_t end = 0;
    EXPECT_TRUE(utils::readDecimal(" 2.5e;", Leading, value, &end));
    EXPECT_EQ(value, 2.5);
    EXPECT_EQ(end, 4u);
    EXPECT_EQ(utils::withoutBlanks("\t true \n"), "true");
    EXPECT_EQ(utils::withoutBlanks("  "), "");
}

TEST(NumberConversion, IgnoresTheProcessLocale)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "C.UTF-8"))
        GTEST_SKIP() << "no other locale available";
    EXPECT_EQ(utils::toString(1234567, 0, 10, 0), "1234567");
    EXPECT_EQ(utils::toInteger("1234567"), 1234567);
    double value = 0;
    EXPECT_TRUE(utils::readDecimal("1.5", utils::number_form::TrimmedReal, value));
    EXPECT_EQ(value, 1.5);
    std::setlocale(LC_ALL, saved.c_str());
}

utils::PropertyTokenList tokens()
{
    return {{"timeout", "0x10", utils::PropertyToken::Text},
            {"name", "first", utils::PropertyToken::Text},
            {"name", "second", utils::PropertyToken::Text}};
}

TEST(NamedValueList, TakeRemovesOnlyTheFirstMatch)
{
    auto list = tokens();
    EXPECT_EQ(utils::NamedValueList::take(list, "name", "none"), "first");
    EXPECT_EQ(list.size(), 2u);
    EXPECT_TRUE(utils::NamedValueList::contains(list, "name"));
    EXPECT_EQ(utils::NamedValueList::take(list, "name", "none"), "second");
    EXPECT_FALSE(utils::NamedValueList::contains(list, "name"));
    EXPECT_EQ(utils::NamedValueList::take(list, "name", "none"), "none");
    EXPECT_EQ(utils::NamedValueList::take(list, "Timeout", "none"), "none");
    EXPECT_EQ(list.size(), 1u);
}

TEST(NamedValueList, TakeNumberReadsWithToInteger)
{
    auto list = tokens();
    EXPECT_EQ(utils::NamedValueList::takeNumber(list, "timeout", -1), 16);
    EXPECT_EQ(utils::NamedValueList::takeNumber(list, "timeout", -1), -1);
    EXPECT_EQ(list.size(), 2u);
}

} // namespace
