#include "sdf/model/CANSection.h"

namespace sdf::model {

std::shared_ptr<CANSection> CANSection::create(const std::string& name, const std::string& description,
                                               uint32_t sectionType, uint32_t flags)
{
    return completeSection(new CANSection(name, description, sectionType, flags), true);
}

std::shared_ptr<SDFBaseItem> CANSection::clone() const
{
    return create(getName(), getDescription(), getTypeCode(), getFlags());
}

} // namespace sdf::model
