#include "sdf/model/TargetConfig.h"

namespace sdf::model {

std::shared_ptr<SDFBaseItem> TargetConfig::clone() const
{
    return std::make_shared<TargetConfig>(optionCode_, value_);
}

} // namespace sdf::model
