#pragma once
// The format 2 writer of a device download: the chosen LIN section without
// "SDF" and "info", and without what a device keeps none of (sequences,
// source text, encoding types, tables, menu, JORQ setup and keyboard).

#include "sdf/writer/SDFSerializer_V2.h"

namespace sdf::serialize {

class SDFDeviceSerializer_V2 : public SDFSerializer_V2 {
public:
    using SDFSerializer_V2::SDFSerializer_V2;

    // Keeps the flags; writes nothing.
    void setHeader(uint32_t maxSections, uint32_t flags, const std::string& creator, int32_t version) override;
    // Chooses the section as format 2 does, writes nothing.
    void sectionBegin(uint32_t number, const std::string& name, const std::string& description, uint32_t type,
                      uint32_t flags) override;
    // Format 2 has no tables: "No Table support.".
    void tablesBegin(int32_t count) override;
    // The logger as format 2 writes it, for a handheld or unknown target only.
    void veskLoggerBegin(int32_t filterType, int32_t destination, int32_t maxId) override;
    void veskLoggerSignal(int32_t signalNr) override;
    void veskLoggerEnd() override;

    // Dropped.
    void sequencesBegin(int32_t maxSequences) override;
    void sequenceBegin(int32_t sequenceNr, int32_t maxCommands, const std::string& name, const std::string& description) override;
    void sequenceCommand(int32_t commandNr, const std::string& command, const std::string& expectedAnswer) override;
    void sequenceEnd() override;
    void sequencesEnd() override;
    void ldfOriginalBegin() override;
    void dbcOriginalBegin() override;
    void line(const std::vector<std::string>& lines) override;
    void dbcOriginalEnd() override;
    void ldfOriginalEnd() override;
    void lenctypesBegin(int32_t maxType) override;
    void lenctype(int32_t encodingNr, const std::string& name, int32_t maxEnc, int32_t continued) override;
    void lencoding(int32_t kind, const std::string& text, std::span<const int32_t> values) override;
    void lenctypeEnd() override;
    void lenctypesEnd() override;
    void tableDef(const std::string& name, uint16_t rowCount, uint16_t columnCount, const std::vector<uint16_t>& columnDescriptors) override;
    void tableColumn(uint16_t tableNr, uint16_t columnNr, uint16_t reserved, const std::string& name) override;
    void tableRow(uint16_t tableNr, uint16_t rowNr) override;
    void tableValue(uint16_t tableNr, uint16_t rowNr, uint16_t columnNr, int64_t value) override;
    void tableValueBin(uint16_t tableNr, uint16_t rowNr, uint16_t columnNr, const std::string& bytes) override;
    void tablesEnd() override;
    void menuBegin(int32_t maxEntry) override;
    void menuMonitoredSignal(const std::string& name, int32_t signalNr) override;
    void menuEditableSignal(const std::string& name, int32_t signalNr) override;
    void menuRunMacro(const std::string& name, int32_t macroNr) override;
    void menuMacroSelectionBegin(const std::string& name, int32_t selectionNr, int32_t maxAlias) override;
    void menuAlias(const std::string& alias, int32_t aliasNr) override;
    void menuMacroSelectionEnd() override;
    void menuSubmenuBegin(const std::string& name, int32_t maxEntry) override;
    void menuSubmenuEnd() override;
    void menuEnd() override;
    void jorqSetupBegin(int32_t maxMappings, const std::string& name, int32_t version, const std::string& comment) override;
    void jorqSignalVisibility(int32_t signalNr, const std::array<int32_t, 3>& visibility) override;
    void jorqSetupEnd() override;
    void veskKeyboardBegin(int32_t showval1, const std::string& name1, int32_t showval2, const std::string& name2, int32_t showval3, const std::string& name3, int32_t showval4, const std::string& name4, int32_t showval5, const std::string& name5, int32_t maxButton) override;
    void veskKeyboardButton(int32_t id, const std::string& text) override;
    void veskKeyboardEnd() override;
};

} // namespace sdf::serialize
