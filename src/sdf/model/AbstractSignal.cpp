#include "sdf/model/AbstractSignal.h"

#include "core/ErrorCodes.h"
#include "core/NumberConversion.h"
#include "properties/PropertyValue.h"
#include "sdf/model/AbstractEncodingType.h"
#include "sdf/model/AbstractFrame.h"
#include "sdf/model/CANSignal.h"
#include "sdf/model/Encoding.h"
#include "sdf/model/SDFSupport.h"
#include "sdf/model/SignalMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace sdf::model {

namespace {

constexpr int kInvalidParameter = kestrix::KX_ERR_INVALID_PARAMETER;

// size bits from bit pos of the frame read as one little-endian bit array;
// Reversed reads the frame's bytes in reverse order (Motorola signals). The
// caller keeps the field inside the frame, with size 1..64.
template <bool Reversed>
uint64_t readBits(const uint8_t* data, uint32_t length, uint32_t pos, uint32_t size)
{
    auto byteAt = [&](uint32_t i) -> uint64_t { return Reversed ? data[length - 1 - i] : data[i]; };
    const uint32_t first = pos / 8;
    const uint32_t shift = pos % 8;
    const uint32_t count = (pos + size - 1) / 8 - first + 1; // 1 to 9 bytes
    uint64_t word = 0;
    for (uint32_t k = 0; k < count && k < 8; ++k)
        word |= byteAt(first + k) << (8 * k);
    word >>= shift;
    if (count == 9) // only when shift > 0
        word |= byteAt(first + 8) << (64 - shift);
    return word;
}

constexpr bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A physical encoding accepts a number that maps to a raw value inside the
// encoding's range; an encoding whose values do not describe a range, or
// whose scale is zero, never accepts.
bool decodePhysical(const Encoding& encoding, double number, uint64_t& raw)
{
    if (!encoding.isWellFormed())
        return false;
    const double scale = encoding.getScale();
    if (scale == 0.0 || !std::isfinite(scale))
        return false;
    const double value = std::round((number - encoding.getOffset()) / scale);
    if (!(value >= static_cast<double>(encoding.getRawMin()) &&
          value <= static_cast<double>(encoding.getRawMax())))
        return false;
    // Inside an i64 range, but the double bounds of that range round up.
    if (value >= 9223372036854775808.0 || value < -9223372036854775808.0)
        return false;
    raw = static_cast<uint64_t>(static_cast<int64_t>(value));
    return true;
}

// Digit pairs from the start of the text, the first pair in the least
// significant byte, the first digit of a pair in the high nibble. A digit
// left over forms the high nibble of one more byte. Accepts only a text of
// decimal digits whose value lies inside the mask; the empty text gives 0.
bool decodeBCD(std::string_view text, uint64_t mask, uint64_t& out)
{
    if (text.size() > 16 || !std::all_of(text.begin(), text.end(), isDigit))
        return false;
    uint64_t value = 0;
    for (size_t pair = 0; pair * 2 < text.size(); ++pair) {
        const uint64_t high = static_cast<uint8_t>(text[pair * 2]) & 0x0F;
        const uint64_t low = pair * 2 + 1 < text.size() ? static_cast<uint8_t>(text[pair * 2 + 1]) & 0x0F : 0;
        value |= ((high << 4) | low) << (8 * pair);
    }
    if ((value & ~mask) != 0)
        return false;
    out = value;
    return true;
}

// The characters, the first in the least significant byte. Accepts only a
// text whose bytes lie inside the mask; the empty text gives 0.
bool decodeASCII(std::string_view text, uint64_t mask, uint64_t& out)
{
    if (text.size() > 8)
        return false;
    uint64_t value = 0;
    for (size_t i = 0; i < text.size(); ++i)
        value |= uint64_t{static_cast<uint8_t>(text[i])} << (8 * i);
    if ((value & ~mask) != 0)
        return false;
    out = value;
    return true;
}

bool startsWithSys(const std::string& name)
{
    return name.compare(0, 5, "@@SYS") == 0;
}

} // namespace

AbstractSignal::AbstractSignal(int32_t signalNumber, std::string name, int32_t size, uint32_t flags,
                               uint64_t initialValue, uint32_t codingNumber)
    : size_(size), codingNumber_(codingNumber), flags_(flags), initialValue_(initialValue),
      name_(std::move(name))
{
    (void)signalNumber;
    setSize(static_cast<uint32_t>(size));
    if (startsWithSys(name_))
        flags_ &= ~FLAG_SIGNED;
}

