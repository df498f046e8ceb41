/*
 * Sets up the schedule base from the number and name it is given.
 */
#include "sdf/model/AbstractSchedule.h"

namespace sdf::model {

AbstractSchedule::AbstractSchedule(int32_t number, std::string name)
    : number_(number), name_(std::move(name))
{
}

AbstractSchedule::~AbstractSchedule() = default;

} // namespace sdf::model
