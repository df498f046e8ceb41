// Version 2 reading of what differs from format 3 in the device-side
// blocks: the menu's macro selection entry, which carries its own macro
// list, the keyboard's two keys, and the source setup's defaults.

#include "sdf/reader/SDFDeserializer_V2.h"

#include "sdf/reader/SDFCallbackHandlerInterface.h"

#include <utility>

namespace sdf::serialize {

// "macro_select_begin", max_macro "macro" messages (alias text and macro
// number), "macro_select_end": a macro selection of the section under the
// reader's counter, and a menu entry offering it under the alias texts.
bool SDFDeserializer_V2::readMenuSelectionEntry(bool& taken)
{
    taken = atMessage("macro_select_begin");
    if (!taken)
        return true;
    int32_t maxMacro = 0;
    if (!namedStr("name", itemName_) || !namedInt("max_macro", maxMacro) || !end())
        return false;
    handler()->macroSelectionsBegin(maxMacro);
    // The alias texts reuse their storage from entry to entry.
    std::swap(selectionName_, itemName_);
    macroNumbers_.clear();
    size_t aliases = 0;
    for (int32_t i = 0; i < maxMacro; ++i) {
        int32_t macroNr = 0;
        if (aliases == aliases_.size())
            aliases_.emplace_back();
        std::string& alias = aliases_[aliases];
        alias.clear();
        if (!requireMessage("macro"))
            return false;
        namedStr("name", alias, false);
        if (!namedInt("macro_nr", macroNr) || !end())
            return false;
        ++aliases;
        macroNumbers_.push_back(macroNr);
    }
    const auto number = static_cast<int32_t>(selectionCounter_);
    handler()->macroSelection(number, selectionName_, macroNumbers_);
    if (!requireMessage("macro_select_end") || !end())
        return false;
    handler()->menuMacroSelectionBegin(selectionName_, number, maxMacro);
    for (size_t place = 0; place < aliases; ++place)
        handler()->menuAlias(aliases_[place], static_cast<int32_t>(place));
    handler()->menuMacroSelectionEnd();
    ++selectionCounter_;
    return true;
}

// Two keys; the keys 3 to 5 of format 3 are handed on as -1 without names.
bool SDFDeserializer_V2::deserializeVeskKeyboard()
{
    if (!atMessage("vesk_keyboard_begin"))
        return true;
    int32_t first = 0;
    int32_t second = 0;
    int32_t maxButtons = 0;
    itemName_.clear();
    text_.clear();
    if (!namedInt("showval1", first) || !namedStr("name", itemName_) || !namedInt("showval2", second) ||
        !namedStr("name", text_) || !namedInt("max_btn", maxButtons) || !end())
        return false;
    static const std::string kNoName;
    handler()->veskKeyboardBegin(first, itemName_, second, text_, -1, kNoName, -1, kNoName, -1, kNoName, maxButtons);
    return readKeyboardButtons();
}

bool SDFDeserializer_V2::deserializeSourceSetup()
{
    // can_speed defaults to 0; an entry's end is read before it is handed on.
    return !atMessage("source_setup_begin") || readSourceSetup(0, true);
}

} // namespace sdf::serialize
