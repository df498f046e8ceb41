#pragma once
// A writer that records its callbacks as text lines (RecordingSDFHandler)
// instead of writing them, so that tests can state the traversal's and the
// walkers' call order. getVersion answers the version it was made with.

#include "sdf/writer/SDFSerializer.h"
#include "support/RecordingSDFHandler.h"

namespace kxtest {

class RecordingSerializer : public sdf::serialize::SDFSerializer {
public:
    explicit RecordingSerializer(uint32_t writerVersion) : SDFSerializer(nullptr, 0) { version = writerVersion; }

    std::vector<std::string>& lines() { return recorder.lines; }
    void setCurrentSection(std::shared_ptr<sdf::model::AbstractSection> section) override;

    void setHeader(uint32_t maxSections, uint32_t flags, const std::string& creator, int32_t version) override;
    void setFileFlags(uint32_t flags) override;
    void sectionBegin(uint32_t number, const std::string& name, const std::string& description, uint32_t type, uint32_t flags) override;
    void targetConfig(uint32_t code, uint32_t value) override;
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
    void ldfSimpleBegin(const std::string& protocolVersion, const std::string& languageVersion, int32_t speed, const std::string& channelName) override;
    void lnodesBegin(int32_t maxNode) override;
    void lnodeSlave(int32_t nodeNr, const std::string& name, int32_t nad) override;
    void lnodeMaster(int32_t nodeNr, const std::string& name, int32_t timeBase, int32_t jitter) override;
    void lnodesEnd() override;
    void lsignalsBegin(int32_t maxSignal, int32_t virtualSignals) override;
    void lsignal(int32_t signalNr, const std::string& name, int32_t size, int32_t flags, int64_t initValue, int32_t encodingNr) override;
    void lsignalsEnd() override;
    void lframesBegin(int32_t maxFrame, int32_t maxSignalMaps) override;
    void lframe(int32_t frameNr, const std::string& name, int32_t frameId, int32_t nodeNr, int32_t size, int32_t flags, int32_t linVersion, const SignalMaps& maps) override;
    void lframesEnd() override;
    void lsporadicsBegin(int32_t maxSporadic, int32_t maxFrameMaps) override;
    void lsporadic(int32_t number, const std::string& name, const FrameList& frames) override;
    void lsporadicsEnd() override;
    void leventsBegin(int32_t maxEvent, int32_t maxFrameMaps) override;
    void levent(int32_t number, const std::string& name, int32_t collisionTableNr, int32_t frameId, const FrameList& frames) override;
    void leventsEnd() override;
    void lschedulesBegin(int32_t maxSchedule, int32_t maxScheduleEntries) override;
    void lschedule(int32_t scheduleNr, const std::string& name, int32_t entryCount, int32_t continued) override;
    void lscheduleEntry(int32_t kind, int32_t entryNr, std::span<const int32_t> parameters, int32_t delay) override;
    void lscheduleEnd() override;
    void lschedulesEnd() override;
    void lenctypesBegin(int32_t maxType) override;
    void lenctype(int32_t encodingNr, const std::string& name, int32_t maxEnc, int32_t continued) override;
    void lencoding(int32_t kind, const std::string& text, std::span<const int32_t> values) override;
    void lenctypeEnd() override;
    void lenctypesEnd() override;
    void ldfSimpleEnd() override;
    void dbcSimpleBegin(const std::string& name, uint64_t speed, uint64_t dataPhaseSpeed, int8_t flags, int32_t btrSjw, int32_t btrBrp, int32_t btrSam, int32_t btrTseg1, int32_t btrTseg2) override;
    void dnodesBegin(int32_t maxNode) override;
    void dnode(int32_t nodeNr, const std::string& name) override;
    void dnodesEnd() override;
    void dsignalsBegin(int32_t maxSignal, int32_t virtualSignals) override;
    void dsignal(int32_t signalNr, const std::string& name, int16_t length, int64_t initValue, int32_t encodingNr, int16_t flags, int32_t muxReference, int64_t muxValue, const std::vector<int32_t>& nodes) override;
    void dsignalsEnd() override;
    void dframesBegin(int32_t maxFrame, int32_t maxSignalMaps) override;
    void dframe(int32_t frameNr, const std::string& name, int32_t frameId, int32_t nodeNr, int32_t payloadLength, int32_t cycleTime, int32_t timeout, int32_t flags, const SignalMaps& maps) override;
    void dframesEnd() override;
    void dschedulesBegin(int32_t maxSchedule) override;
    void dschedule(int32_t number, const std::string& name, int32_t type, const std::vector<int32_t>& frames) override;
    void dschedulesEnd() override;
    void denctypesBegin(int32_t maxType) override;
    void denctype(int32_t encodingNr, const std::string& name, int32_t maxEnc, const std::string& comment) override;
    void dencoding(int32_t kind, const std::string& text, std::span<const int32_t> values) override;
    void dencodingFloat(int32_t kind, const std::string& text, double scale, double offset, int64_t rawMinimum, int64_t rawMaximum, double minimum, double maximum) override;
    void denctypeEnd() override;
    void denctypesEnd() override;
    void dbcSimpleEnd() override;
    void sprotocolsBegin(int32_t maxProtocols, int32_t maxServices) override;
    void sprotocol(const sdf::model::BUSProtocol& protocol) override;
    void sservice(const sdf::model::BUSProtocol& protocol, const sdf::model::BUSProtocolService& service) override;
    void ssmapConstant(int16_t flags, int16_t offset, const std::vector<uint8_t>& bytes, int32_t size) override;
    void ssmapSignal(int16_t flags, const sdf::model::VarRef& signal, int16_t offset, int32_t muxSignalNr, int64_t value) override;
    void ssmapsEnd() override;
    void sservicesEnd() override;
    void emulationSetupBegin(int32_t flags) override;
    void emulateNode(int32_t nodeNr) override;
    void monitorNode(int32_t nodeNr) override;
    void sigfuncsBegin(int32_t definitions, int32_t frameTriggers, int32_t timeTriggers) override;
    void sigfunc(int32_t functionNr, const std::string& name, const std::vector<int64_t>& parameters, int32_t kind, std::shared_ptr<utils::BaseItem> item) override;
    void sigfuncsEnd() override;
    void emulationSetupEnd() override;
    void tablesBegin(int32_t count) override;
    void tableDef(const std::string& name, uint16_t rowCount, uint16_t columnCount, const std::vector<uint16_t>& columnDescriptors) override;
    void tableColumn(uint16_t tableNr, uint16_t columnNr, uint16_t reserved, const std::string& name) override;
    void tableRow(uint16_t tableNr, uint16_t rowNr) override;
    void tableValue(uint16_t tableNr, uint16_t rowNr, uint16_t columnNr, int64_t value) override;
    void tableValueBin(uint16_t tableNr, uint16_t rowNr, uint16_t columnNr, const std::string& bytes) override;
    void tablesEnd() override;
    void macrosBegin(int32_t maxMacros, int32_t autostart) override;
    void macroBegin(int32_t macroNr, const std::string& name, int32_t maxCommand) override;
    void macroCommand(int32_t position, int32_t code, int32_t flags, std::span<const int64_t> parameters, std::span<const uint8_t> data, const std::string& label, int32_t conditionType, int32_t conditionNr, int64_t conditionDescription, int64_t conditionFlags) override;
    void macroEnd() override;
    void macrosEnd() override;
    void macroSelectionsBegin(int32_t maxSelections) override;
    void macroSelection(int32_t number, const std::string& name, const std::vector<int32_t>& macros) override;
    void macroSelectionsEnd() override;
    void eventsBegin(int32_t maxEvents, int32_t category) override;
    void eventDefinition(int32_t number, int32_t eventType, int32_t eventNr, int64_t description, int64_t flags, int32_t actionCode, const std::vector<int64_t>& actionParameters) override;
    void eventsEnd() override;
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
    void veskLoggerBegin(int32_t filterType, int32_t destination, int32_t maxId) override;
    void veskLoggerSignal(int32_t signalNr) override;
    void veskLoggerEnd() override;
    void veskKeyboardBegin(int32_t showval1, const std::string& name1, int32_t showval2, const std::string& name2, int32_t showval3, const std::string& name3, int32_t showval4, const std::string& name4, int32_t showval5, const std::string& name5, int32_t maxButton) override;
    void veskKeyboardButton(int32_t id, const std::string& text) override;
    void veskKeyboardEnd() override;
    void coolingBegin() override;
    void coolingResponsesBegin(int32_t count) override;
    void coolingResponse(int32_t service, int32_t group, int32_t index, const std::vector<uint8_t>& values) override;
    void coolingResponsesEnd() override;
    void coolingNodesBegin(int32_t count) override;
    void coolingNode(int32_t address, int32_t flags, const std::string& name) override;
    void coolingNodesEnd() override;
    void coolingEnd() override;
    void sourceSetupBegin(int32_t device, int32_t maxFreq, int32_t maxCan, int32_t canSpeed) override;
    void sourceSetupFreqInput(int32_t srcIndex, int32_t inputNr, int32_t scale, int32_t unnamed, int32_t offset, int32_t signalNr) override;
    void sourceSetupCanInput(int32_t srcIndex, int32_t msgId, int32_t msgIdLen, int32_t valOffset, int32_t valLen, int32_t scale, int32_t unnamed, int32_t offset, int32_t signalNr) override;
    void sourceSetupEnd() override;
    void sectionEnd() override;
    void sdfEnd() override;
    void setCurrentItem(std::shared_ptr<utils::BaseItem> item) override;
    void comment(int8_t flags, const std::string& text) override;
    void alias(int8_t flags, const std::string& text) override;

    RecordingSDFHandler recorder;
};

} // namespace kxtest
