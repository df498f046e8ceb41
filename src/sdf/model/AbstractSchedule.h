#pragma once
// Base of the LIN and CAN schedules; all schedules of a description share
// one child list.

#include "sdf/model/SDFBaseItem.h"

#include <cstdint>
#include <string>

namespace sdf::model {

class AbstractSchedule : public SDFBaseItem {
public:
    AbstractSchedule(int32_t number, std::string name);
    ~AbstractSchedule() override;

    const std::type_info& getItemType() const override { return typeid(AbstractSchedule); }
    const std::string& getName() const override { return name_; }
    void setName(const std::string& name) override { name_ = name; }

    // The number the file gave; the schedule's number in the model is its position.
    int32_t getNumber() const { return number_; }
    void setNumber(int32_t number) { number_ = number; }
    int scheduleNr() const { return indexInParent(); }

private:
    int32_t number_;
    std::string name_;
};

} // namespace sdf::model
