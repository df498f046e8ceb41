#include "sdf/model/AbstractEncodingType.h"

namespace sdf::model {

AbstractEncodingType::AbstractEncodingType(std::string name) : name_(std::move(name)) {}

AbstractEncodingType::~AbstractEncodingType() = default;

std::shared_ptr<SDFBaseItem> AbstractEncodingType::clone() const
{
    return std::make_shared<AbstractEncodingType>(name_);
}

} // namespace sdf::model
