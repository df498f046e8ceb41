#include "sdf/model/TovrinUIMacroSelection.h"

#include "sdf/model/MacroSelection.h"

namespace sdf::model {

TovrinUIMacroSelection::TovrinUIMacroSelection(std::string name, const std::shared_ptr<MacroSelection>& selection)
    : TovrinUIElementBase(std::move(name), KIND_MACRO_SELECTION), selection_(selection)
{
}

std::shared_ptr<SDFBaseItem> TovrinUIMacroSelection::clone() const
{
    return std::make_shared<TovrinUIMacroSelection>(getName(), getMacroSelection());
}

std::shared_ptr<utils::BaseItem> TovrinUIMacroSelection::getLinkedItem() const
{
    return getMacroSelection();
}

void TovrinUIMacroSelection::setLinkedItem(const std::shared_ptr<utils::BaseItem>& item)
{
    selection_ = std::dynamic_pointer_cast<MacroSelection>(item);
}

} // namespace sdf::model
