#include "sdf/model/LINSchedule.h"

namespace sdf::model {

std::shared_ptr<SDFBaseItem> LINSchedule::clone() const { return std::make_shared<LINSchedule>(0, getName()); }

} // namespace sdf::model
