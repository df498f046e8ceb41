#pragma once
// A LIN schedule table ("lschedule"); its entries are its
// LINScheduleFrame children, in file order.

#include <memory>
#include <string>

#include "sdf/model/AbstractSchedule.h"

namespace sdf::model {

class LINSchedule : public AbstractSchedule {
public:
    LINSchedule(int32_t number, const std::string& name) : AbstractSchedule(number, name) {}

    bool isLINItem() const override { return true; }
    // Number 0, the same name, no entries.
    std::shared_ptr<SDFBaseItem> clone() const override;
};

} // namespace sdf::model
