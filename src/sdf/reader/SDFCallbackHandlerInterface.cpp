#include "sdf/reader/SDFCallbackHandlerInterface.h"

#include "sdf/model/AbstractSection.h"

namespace sdf::serialize {

SDFCallbackHandlerInterface::SDFCallbackHandlerInterface() = default;
SDFCallbackHandlerInterface::~SDFCallbackHandlerInterface() = default;

void SDFCallbackHandlerInterface::setCurrentSection(std::shared_ptr<sdf::model::AbstractSection> section)
{
    currentSection = std::move(section);
}

std::shared_ptr<sdf::model::AbstractSection> SDFCallbackHandlerInterface::getCurrentSection()
{
    return currentSection;
}

} // namespace sdf::serialize
