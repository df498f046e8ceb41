#include "sdf/model/SimplifiedLDF.h"

#include "sdf/model/LINSignal.h"

namespace sdf::model {

SimplifiedLDF::SimplifiedLDF(std::string protocolVersion, std::string languageVersion, int speed,
                             std::string name)
    : AbstractSimplified(std::move(name), KIND_LIN, speed),
      protocolVersion_(std::move(protocolVersion)),
      languageVersion_(std::move(languageVersion))
{
}

std::shared_ptr<SDFBaseItem> SimplifiedLDF::clone() const
{
    return std::make_shared<SimplifiedLDF>(protocolVersion_, languageVersion_,
                                           static_cast<int>(getSpeed()), getName());
}

void SimplifiedLDF::createSignal(const std::string& name, uint32_t size, uint32_t flags,
                                 uint64_t initialValue, uint32_t codingNumber)
{
    adoptCreatedSignal(std::make_shared<LINSignal>(static_cast<int32_t>(nextSignalNumber()), name,
                                                   static_cast<int32_t>(size),
                                                   flags | AbstractSignal::FLAG_VIRTUAL, initialValue,
                                                   codingNumber));
}

std::shared_ptr<LINEventFrame> SimplifiedLDF::eventFrameById(int id) const
{
    return findChild<LINEventFrame>(EventFrameIdFinder(id));
}

} // namespace sdf::model
