#include "sdf/model/JORQSignalVisibility.h"

#include "sdf/model/AbstractSignal.h"

namespace sdf::model {

std::shared_ptr<SDFBaseItem> JORQSignalVisibility::clone() const
{
    return std::make_shared<JORQSignalVisibility>(getSignal(), values_);
}

} // namespace sdf::model
