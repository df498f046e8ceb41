#include "sdf/model/Encoding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace sdf::model {

using serialize::EEncoding;

namespace {

// A double's exact value has at most 1074 digits after the point, so more
// decimals only add zeros; the text stops there instead of growing with a
// hostile exponent.
constexpr uint32_t kMaxFixedDecimals = 1074;
// Sign, 309 integer digits, point and the decimals above.
constexpr size_t kFixedBufferSize = 1 + 309 + 1 + kMaxFixedDecimals + 8;

// Writes v in fixed notation with exactly `decimals` digits after the point
// (no point for 0), locale-independent; answers the number of characters.
size_t writeFixed(char* buf, double v, uint32_t decimals)
{
    const int precision = static_cast<int>(std::min(decimals, kMaxFixedDecimals));
    auto res = std::to_chars(buf, buf + kFixedBufferSize, v, std::chars_format::fixed, precision);
    return res.ec == std::errc() ? static_cast<size_t>(res.ptr - buf) : 0;
}

std::string fixedString(double v, uint32_t decimals)
{
    char buf[kFixedBufferSize];
    return std::string(buf, writeFixed(buf, v, decimals));
}

// Copies the text a followed by b, cut to *capacity characters, and a
// terminating zero; *capacity becomes the number copied. Either pointer
// empty: nothing is written.
void copyCut(char* dst, uint64_t* capacity, const char* a, size_t aLength, const char* b = "",
             size_t bLength = 0)
{
    if (dst == nullptr || capacity == nullptr)
        return;
    const size_t na = static_cast<size_t>(std::min<uint64_t>(aLength, *capacity));
    const size_t nb = static_cast<size_t>(std::min<uint64_t>(bLength, *capacity - na));
    if (na > 0)
        std::memcpy(dst, a, na);
    if (nb > 0)
        std::memcpy(dst + na, b, nb);
    dst[na + nb] = '\0';
    *capacity = na + nb;
}

void clearUnit(char* unit, uint64_t* unitLength)
{
    if (unit == nullptr || unitLength == nullptr)
        return;
    unit[0] = '\0';
    *unitLength = 0;
}

// Number of bytes of the raw value that a BCD or ASCII reading covers.
size_t byteCount(uint32_t bits)
{
    return static_cast<size_t>(std::min<uint64_t>((uint64_t{bits} + 7) / 8, 8));
}

// Halves away from zero; false when the result is no 64-bit integer.
bool roundToInt64(double v, int64_t& out)
{
    const double r = std::round(v);
    // 2^63 is exactly representable; every double below it converts safely.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        return false;
    out = static_cast<int64_t>(r);
    return true;
}

int64_t negated(int32_t e) { return -static_cast<int64_t>(e); }

uint32_t decimalsFor(int64_t floor, int32_t scaleExp, int32_t offsetExp)
{
    const int64_t d = std::max({floor, negated(scaleExp), negated(offsetExp)});
    return static_cast<uint32_t>(d);
}

} // namespace

double decimalToDouble(int32_t* mantissa, int32_t* exponent)
{
    if (*mantissa == 0) {
        *exponent = 0;
        return 0.0;
    }
    while (*mantissa % 10 == 0 && *exponent < std::numeric_limits<int32_t>::max()) {
        *mantissa /= 10;
        ++*exponent;
    }
    if (*exponent == 0)
        return static_cast<double>(*mantissa);

    uint32_t bits = *exponent < 0 ? 0u - static_cast<uint32_t>(*exponent) : static_cast<uint32_t>(*exponent);
    double power = 1.0;
    double base = 10.0;
    constexpr double kMax = std::numeric_limits<double>::max();
    while (bits != 0) {
        if (bits & 1u)
            power *= base;
        bits >>= 1;
        if (power > kMax)
            break;
        if (bits != 0) {
            base *= base;
            if (base > kMax) {
                power = std::numeric_limits<double>::infinity();
                break;
            }
        }
    }
    const double m = static_cast<double>(*mantissa);
    return *exponent > 0 ? m * power : (1.0 / power) * m;
}

Encoding::Encoding(EEncoding kind, const std::string& text, const std::vector<int32_t>& values)
    : kind_(kind), text_(text), values_(values)
{
    switch (kind_) {
    case EEncoding::Logical:
        if (values_.empty()) {
            valid_ = false;
        } else {
            rawMin_ = rawMax_ = values_[0];
        }
        break;
    case EEncoding::Physical:
        if (values_.size() < 6) {
            valid_ = false;
            break;
        }
        rawMin_ = values_[0];
        rawMax_ = values_[1];
        scale_ = decimalToDouble(&values_[2], &values_[3]);
        offset_ = decimalToDouble(&values_[4], &values_[5]);
        decimals_ = decimalsFor(0, values_[3], values_[5]);
        physMin_ = static_cast<double>(rawMin_) * scale_ + offset_;
        physMax_ = static_cast<double>(rawMax_) * scale_ + offset_;
        break;
    default:
        break;
    }
}

Encoding::Encoding(EEncoding kind, const std::string& text, double scale, double offset, int64_t rawMin,
                   int64_t rawMax, double physMin, double physMax)
    : kind_(kind), text_(text), scale_(scale), offset_(offset), rawMin_(rawMin), rawMax_(rawMax),
      physMin_(physMin), physMax_(physMax)
{
}

std::shared_ptr<utils::PropertyManagerInterface> Encoding::getPropertyManager() { return faceOf(this); }

