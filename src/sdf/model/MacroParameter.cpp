#include "sdf/model/MacroParameter.h"

namespace sdf::model {

std::shared_ptr<SDFBaseItem> MacroParameter::clone() const
{
    return std::make_shared<MacroParameter>(name_);
}

} // namespace sdf::model
