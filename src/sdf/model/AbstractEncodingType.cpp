/*
 * Turns a raw signal value into text by passing it to the first Encoding child that accepts it.
 */
#include "sdf/model/AbstractEncodingType.h"

#include "sdf/model/Encoding.h"

namespace sdf::model {

AbstractEncodingType::AbstractEncodingType(std::string name) : name_(std::move(name)) {}

AbstractEncodingType::~AbstractEncodingType() = default;

// The new object is given the name only; no value encodings are copied here.
std::shared_ptr<SDFBaseItem> AbstractEncodingType::clone() const
{
    return std::make_shared<AbstractEncodingType>(name_);
}

uint64_t AbstractEncodingType::getEncodingCount() const
{
    return getChildCount(typeid(Encoding));
}

std::shared_ptr<Encoding> AbstractEncodingType::getEncodingByIndex(uint64_t index) const
{
    return childAt<Encoding>(this, index);
}

int32_t AbstractEncodingType::encode(int64_t raw, uint32_t bitLength, char* text, uint64_t* textSize,
                                     char* unit, uint64_t* unitSize) const
{
    // Order decides when ranges overlap. Once an encoding accepts the value its result is final,
    // even a failure code, and later ones are not asked.
    for (auto& encoding : childrenOf<Encoding>(this))
        if (encoding && encoding->accepts(raw))
            return encoding->format(raw, bitLength, text, textSize, unit, unitSize);
    return NOT_ACCEPTED;
}

} // namespace sdf::model
