#include "sdf/model/DeviceSection.h"

#include "sdf/model/Sequence.h"
#include "sdf/model/TargetConfig.h"

namespace sdf::model {

std::shared_ptr<DeviceSection> DeviceSection::create(const std::string& name, const std::string& description,
                                                     uint32_t sectionType, uint32_t flags)
{
    return completeSection(new DeviceSection(name, description, sectionType, flags), false);
}

std::shared_ptr<SDFBaseItem> DeviceSection::clone() const
{
    return create(getName(), getDescription(), getTypeCode(), getFlags());
}

std::shared_ptr<TargetConfig> DeviceSection::getTargetConfig(uint32_t optionCode) const
{
    for (auto& child : getChildrenCopy(typeid(TargetConfig))) {
        auto config = std::static_pointer_cast<TargetConfig>(child);
        if (config->getOptionCode() == optionCode)
            return config;
    }
    return {};
}

void DeviceSection::setTargetConfig(uint32_t optionCode, uint32_t value)
{
    if (auto config = getTargetConfig(optionCode))
        config->setValue(value);
    else
        addTargetConfig(optionCode, value);
}

void DeviceSection::addTargetConfig(uint32_t optionCode, uint32_t value)
{
    if (getTargetConfig(optionCode))
        setTargetConfig(optionCode, value);
    else
        std::make_shared<TargetConfig>(optionCode, value)->setParent(getSharedPtr());
}

std::vector<std::shared_ptr<TargetConfig>> DeviceSection::getTargetConfigs()
{
    return childrenOf<TargetConfig>(getSharedPtr());
}

std::vector<std::shared_ptr<Sequence>> DeviceSection::getSequences() { return childrenOf<Sequence>(getSharedPtr()); }

uint64_t DeviceSection::getSequenceCount() const { return getChildCount(typeid(Sequence)); }

std::shared_ptr<Sequence> DeviceSection::getSequenceByName(const std::string& name)
{
    return childNamed<Sequence>(getSharedPtr(), name);
}

std::shared_ptr<Sequence> DeviceSection::getSequenceByIndex(uint64_t index)
{
    return childAt<Sequence>(getSharedPtr(), index);
}

} // namespace sdf::model
