#pragma once
// A CAN signal ("dsignal"): byte order by flag bit 0 (clear: Motorola), and
// for a multiplexed signal the number of its multiplexer signal and the
// multiplexer value at which it is present.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sdf/model/AbstractSignal.h"

namespace sdf::model {

class CANSignal : public AbstractSignal {
public:
    // The number is not kept: a signal's number is its position.
    CANSignal(int32_t signalNumber, const std::string& name, int32_t size, uint64_t initialValue,
              uint32_t codingNumber, uint32_t flags, int32_t multiplexerReference, int64_t multiplexerValue,
              const std::vector<int32_t>& nodeNumbers);

    std::shared_ptr<SDFBaseItem> clone() const override;

    // Position of the multiplexer signal among the description's signals.
    int32_t getMultiplexerReference() const { return multiplexerReference_; }
    void setMultiplexerReference(int32_t reference) { multiplexerReference_ = reference; }
    int64_t getMultiplexerValue() const { return multiplexerValue_; }
    const std::vector<int32_t>& getNodeNumbers() const { return nodeNumbers_; }

private:
    int32_t multiplexerReference_;
    int64_t multiplexerValue_;
    std::vector<int32_t> nodeNumbers_;
};

} // namespace sdf::model
