#include "sdf/writer/SDFDeviceSerializer_V2.h"

namespace sdf::serialize {

void SDFDeviceSerializer_V2::setHeader(uint32_t, uint32_t flags, const std::string&, int32_t) { headerFlags = flags; }

void SDFDeviceSerializer_V2::sectionBegin(uint32_t number, const std::string&, const std::string&, uint32_t type,
                                          uint32_t)
{
    chooseSection(number, type);
}

void SDFDeviceSerializer_V2::tablesBegin(int32_t)
{
    if (active) {
        reportSerializeError("", 0, "", "No Table support.");
    }
}

void SDFDeviceSerializer_V2::sequencesBegin(int32_t) {}
void SDFDeviceSerializer_V2::sequenceBegin(int32_t, int32_t, const std::string&, const std::string&) {}
void SDFDeviceSerializer_V2::sequenceCommand(int32_t, const std::string&, const std::string&) {}
void SDFDeviceSerializer_V2::sequenceEnd() {}
void SDFDeviceSerializer_V2::sequencesEnd() {}
void SDFDeviceSerializer_V2::ldfOriginalBegin() {}
void SDFDeviceSerializer_V2::dbcOriginalBegin() {}
void SDFDeviceSerializer_V2::line(const std::vector<std::string>&) {}
void SDFDeviceSerializer_V2::dbcOriginalEnd() {}
void SDFDeviceSerializer_V2::ldfOriginalEnd() {}
void SDFDeviceSerializer_V2::lenctypesBegin(int32_t) {}
void SDFDeviceSerializer_V2::lenctype(int32_t, const std::string&, int32_t, int32_t) {}
void SDFDeviceSerializer_V2::lencoding(int32_t, const std::string&, std::span<const int32_t>) {}
void SDFDeviceSerializer_V2::lenctypeEnd() {}
void SDFDeviceSerializer_V2::lenctypesEnd() {}
void SDFDeviceSerializer_V2::tableDef(const std::string&, uint16_t, uint16_t, const std::vector<uint16_t>&) {}
void SDFDeviceSerializer_V2::tableColumn(uint16_t, uint16_t, uint16_t, const std::string&) {}
void SDFDeviceSerializer_V2::tableRow(uint16_t, uint16_t) {}
void SDFDeviceSerializer_V2::tableValue(uint16_t, uint16_t, uint16_t, int64_t) {}
void SDFDeviceSerializer_V2::tableValueBin(uint16_t, uint16_t, uint16_t, const std::string&) {}
void SDFDeviceSerializer_V2::tablesEnd() {}
void SDFDeviceSerializer_V2::menuBegin(int32_t) {}
void SDFDeviceSerializer_V2::menuMonitoredSignal(const std::string&, int32_t) {}
void SDFDeviceSerializer_V2::menuEditableSignal(const std::string&, int32_t) {}
void SDFDeviceSerializer_V2::menuRunMacro(const std::string&, int32_t) {}
void SDFDeviceSerializer_V2::menuMacroSelectionBegin(const std::string&, int32_t, int32_t) {}
void SDFDeviceSerializer_V2::menuAlias(const std::string&, int32_t) {}
void SDFDeviceSerializer_V2::menuMacroSelectionEnd() {}
void SDFDeviceSerializer_V2::menuSubmenuBegin(const std::string&, int32_t) {}
void SDFDeviceSerializer_V2::menuSubmenuEnd() {}
void SDFDeviceSerializer_V2::menuEnd() {}
void SDFDeviceSerializer_V2::jorqSetupBegin(int32_t, const std::string&, int32_t, const std::string&) {}
void SDFDeviceSerializer_V2::jorqSignalVisibility(int32_t, const std::array<int32_t, 3>&) {}
void SDFDeviceSerializer_V2::jorqSetupEnd() {}
void SDFDeviceSerializer_V2::veskKeyboardBegin(int32_t, const std::string&, int32_t, const std::string&, int32_t, const std::string&, int32_t, const std::string&, int32_t, const std::string&, int32_t) {}
void SDFDeviceSerializer_V2::veskKeyboardButton(int32_t, const std::string&) {}
void SDFDeviceSerializer_V2::veskKeyboardEnd() {}

} // namespace sdf::serialize
