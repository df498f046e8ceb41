#pragma once
// Base of every signal: a bit field of 1 to 64 bits with byte order, sign,
// initial value and an optional encoding type.

#include "properties/PropertyManager.h"
#include "sdf/model/SDFBaseItem.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sdf::model {

class AbstractEncodingType;
class SignalMap;

class AbstractSignal : public SDFBaseItem, public utils::PropertyManager<AbstractSignal> {
public:
    // Signal flag word.
    static constexpr uint32_t FLAG_INTEL = 0x001;       // CAN: least significant byte first
    static constexpr uint32_t FLAG_SIGNED = 0x002;
    static constexpr uint32_t FLAG_MULTIPLEXER = 0x020; // alone: the frame's multiplexer signal
    static constexpr uint32_t FLAG_MULTIPLEXED = 0x040; // alone: a multiplexed signal
    static constexpr uint32_t FLAG_VIRTUAL = 0x060;     // both bits: no frame carries it
    static constexpr uint32_t FLAG_RESET_ON_BUS = 0x100;
    static constexpr uint32_t NO_CODING = 0xFFFFFFFFu;

    // The signal number is not stored: a signal's number is its position.
    AbstractSignal(int32_t signalNumber, std::string name, int32_t size, uint32_t flags,
                   uint64_t initialValue, uint32_t codingNumber);
    ~AbstractSignal() override;

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override { return faceOf(this); }
    const std::type_info& getItemType() const override { return typeid(AbstractSignal); }
    const std::string& getName() const override { return name(); }
    void setName(const std::string& name) override { name_ = name; }
    std::shared_ptr<SDFBaseItem> clone() const override;
    void checkSDFSupport(const std::shared_ptr<AbstractSection>& section,
                         const AttachSDFSupport& attach, const DetachSDFSupport& detach) override;

    std::shared_ptr<utils::BaseItem> getSharedBaseItem() override { return sharedFromThisOrNull(); }
    virtual int signalNr() const { return indexInParent(); }
    virtual const std::string& name() const { return name_; }
    virtual bool isByteArray() const { return false; }
    virtual bool isEmulatedHook() const { return false; }

    int32_t size() const { return size_; }
    // Whether a value fits the signal's bits, as an unsigned value or as a
    // sign-extended signed one (a width of 64 bits or more, or none, takes
    // every value).
    bool fitsWidth(uint64_t value) const;
    // The bytes the signal's bits take.
    uint32_t byteCount() const { return size_ > 0 ? (static_cast<uint32_t>(size_) + 7) / 8 : 0; }
    void setSize(uint32_t size);
    uint32_t getCodingNumber() const { return codingNumber_; }
    // Before the section's end links it: the position of the encoding type.
    void setCodingNumber(uint32_t number) { codingNumber_ = number; }
    uint32_t getFlags() const { return flags_; }
    uint64_t getInitialValue() const { return initialValue_; }
    void setInitval(uint64_t value) { initialValue_ = value; }
    uint64_t getValueMask() const { return valueMask_; }
    uint64_t getSignBit() const { return signBit_; }

    bool isSigned() const { return (flags_ & FLAG_SIGNED) != 0; }
    bool isVirtual() const { return (flags_ & FLAG_VIRTUAL) == FLAG_VIRTUAL; }
    // Sets both virtual bits (a list that announced virtual signals but
    // flagged none).
    void markVirtual() { flags_ |= FLAG_VIRTUAL; }
    bool isResetOnBus() const { return (flags_ & FLAG_RESET_ON_BUS) != 0; }
    uint64_t maximum() const;
    uint64_t minimum() const;
    int64_t initval() const { return static_cast<int64_t>(extendSign(initialValue_)); }
    // raw masked to the size and, for a signed signal, sign-extended.
    uint64_t extendSign(uint64_t raw) const;

    uint64_t getMapping_Count() const { return mappings_.size(); }
    std::shared_ptr<SignalMap> getMappingByIndex(uint64_t index) const;
    const std::vector<std::shared_ptr<SignalMap>>& getMappings() const { return mappings_; }
    void addMapping(std::shared_ptr<SignalMap> map) { mappings_.push_back(std::move(map)); }

    std::shared_ptr<AbstractEncodingType> getEncodingByVoid() const { return encoding_; }
    void setEncoding(std::shared_ptr<AbstractEncodingType> encoding) { encoding_ = std::move(encoding); }

    // True for a virtual signal, a local macro signal or a signal mapped into
    // an emulated frame; valid turns false when a frame asked lies outside
    // any section.
    bool isEmulated(bool& valid) const;

    // The raw value of the signal at startBit of a frame of length bytes
    // (up to 64). 0 on success; -100008 without touching value when the
    // signal does not lie inside the frame or its size is outside 1..64.
    // A byte-array signal yields nothing and answers 0.
    int getValueFromFrameData(const uint8_t* data, uint32_t length, uint32_t startBit,
                              uint64_t& value) const;
    // The bytes of a byte-array signal at startBit, least significant first,
    // into out (outSize bytes, of which the first eight are cleared). 0 on
    // success; -100008 without writing when the signal does not lie inside
    // the frame or out is too small. A scalar signal yields nothing.
    int getBytesFromFrameData(const uint8_t* data, uint32_t length, uint32_t startBit, uint8_t* out,
                              uint32_t outSize) const;

    // Raw value to text through the encoding type; sizes count characters
    // (a buffer holds one byte more for the terminating zero).
    int32_t encode(uint64_t raw, char* text, uint64_t& textSize, char* unit, uint64_t& unitSize) const;
    // Whether the encoding type holds at least one value range.
    bool hasValueRanges() const;
    // Text to raw value through the value ranges, in order: the first that
    // takes the text writes *raw and gives 0. A physical range takes the
    // whole text as a decimal number only ("12abc", "0x10" and "nan" are
    // none). Without value ranges the whole text is read as a decimal
    // integer into *raw, and the answer is -100016. -100001 when a number is
    // read and the text is none, -100016 when no range takes it, -100008 for
    // a null pointer; *raw is written only with 0 and that -100016.
    int32_t decode(uint64_t* raw, const char* text) const;

    // start bit % 8 + (frame length - 1 - start bit / 8) * 8
    static int32_t reversedBitPosition(int32_t startBit, int32_t frameLength);

private:
    bool usesMotorolaOrder() const;

    int32_t size_;
    uint32_t codingNumber_;
    uint32_t flags_;
    uint64_t initialValue_;
    uint64_t valueMask_ = 0;
    uint64_t signBit_ = 0;
    std::string name_;
    std::vector<std::shared_ptr<SignalMap>> mappings_;
    std::shared_ptr<AbstractEncodingType> encoding_;
    // Byte order of extraction, worked out on first use from the dynamic
    // type and the flags (neither changes): 0 not yet, 1 LSB first, 2 Motorola.
    mutable std::atomic<uint8_t> byteOrder_{0};
};

// Child finder over the signal list, by the exact text of the signal's name.
using SignalNameFinder = utils::BaseItemFinder<AbstractSignal, const std::string&, &AbstractSignal::name>;

} // namespace sdf::model
