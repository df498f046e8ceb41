#include "sdf/model/CANSignal.h"

namespace sdf::model {

CANSignal::CANSignal(int32_t signalNumber, const std::string& name, int32_t size, uint64_t initialValue,
                     uint32_t codingNumber, uint32_t flags, int32_t multiplexerReference, int64_t multiplexerValue,
                     const std::vector<int32_t>& nodeNumbers)
    : AbstractSignal(signalNumber, name, size, flags, initialValue, codingNumber),
      multiplexerReference_(multiplexerReference), multiplexerValue_(multiplexerValue), nodeNumbers_(nodeNumbers)
{
}

std::shared_ptr<SDFBaseItem> CANSignal::clone() const
{
    return std::make_shared<CANSignal>(0, name(), size(), static_cast<uint64_t>(initval()), getCodingNumber(),
                                       getFlags(), multiplexerReference_, multiplexerValue_, nodeNumbers_);
}

} // namespace sdf::model
