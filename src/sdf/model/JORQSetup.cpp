#include "sdf/model/JORQSetup.h"

namespace sdf::model {

JORQSetup::JORQSetup(std::string name, uint32_t version, std::string comment)
    : version_(version), name_(std::move(name)), comment_(std::move(comment))
{
}

std::shared_ptr<SDFBaseItem> JORQSetup::clone() const
{
    return std::make_shared<JORQSetup>(name_, version_, comment_);
}

} // namespace sdf::model
