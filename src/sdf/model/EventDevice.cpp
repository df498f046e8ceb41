#include "sdf/model/EventDevice.h"

#include "core/DeviceTypeCatalog.h"
#include "sdf/model/EventDefinition.h"

namespace sdf::model {

EventDevice::EventDevice(std::string name, uint32_t category)
    : name_(std::move(name)), category_(category)
{
}

std::shared_ptr<EventDevice> EventDevice::create(uint32_t category)
{
    return std::make_shared<EventDevice>(getDeviceFamilyName(static_cast<EventCategory>(category)),
                                         category);
}

std::shared_ptr<SDFBaseItem> EventDevice::clone() const
{
    return std::make_shared<EventDevice>(name_, category_);
}

std::shared_ptr<EventDefinition> EventDevice::getEventDefinitionByIndex(uint64_t index) const
{
    return childAt<EventDefinition>(this, index);
}

std::vector<std::shared_ptr<EventDefinition>> EventDevice::getEventDefinitions() const
{
    return childrenOf<EventDefinition>(this);
}

} // namespace sdf::model