AbstractSignal::~AbstractSignal() = default;

void AbstractSignal::setSize(uint32_t size)
{
    size_ = static_cast<int32_t>(size);
    // Taken modulo 64 so that any size from a file gives a defined mask;
    // size 64 sets all bits.
    const uint32_t top = (size - 1u) & 63u;
    valueMask_ = (uint64_t{2} << top) - 1u;
    signBit_ = uint64_t{1} << top;
}

std::shared_ptr<SDFBaseItem> AbstractSignal::clone() const
{
    return std::make_shared<AbstractSignal>(0, name(), size_, flags_, static_cast<uint64_t>(initval()),
                                            NO_CODING);
}

uint64_t AbstractSignal::maximum() const
{
    return isSigned() ? valueMask_ >> 1 : valueMask_;
}

uint64_t AbstractSignal::minimum() const
{
    return isSigned() ? ~(valueMask_ >> 1) : 0;
}

uint64_t AbstractSignal::extendSign(uint64_t raw) const
{
    uint64_t value = raw & valueMask_;
    if (isSigned() && (value & signBit_))
        value |= ~valueMask_;
    return value;
}

bool AbstractSignal::fitsWidth(uint64_t value) const
{
    if (size_ < 1 || size_ >= 64)
        return true;
    const uint64_t half = uint64_t{1} << (size_ - 1);
    return value < half * 2 || value >= 0 - half;
}

std::shared_ptr<SignalMap> AbstractSignal::getMappingByIndex(uint64_t index) const
{
    return index < mappings_.size() ? mappings_[index] : nullptr;
}

bool AbstractSignal::isEmulated(bool& valid) const
{
    valid = true;
    if (isVirtual() || isEmulatedHook())
        return true;
    for (auto& map : mappings_) {
        auto frame = map ? map->getFrame() : nullptr;
        if (frame && frame->isEmulated(valid))
            return true;
    }
    return false;
}

bool AbstractSignal::usesMotorolaOrder() const
{
    uint8_t order = byteOrder_.load(std::memory_order_relaxed);
    if (order == 0) {
        // Exactly a CAN signal, not a class derived from it.
        order = (flags_ & FLAG_INTEL) == 0 && typeid(*this) == typeid(CANSignal) ? 2 : 1;
        byteOrder_.store(order, std::memory_order_relaxed);
    }
    return order == 2;
}

int AbstractSignal::getValueFromFrameData(const uint8_t* data, uint32_t length, uint32_t startBit,
                                          uint64_t& value) const
{
    if (isByteArray())
        return 0;
    if (!data || size_ < 1 || size_ > 64)
        return kInvalidParameter;
    const uint32_t size = static_cast<uint32_t>(size_);
    const uint64_t frameBits = uint64_t{length} * 8;
    uint64_t raw;
    if (usesMotorolaOrder()) {
        // The start bit names the most significant bit; count from the
        // least significant bit of the byte-reversed frame instead.
        if (startBit / 8 >= length)
            return kInvalidParameter;
        const int64_t pos = int64_t{startBit % 8} + (int64_t{length} - startBit / 8 - 1) * 8 -
                            int64_t{size} + 1;
        if (pos < 0)
            return kInvalidParameter;
        raw = readBits<true>(data, length, static_cast<uint32_t>(pos), size);
    } else {
        if (uint64_t{startBit} + size > frameBits)
            return kInvalidParameter;
        raw = readBits<false>(data, length, startBit, size);
    }
    value = extendSign(raw);
    return 0;
}

int AbstractSignal::getBytesFromFrameData(const uint8_t* data, uint32_t length, uint32_t startBit,
                                          uint8_t* out, uint32_t outSize) const
{
    if (!isByteArray())
        return 0;
    if (!data || !out || size_ < 1 || size_ > 64)
        return kInvalidParameter;
    const uint32_t count = (static_cast<uint32_t>(size_) - 1) / 8 + 1;
    if (uint64_t{startBit} + static_cast<uint32_t>(size_) > uint64_t{length} * 8 || outSize < count)
        return kInvalidParameter;
    for (uint32_t k = 0; k < outSize && k < 8; ++k)
        out[k] = 0;
    // Byte k holds the 8 bits from startBit + 8k; bits past the frame read 0.
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t pos = startBit + 8 * k;
        const uint32_t b = pos / 8;
        const uint32_t shift = pos % 8;
        const uint32_t lo = b < length ? data[b] : 0;
        const uint32_t hi = b + 1 < length ? data[b + 1] : 0;
        out[k] = static_cast<uint8_t>(shift ? (lo >> shift) | (hi << (8 - shift)) : lo);
    }
    return 0;
}

