// Version 3 reading of the menu: "tovrin_ui_begin", max_entry entries, then
// "tovrin_ui_end". An entry is a signal, editable signal, macro, macro
// selection (with its "alias" messages) or a submenu holding entries of its
// own; submenus nest at most kMaximumMenuDepth levels deep.

#include "sdf/serialize/SDFDeserializer_V3.h"

#include "sdf/serialize/SDFCallbackHandlerInterface.h"

#include <string>

namespace sdf::serialize {

bool SDFDeserializer_V3::deserializeTovrinUI()
{
    if (!atMessage("tovrin_ui_begin"))
        return true;
    int32_t maxEntry = 0;
    if (!namedInt("max_entry", maxEntry) || !end())
        return false;
    handler()->menuBegin(maxEntry);
    menuDepth_ = 0;
    for (int32_t i = 0; i < maxEntry; ++i) {
        if (!deserializeTovrinUIEntry())
            return false;
    }
    if (!requireMessage("tovrin_ui_end") || !end())
        return false;
    handler()->menuEnd();
    return true;
}

// Recurses once per submenu level; the frame holds no text buffer (the
// element readers keep theirs only while they read).
bool SDFDeserializer_V3::deserializeTovrinUIEntry()
{
    int32_t number = 0;
    itemName_.clear();
    if (atMessage("monitored_signal")) {
        namedStr("name", itemName_, false);
        if (!namedInt("signal_nr", number) || !end())
            return false;
        handler()->menuMonitoredSignal(itemName_, number);
    } else if (atMessage("editable_signal")) {
        namedStr("name", itemName_, false);
        if (!namedInt("signal_nr", number) || !end())
            return false;
        handler()->menuEditableSignal(itemName_, number);
    } else if (atMessage("run_macro")) {
        namedStr("name", itemName_, false);
        if (!namedInt("macro_nr", number) || !end())
            return false;
        handler()->menuRunMacro(itemName_, number);
    } else if (atMessage("macro_selection_begin")) {
        int32_t maxAlias = 0;
        namedStr("name", itemName_, false);
        if (!namedInt("nr", number) || !namedInt("max_alias", maxAlias) || !end())
            return false;
        handler()->menuMacroSelectionBegin(itemName_, number, maxAlias);
        for (int32_t i = 0; i < maxAlias; ++i) {
            int32_t aliasNr = 0;
            if (!requireMessage("alias") || !namedStr("name", itemName_) || !namedInt("alias_nr", aliasNr) || !end())
                return false;
            handler()->menuAlias(itemName_, aliasNr);
        }
        if (!requireMessage("macro_selection_end") || !end())
            return false;
        handler()->menuMacroSelectionEnd();
    } else if (atMessage("submenu_begin")) {
        if (!namedStr("name", itemName_) || !namedInt("max_entry", number) || !end())
            return false;
        if (menuDepth_ >= kMaximumMenuDepth) {
            reportText("", 0, "",
                       "Menu \"" + itemName_ + "\" nests submenus deeper than " +
                           std::to_string(kMaximumMenuDepth) + " levels.");
            setError();
            return false;
        }
        handler()->menuSubmenuBegin(itemName_, number);
        ++menuDepth_;
        for (int32_t i = 0; i < number; ++i) {
            if (!deserializeTovrinUIEntry())
                return false;
        }
        --menuDepth_;
        if (!requireMessage("submenu_end") || !end())
            return false;
        handler()->menuSubmenuEnd();
    } else {
        reportElementError(true, "", 0, "", "expected a valid tovrin ui entry", -1);
        return false;
    }
    return parseAttributes();
}

} // namespace sdf::serialize
