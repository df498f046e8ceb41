#pragma once
// The mapping of a signal into the messages of a bus protocol service: the
// service (left end), the signal (right end), three option flags, the
// position in the message, a value and the value reference that names the
// signal (held weakly).

#include "sdf/model/ServiceReferences.h"

#include <cstdint>
#include <memory>

namespace sdf::model {

class VarRef;

class BUSProtocolServiceSignalReference : public ServiceSignalReferenceBase, public ServiceMappingOptions {
public:
    using Ptr = std::shared_ptr<BUSProtocolServiceSignalReference>;

    BUSProtocolServiceSignalReference(const std::shared_ptr<BUSProtocolService>& service,
                                      const std::shared_ptr<AbstractSignal>& signal, uint8_t option0,
                                      uint8_t option1, uint8_t option2, int16_t offset,
                                      const std::shared_ptr<VarRef>& signalRef, int64_t value);

    // Same ends, options, offset, value and value reference; no parent.
    utils::ReferenceBase::Ptr clone() override;

    uint16_t getOffset() const { return static_cast<uint16_t>(offset_); }
    void setOffset(int16_t offset) { offset_ = offset; }
    int64_t getValue() const { return value_; }
    void setValue(int64_t value) { value_ = value; }
    std::shared_ptr<VarRef> getSignalVarRef() const { return signalRef_.lock(); }
    void setSignalVarRef(const std::shared_ptr<VarRef>& ref) { signalRef_ = ref; }

    // The "flags" of an "ssmap" message; a layout above 1 gives 0.
    static void packFlags(uint64_t& word, const Ptr& reference, uint32_t layout);
    // False, changing nothing, for a layout above 1.
    static bool unpackFlags(uint64_t word, const Ptr& reference);

private:
    int16_t offset_;
    int64_t value_;
    std::weak_ptr<VarRef> signalRef_;
};

} // namespace sdf::model
