// Version 3 reading of the menu's macro selection entry:
// "macro_selection_begin" naming a selection of the selection block, its
// "alias" messages and "macro_selection_end". The other entries are read by
// the shared menu reader.

#include "sdf/reader/SDFDeserializer_V3.h"

#include "sdf/reader/SDFCallbackHandlerInterface.h"

namespace sdf::serialize {

bool SDFDeserializer_V3::readMenuSelectionEntry(bool& taken)
{
    taken = atMessage("macro_selection_begin");
    if (!taken)
        return true;
    int32_t number = 0;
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
    return true;
}

} // namespace sdf::serialize
