// The writers' callbacks of the menu and the JORQ setup. Not built yet: the format 2
// callbacks fail the writer, naming themselves, while a section is being
// written; the format 3 versions hand over to them.

#include "sdf/serialize/SDFSerializer_V2.h"
#include "sdf/serialize/SDFSerializer_V3.h"

namespace sdf::serialize {

void SDFSerializer_V2::menuBegin(int32_t) { notBuilt("menuBegin"); }
void SDFSerializer_V2::menuMonitoredSignal(const std::string&, int32_t) { notBuilt("menuMonitoredSignal"); }
void SDFSerializer_V2::menuEditableSignal(const std::string&, int32_t) { notBuilt("menuEditableSignal"); }
void SDFSerializer_V2::menuRunMacro(const std::string&, int32_t) { notBuilt("menuRunMacro"); }
void SDFSerializer_V2::menuMacroSelectionBegin(const std::string&, int32_t, int32_t) { notBuilt("menuMacroSelectionBegin"); }
void SDFSerializer_V2::menuAlias(const std::string&, int32_t) { notBuilt("menuAlias"); }
void SDFSerializer_V2::menuMacroSelectionEnd() { notBuilt("menuMacroSelectionEnd"); }
void SDFSerializer_V2::menuSubmenuBegin(const std::string&, int32_t) { notBuilt("menuSubmenuBegin"); }
void SDFSerializer_V2::menuSubmenuEnd() { notBuilt("menuSubmenuEnd"); }
void SDFSerializer_V2::menuEnd() { notBuilt("menuEnd"); }
void SDFSerializer_V2::jorqSetupBegin(int32_t, const std::string&, int32_t, const std::string&) { notBuilt("jorqSetupBegin"); }
void SDFSerializer_V2::jorqSignalVisibility(int32_t, const std::array<int32_t, 3>&) { notBuilt("jorqSignalVisibility"); }
void SDFSerializer_V2::jorqSetupEnd() { notBuilt("jorqSetupEnd"); }

void SDFSerializer_V3::menuMacroSelectionBegin(const std::string& name, int32_t selectionNr, int32_t maxAlias) { SDFSerializer_V2::menuMacroSelectionBegin(name, selectionNr, maxAlias); }
void SDFSerializer_V3::menuAlias(const std::string& alias, int32_t aliasNr) { SDFSerializer_V2::menuAlias(alias, aliasNr); }
void SDFSerializer_V3::menuMacroSelectionEnd() { SDFSerializer_V2::menuMacroSelectionEnd(); }

} // namespace sdf::serialize
