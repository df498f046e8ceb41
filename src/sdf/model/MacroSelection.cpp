#include "sdf/model/MacroSelection.h"

#include "sdf/model/AbstractSection.h"
#include "sdf/model/Macro.h"

namespace sdf::model {

std::shared_ptr<SDFBaseItem> MacroSelection::clone() const
{
    return std::make_shared<MacroSelection>(number_, name_);
}

std::shared_ptr<Macro> MacroSelection::getMacro(int index)
{
    auto section = getParent();
    auto self = sharedFromThisOrNull();
    if (index < 0 || !section || !self)
        return {};
    auto links = MacroSelectionMacroReference::findInParentByLeft(
        section, std::static_pointer_cast<MacroSelection>(self));
    if (static_cast<size_t>(index) >= links.size())
        return {};
    return links[static_cast<size_t>(index)]->getRightItem();
}

// Macro selection lookups of the section.

uint64_t AbstractSection::getMacroSelectionCount() const { return countOf<MacroSelection>(this); }

std::shared_ptr<MacroSelection> AbstractSection::getMacroSelectionByName(const std::string& name) const
{
    return childNamed<MacroSelection>(this, name);
}

std::shared_ptr<MacroSelection> AbstractSection::getMacroSelectionByIndex(uint64_t index) const
{
    return childAt<MacroSelection>(this, index);
}

std::vector<std::shared_ptr<MacroSelection>> AbstractSection::getMacroSelections() const
{
    return childrenOf<MacroSelection>(this);
}

} // namespace sdf::model
