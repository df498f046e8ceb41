// Model creation of the menu: entries go to the submenu on top of the
// open-submenu stack, whose bottom is the section's root menu.

#include "sdf/creator/SDFModelCreator.h"

#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/Macro.h"
#include "sdf/model/MacroSelection.h"
#include "sdf/model/TovrinUIEditableSignal.h"
#include "sdf/model/TovrinUIMacro.h"
#include "sdf/model/TovrinUIMacroSelection.h"
#include "sdf/model/TovrinUISignal.h"
#include "sdf/model/TovrinUISubmenuEntry.h"

namespace sdf::serialize {

void SDFModelCreator::menuBegin(int32_t)
{
    if (!holdsBusSection())
        return;
    // Restarts the stack with only the root, dropping any submenu still open from an earlier menu.
    // Until this has run, the stack is empty and the entry methods place nothing.
    openSubmenus_.assign(1, section_->getMenuRoot());
    currentMenuSelection_.reset();
}

// Common path of all entry methods: the innermost open submenu takes the entry, and with no open
// menu the entry is dropped.
void SDFModelCreator::placeMenuEntry(const std::shared_ptr<sdf::model::SDFBaseItem>& entry, bool current)
{
    if (!openSubmenus_.empty())
        place(entry, openSubmenus_.back(), current);
}

void SDFModelCreator::menuMonitoredSignal(const std::string& name, int32_t signalNr)
{
    if (holdsBusSection())
        placeMenuEntry(std::make_shared<sdf::model::TovrinUISignal>(name, signalAtIndex(signalNr)), true);
}

void SDFModelCreator::menuEditableSignal(const std::string& name, int32_t signalNr)
{
    if (holdsBusSection())
        placeMenuEntry(std::make_shared<sdf::model::TovrinUIEditableSignal>(name, signalAtIndex(signalNr)), true);
}

void SDFModelCreator::menuRunMacro(const std::string& name, int32_t macroNr)
{
    // A negative number is refused before the cast, which would turn -1 into the largest 64-bit
    // index. If no macro has that index, the menu gets no entry.
    if (!holdsBusSection() || macroNr < 0)
        return;
    if (const auto macro = section_->getMacroByIndex(static_cast<uint64_t>(macroNr)))
        placeMenuEntry(std::make_shared<sdf::model::TovrinUIMacro>(name, macro), true);
}

void SDFModelCreator::menuMacroSelectionBegin(const std::string& name, int32_t selectionNr, int32_t)
{
    if (!holdsBusSection() || selectionNr < 0 || openSubmenus_.empty())
        return;
    // If the selection is not found, currentMenuSelection_ stays as the previous end left it,
    // null, and the aliases that follow are ignored.
    if (const auto selection = section_->getMacroSelectionByIndex(static_cast<uint64_t>(selectionNr))) {
        currentMenuSelection_ = std::make_shared<sdf::model::TovrinUIMacroSelection>(name, selection);
        // Passes false because the entry is still being filled; menuMacroSelectionEnd makes it the
        // current item once its aliases are in.
        placeMenuEntry(currentMenuSelection_, false);
    }
}

void SDFModelCreator::menuAlias(const std::string& text, int32_t aliasNr)
{
    // Aliases belong to the selection opened last, so they count only between its begin and its
    // end.
    if (holdsBusSection() && currentMenuSelection_)
        currentMenuSelection_->setAlias(aliasNr, text);
}

void SDFModelCreator::menuMacroSelectionEnd()
{
    if (!holdsBusSection() || !currentMenuSelection_)
        return;
    currentItem_ = currentMenuSelection_;
    // Closes the selection, so a stray alias after this point changes nothing. The entry itself
    // was already placed in the menu at its begin.
    currentMenuSelection_.reset();
}

void SDFModelCreator::menuSubmenuBegin(const std::string& name, int32_t)
{
    if (!holdsBusSection() || openSubmenus_.empty())
        return;
    auto submenu = std::make_shared<sdf::model::TovrinUISubmenuEntry>(name);
    // Must come before the push: placeMenuEntry uses the top of the stack, so after the push the
    // submenu would be placed into itself.
    placeMenuEntry(submenu, false);
    openSubmenus_.push_back(std::move(submenu));
}

void SDFModelCreator::menuSubmenuEnd()
{
    // The root stays open: only submenus of the menu are closed.
    if (!holdsBusSection() || openSubmenus_.size() < 2)
        return;
    // With root, A and B open, the end makes B the current item and leaves root and A, so the next
    // entry goes to A. The item is read before the pop removes it from the stack.
    currentItem_ = openSubmenus_.back();
    openSubmenus_.pop_back();
}

} // namespace sdf::serialize
