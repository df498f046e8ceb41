#include "sdf/model/AbstractSignal.h"

#include "core/ErrorCodes.h"

#include "sdf/model/AbstractFrame.h"
#include "sdf/model/SDFSupport.h"
#include "sdf/model/SignalMap.h"

#if __has_include("sdf/model/CANSignal.h")
#include "sdf/model/CANSignal.h"
#define KX_HAVE_CAN_SIGNAL 1
#endif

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
#ifdef KX_HAVE_CAN_SIGNAL
    return (flags_ & FLAG_INTEL) == 0 && typeid(*this) == typeid(CANSignal);
#else
    return false;
#endif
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

} // namespace sdf::model
