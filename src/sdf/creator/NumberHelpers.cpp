#include "sdf/creator/NumberHelpers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace sdf::serialize {
namespace {

constexpr int kDecimals = 9;
// Digits that always fit a signed 64-bit integer.
constexpr size_t kMaxDigits = 18;

bool integralIn32Bits(double value, int32_t& m)
{
    if (!(value >= -2147483648.0 && value < 2147483648.0))
        return false;
    m = static_cast<int32_t>(value);
    return static_cast<double>(m) == value;
}

} // namespace

void doubleToDecimal(double value, int32_t& mantissa, int32_t& exponent)
{
    mantissa = 0;
    exponent = 0;
    if (value == 0.0 || !std::isfinite(value))
        return;

    int32_t m = 0;
    if (integralIn32Bits(value, m)) {
        while (m % 10 == 0) {
            value /= 10.0;
            m = static_cast<int32_t>(value);
            ++exponent;
        }
        mantissa = m;
        return;
    }

    // Fixed notation with nine decimals, independent of the locale.
    char text[512];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, kDecimals);
    std::string_view digits(text, static_cast<size_t>(written.ptr - text));
    while (!digits.empty() && digits.back() == '0')
        digits.remove_suffix(1);
    const size_t point = digits.find('.');
    const bool negative = !digits.empty() && digits.front() == '-';

    // The digits without sign and point; the exponent counts the decimals.
    char plain[sizeof text];
    size_t count = 0;
    for (size_t i = negative ? 1 : 0; i < digits.size(); ++i) {
        if (digits[i] != '.')
            plain[count++] = digits[i];
    }
    exponent = point == std::string_view::npos ? 0 : -static_cast<int32_t>(digits.size() - point - 1);

    // Digits beyond what 64 bits hold are dropped, rounding at the first one.
    bool roundUp = false;
    if (count > kMaxDigits) {
        roundUp = plain[kMaxDigits] >= '5';
        exponent += static_cast<int32_t>(count - kMaxDigits);
        count = kMaxDigits;
    }
    uint64_t magnitude = 0;
    for (size_t i = 0; i < count; ++i)
        magnitude = magnitude * 10 + static_cast<uint64_t>(plain[i] - '0');
    if (roundUp)
        ++magnitude;

    // Reduced by magnitude, so that negative values fit as positive ones do.
    while (magnitude > 2147483647u) {
        magnitude = (magnitude + 5) / 10;
        ++exponent;
    }
    mantissa = negative ? -static_cast<int32_t>(magnitude) : static_cast<int32_t>(magnitude);
}

uint8_t linProtectedId(uint8_t id)
{
    auto bit = [id](int n) { return (id >> n) & 1; };
    const int p0 = bit(0) ^ bit(1) ^ bit(2) ^ bit(4);
    const int p1 = (bit(1) ^ bit(3) ^ bit(4) ^ bit(5)) ^ 1;
    return static_cast<uint8_t>((id & 0x3F) | (p0 << 6) | (p1 << 7));
}

} // namespace sdf::serialize