const std::type_info& Encoding::getItemType() const { return typeid(Encoding); }

std::shared_ptr<SDFBaseItem> Encoding::clone() const
{
    // A float range has no values to rebuild from; its explicit limits are
    // copied so that the copy reads the same.
    if (kind_ == EEncoding::Float)
        return std::make_shared<Encoding>(kind_, text_, scale_, offset_, rawMin_, rawMax_, physMin_, physMax_);
    return std::make_shared<Encoding>(kind_, text_, values_);
}

bool Encoding::accepts(int64_t raw) const
{
    if (!valid_)
        return false;
    switch (kind_) {
    case EEncoding::Logical:
        return raw == static_cast<int64_t>(values_[0]);
    case EEncoding::Physical:
        return rawMin_ <= raw && raw <= rawMax_;
    case EEncoding::BCD:
    case EEncoding::ASCII:
        return true;
    default:
        return false;
    }
}

int32_t Encoding::format(int64_t raw, uint32_t bits, char* text, uint64_t* textLength, char* unit,
                         uint64_t* unitLength) const
{
    const bool hasUnitBuffer = unit != nullptr && unitLength != nullptr;
    switch (kind_) {
    case EEncoding::Logical:
        copyCut(text, textLength, text_.data(), text_.size());
        return 0;
    case EEncoding::Physical: {
        char buf[kFixedBufferSize + 1];
        size_t n = writeFixed(buf, static_cast<double>(raw) * scale_ + offset_, decimals_);
        if (hasUnitBuffer) {
            copyCut(unit, unitLength, text_.data(), text_.size());
            copyCut(text, textLength, buf, n);
            return 0;
        }
        // Without a unit buffer the unit follows the number after a blank.
        buf[n++] = ' ';
        copyCut(text, textLength, buf, n, text_.data(), text_.size());
        return 0;
    }
    case EEncoding::BCD: {
        // Up to three characters a byte: a nibble above 9 is written as two digits.
        char buf[3 * 8];
        size_t n = 0;
        const uint64_t value = static_cast<uint64_t>(raw);
        for (size_t i = 0; i < byteCount(bits); ++i) {
            const unsigned byte = static_cast<unsigned>((value >> (8 * i)) & 0xFF);
            const unsigned high = byte >> 4;
            const unsigned low = byte & 0x0F;
            if (high >= 10)
                buf[n++] = '1';
            buf[n++] = static_cast<char>('0' + high % 10);
            buf[n++] = low <= 9 ? static_cast<char>('0' + low) : 'N';
        }
        copyCut(text, textLength, buf, n);
        clearUnit(unit, unitLength);
        return 0;
    }
    case EEncoding::ASCII: {
        char buf[8];
        const size_t n = byteCount(bits);
        const uint64_t value = static_cast<uint64_t>(raw);
        for (size_t i = 0; i < n; ++i)
            buf[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        copyCut(text, textLength, buf, n);
        clearUnit(unit, unitLength);
        return 0;
    }
    default:
        return -1;
    }
}

std::string Encoding::getUnit(bool& present) const
{
    present = kind_ == EEncoding::Physical || kind_ == EEncoding::Float;
    return present ? text_ : std::string();
}

std::string Encoding::getAlias(bool& present) const
{
    present = kind_ == EEncoding::Logical;
    return present ? text_ : std::string();
}

std::string Encoding::getScaleString() const { return fixedString(scale_, decimals_); }

std::string Encoding::getOffsetString() const { return fixedString(offset_, decimals_); }

DBCEncoding::DBCEncoding(EEncoding kind, const std::string& text, const std::vector<int32_t>& values)
    : Encoding(kind, text, values)
{
    if (kind_ != EEncoding::Physical)
        return;
    // The LIN rules ran on the first six values; a CAN range reads all eight
    // as physical limits, scale and offset.
    scale_ = 1.0;
    offset_ = 0.0;
    rawMin_ = rawMax_ = 0;
    decimals_ = 0;
    physMin_ = physMax_ = 0.0;
    valid_ = values_.size() >= 8;
    if (!valid_)
        return;
    physMin_ = decimalToDouble(&values_[0], &values_[1]);
    physMax_ = decimalToDouble(&values_[2], &values_[3]);
    scale_ = decimalToDouble(&values_[4], &values_[5]);
    offset_ = decimalToDouble(&values_[6], &values_[7]);
    decimals_ = decimalsFor(1, values_[5], values_[7]);
    int64_t lo = 0;
    int64_t hi = 0;
    // Scale 0 (or one that underflowed to 0) has no raw range.
    valid_ = scale_ != 0.0 && roundToInt64((physMin_ - offset_) / scale_, lo) &&
             roundToInt64((physMax_ - offset_) / scale_, hi);
    if (!valid_)
        return;
    if (hi < lo)
        std::swap(lo, hi);
    rawMin_ = lo;
    rawMax_ = hi;
}

DBCEncoding::DBCEncoding(EEncoding kind, const std::string& text, double scale, double offset, int64_t rawMin,
                         int64_t rawMax, double physMin, double physMax)
    : Encoding(kind, text, scale, offset, rawMin, rawMax, physMin, physMax)
{
}

std::shared_ptr<SDFBaseItem> DBCEncoding::clone() const
{
    if (kind_ == EEncoding::Float)
        return std::make_shared<DBCEncoding>(kind_, text_, scale_, offset_, rawMin_, rawMax_, physMin_, physMax_);
    return std::make_shared<DBCEncoding>(kind_, text_, values_);
}

} // namespace sdf::model
