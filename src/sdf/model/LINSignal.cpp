#include "sdf/model/LINSignal.h"

namespace sdf::model {

LINSignal::LINSignal(int32_t signalNumber, const std::string& name, int32_t size, uint32_t flags,
                     uint64_t initialValue, uint32_t codingNumber)
    : AbstractSignal(signalNumber, name, size, flags, initialValue, codingNumber),
      byteArray_(size > 16 && (flags & (FLAG_MULTIPLEXER | FLAG_MULTIPLEXED)) == 0)
{
}

std::shared_ptr<SDFBaseItem> LINSignal::clone() const
{
    return std::make_shared<LINSignal>(0, name(), size(), getFlags(), static_cast<uint64_t>(initval()),
                                       getCodingNumber());
}

} // namespace sdf::model
