#include "sdf/model/TovrinUIMacro.h"

#include "sdf/model/Macro.h"

namespace sdf::model {

TovrinUIMacro::TovrinUIMacro(std::string name, const std::shared_ptr<Macro>& macro)
    : TovrinUIElementBase(std::move(name), KIND_MACRO), macro_(macro)
{
}

std::shared_ptr<SDFBaseItem> TovrinUIMacro::clone() const
{
    return std::make_shared<TovrinUIMacro>(getName(), getMacro());
}

std::shared_ptr<utils::BaseItem> TovrinUIMacro::getLinkedItem() const
{
    return getMacro();
}

void TovrinUIMacro::setLinkedItem(const std::shared_ptr<utils::BaseItem>& item)
{
    macro_ = std::dynamic_pointer_cast<Macro>(item);
}

} // namespace sdf::model
