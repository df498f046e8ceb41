#include "sdf/model/LINSection.h"

#include "sdf/model/AbstractSchedule.h"
#include "sdf/model/CoolingNode.h"
#include "sdf/model/CoolingResponse.h"
#include "sdf/model/LINSchedule.h"

namespace sdf::model {

std::shared_ptr<LINSection> LINSection::create(const std::string& name, const std::string& description,
                                               uint32_t sectionType, uint32_t flags)
{
    return completeSection(new LINSection(name, description, sectionType, flags), true);
}

std::shared_ptr<SDFBaseItem> LINSection::clone() const
{
    return create(getName(), getDescription(), getTypeCode(), getFlags());
}

uint64_t LINSection::getLINScheduleCount() const { return getScheduleCount(); }

std::shared_ptr<LINSchedule> LINSection::getLINScheduleByName(const std::string& name) const
{
    return std::dynamic_pointer_cast<LINSchedule>(getScheduleByName(name));
}

std::shared_ptr<LINSchedule> LINSection::getLINScheduleByIndex(uint64_t index) const
{
    return std::dynamic_pointer_cast<LINSchedule>(getScheduleByIndex(index));
}

std::vector<std::shared_ptr<LINSchedule>> LINSection::getLINSchedules() const
{
    std::vector<std::shared_ptr<LINSchedule>> out;
    for (auto& schedule : getSchedules())
        if (auto lin = std::dynamic_pointer_cast<LINSchedule>(schedule))
            out.push_back(std::move(lin));
    return out;
}

std::vector<std::shared_ptr<CoolingNode>> LINSection::getCoolingNodes()
{
    return childrenOf<CoolingNode>(getSharedPtr());
}

std::vector<std::shared_ptr<CoolingResponse>> LINSection::getCoolingResponses()
{
    return childrenOf<CoolingResponse>(getSharedPtr());
}

} // namespace sdf::model
