#include "sdf/model/CANSchedule.h"

namespace sdf::model {

CANSchedule::CANSchedule(int32_t number, const std::string& name, int32_t scheduleType,
                         const std::vector<int32_t>& groups)
    : AbstractSchedule(number, name), scheduleType_(scheduleType), groups_(groups)
{
}

std::shared_ptr<SDFBaseItem> CANSchedule::clone() const
{
    return std::make_shared<CANSchedule>(getNumber(), getName(), scheduleType_, groups_);
}

} // namespace sdf::model
