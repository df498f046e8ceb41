#pragma once
// A CAN schedule ("dschedule"): its type and group numbers as the file
// gives them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sdf/model/AbstractSchedule.h"

namespace sdf::model {

class CANSchedule : public AbstractSchedule {
public:
    CANSchedule(int32_t number, const std::string& name, int32_t scheduleType, const std::vector<int32_t>& groups);

    bool isCANItem() const override { return true; }
    std::shared_ptr<SDFBaseItem> clone() const override;

    int32_t getScheduleType() const { return scheduleType_; }
    const std::vector<int32_t>& getGroupNumbers() const { return groups_; }
    uint64_t getGroupCount() const { return groups_.size(); }

private:
    int32_t scheduleType_;
    std::vector<int32_t> groups_;
};

} // namespace sdf::model