int32_t AbstractSignal::reversedBitPosition(int32_t startBit, int32_t frameLength)
{
    return startBit % 8 + (frameLength - 1 - startBit / 8) * 8;
}

void AbstractSignal::checkSDFSupport(const std::shared_ptr<AbstractSection>& section,
                                     const AttachSDFSupport& attach, const DetachSDFSupport& detach)
{
    detachOwnRecords(section, detach);
    if (!isVirtual())
        return;
    const std::string prefix = "the signal " + std::to_string(signalNr());
    if (!startsWithSys(name()) && size_ > 16) {
        attachRecord<300>(section, attach, prefix + " length is greater then 16 bits");
        return;
    }
    if (isSigned())
        attachRecord<300>(section, attach, prefix + " is signed");
    else if (!isResetOnBus())
        attachRecord<300>(section, attach, prefix + " is not marked to be reset on bus start");
}

int32_t AbstractSignal::encode(uint64_t raw, char* text, uint64_t& textSize, char* unit,
                               uint64_t& unitSize) const
{
    if (text)
        text[0] = '\0';
    if (unit)
        unit[0] = '\0';
    auto type = encoding_;
    if (!type)
        return kestrix::KX_ERR_NO_ENCODING;
    // Encodings read at most the 64 bits of the raw value.
    const uint32_t bits = static_cast<uint32_t>(std::clamp(size_, 0, 64));
    if (type->encode(static_cast<int64_t>(raw), bits, text, &textSize, unit, unit ? &unitSize : nullptr) == 0)
        return kestrix::KX_OK;
    if (text && textSize >= 3)
        std::memcpy(text, "???", 4);
    return kestrix::KX_ERR_RESOURCE;
}

bool AbstractSignal::hasValueRanges() const
{
    return !childrenOf<Encoding>(encoding_).empty();
}

int32_t AbstractSignal::decode(uint64_t* raw, const char* text) const
{
    if (!raw || !text)
        return kestrix::KX_ERR_INVALID_PARAMETER;
    const std::string_view view(text);
    auto encodings = childrenOf<Encoding>(encoding_);
    if (encodings.empty()) {
        int64_t number = 0;
        const auto length = static_cast<uint32_t>(std::min<std::size_t>(view.size(), UINT32_MAX));
        if (!utils::property_value::readNumberText(reinterpret_cast<const uint8_t*>(text), length, false, number))
            return kestrix::KX_ERR_RESOURCE;
        *raw = static_cast<uint64_t>(number);
        return kestrix::KX_ERR_NO_ENCODING;
    }
    // The text is read as a number once, by the first physical range.
    enum class Number { Unread, Read, NoNumber } read = Number::Unread;
    double number = 0;
    for (auto& encoding : encodings) {
        if (!encoding)
            continue;
        switch (encoding->getEncType()) {
        case serialize::EEncoding::Logical:
            if (view == encoding->getName()) {
                *raw = static_cast<uint64_t>(encoding->getRawMin());
                return kestrix::KX_OK;
            }
            break;
        case serialize::EEncoding::Physical:
            if (read == Number::Unread)
                read = utils::readDecimal(view, utils::number_form::TrimmedReal, number) ? Number::Read
                                                                                         : Number::NoNumber;
            if (read == Number::Read && decodePhysical(*encoding, number, *raw))
                return kestrix::KX_OK;
            break;
        case serialize::EEncoding::BCD:
            if (decodeBCD(view, valueMask_, *raw))
                return kestrix::KX_OK;
            break;
        case serialize::EEncoding::ASCII:
            if (decodeASCII(view, valueMask_, *raw))
                return kestrix::KX_OK;
            break;
        default: // float and unknown kinds never accept text
            break;
        }
    }
    return read == Number::NoNumber ? kestrix::KX_ERR_RESOURCE : kestrix::KX_ERR_NO_ENCODING;
}

} // namespace sdf::model
