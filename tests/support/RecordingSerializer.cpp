#include "support/RecordingSerializer.h"

namespace kxtest {

void RecordingSerializer::setCurrentSection(std::shared_ptr<sdf::model::AbstractSection> section)
{
    SDFSerializer::setCurrentSection(section);
    recorder.setCurrentSection(std::move(section));
}

void RecordingSerializer::setHeader(uint32_t maxSections, uint32_t flags, const std::string& creator, int32_t version) { recorder.setHeader(maxSections, flags, creator, version); }
void RecordingSerializer::setFileFlags(uint32_t flags) { recorder.setFileFlags(flags); }
void RecordingSerializer::sectionBegin(uint32_t number, const std::string& name, const std::string& description, uint32_t type, uint32_t flags) { recorder.sectionBegin(number, name, description, type, flags); }
void RecordingSerializer::targetConfig(uint32_t code, uint32_t value) { recorder.targetConfig(code, value); }
void RecordingSerializer::sequencesBegin(int32_t maxSequences) { recorder.sequencesBegin(maxSequences); }
void RecordingSerializer::sequenceBegin(int32_t sequenceNr, int32_t maxCommands, const std::string& name, const std::string& description) { recorder.sequenceBegin(sequenceNr, maxCommands, name, description); }
void RecordingSerializer::sequenceCommand(int32_t commandNr, const std::string& command, const std::string& expectedAnswer) { recorder.sequenceCommand(commandNr, command, expectedAnswer); }
void RecordingSerializer::sequenceEnd() { recorder.sequenceEnd(); }
void RecordingSerializer::sequencesEnd() { recorder.sequencesEnd(); }
void RecordingSerializer::ldfOriginalBegin() { recorder.ldfOriginalBegin(); }
void RecordingSerializer::dbcOriginalBegin() { recorder.dbcOriginalBegin(); }
void RecordingSerializer::line(const std::vector<std::string>& lines) { recorder.line(lines); }
void RecordingSerializer::dbcOriginalEnd() { recorder.dbcOriginalEnd(); }
void RecordingSerializer::ldfOriginalEnd() { recorder.ldfOriginalEnd(); }
void RecordingSerializer::ldfSimpleBegin(const std::string& protocolVersion, const std::string& languageVersion, int32_t speed, const std::string& channelName) { recorder.ldfSimpleBegin(protocolVersion, languageVersion, speed, channelName); }
void RecordingSerializer::lnodesBegin(int32_t maxNode) { recorder.lnodesBegin(maxNode); }
void RecordingSerializer::lnodeSlave(int32_t nodeNr, const std::string& name, int32_t nad) { recorder.lnodeSlave(nodeNr, name, nad); }
void RecordingSerializer::lnodeMaster(int32_t nodeNr, const std::string& name, int32_t timeBase, int32_t jitter) { recorder.lnodeMaster(nodeNr, name, timeBase, jitter); }
void RecordingSerializer::lnodesEnd() { recorder.lnodesEnd(); }
void RecordingSerializer::lsignalsBegin(int32_t maxSignal, int32_t virtualSignals) { recorder.lsignalsBegin(maxSignal, virtualSignals); }
void RecordingSerializer::lsignal(int32_t signalNr, const std::string& name, int32_t size, int32_t flags, int64_t initValue, int32_t encodingNr) { recorder.lsignal(signalNr, name, size, flags, initValue, encodingNr); }
void RecordingSerializer::lsignalsEnd() { recorder.lsignalsEnd(); }
void RecordingSerializer::lframesBegin(int32_t maxFrame, int32_t maxSignalMaps) { recorder.lframesBegin(maxFrame, maxSignalMaps); }
void RecordingSerializer::lframe(int32_t frameNr, const std::string& name, int32_t frameId, int32_t nodeNr, int32_t size, int32_t flags, int32_t linVersion, const SignalMaps& maps) { recorder.lframe(frameNr, name, frameId, nodeNr, size, flags, linVersion, maps); }
void RecordingSerializer::lframesEnd() { recorder.lframesEnd(); }
void RecordingSerializer::lsporadicsBegin(int32_t maxSporadic, int32_t maxFrameMaps) { recorder.lsporadicsBegin(maxSporadic, maxFrameMaps); }
void RecordingSerializer::lsporadic(int32_t number, const std::string& name, const FrameList& frames) { recorder.lsporadic(number, name, frames); }
void RecordingSerializer::lsporadicsEnd() { recorder.lsporadicsEnd(); }
void RecordingSerializer::leventsBegin(int32_t maxEvent, int32_t maxFrameMaps) { recorder.leventsBegin(maxEvent, maxFrameMaps); }
void RecordingSerializer::levent(int32_t number, const std::string& name, int32_t collisionTableNr, int32_t frameId, const FrameList& frames) { recorder.levent(number, name, collisionTableNr, frameId, frames); }
void RecordingSerializer::leventsEnd() { recorder.leventsEnd(); }
void RecordingSerializer::lschedulesBegin(int32_t maxSchedule, int32_t maxScheduleEntries) { recorder.lschedulesBegin(maxSchedule, maxScheduleEntries); }
void RecordingSerializer::lschedule(int32_t scheduleNr, const std::string& name, int32_t entryCount, int32_t continued) { recorder.lschedule(scheduleNr, name, entryCount, continued); }
void RecordingSerializer::lscheduleEntry(int32_t kind, int32_t entryNr, std::span<const int32_t> parameters, int32_t delay) { recorder.lscheduleEntry(kind, entryNr, parameters, delay); }
void RecordingSerializer::lscheduleEnd() { recorder.lscheduleEnd(); }
void RecordingSerializer::lschedulesEnd() { recorder.lschedulesEnd(); }
void RecordingSerializer::lenctypesBegin(int32_t maxType) { recorder.lenctypesBegin(maxType); }
void RecordingSerializer::lenctype(int32_t encodingNr, const std::string& name, int32_t maxEnc, int32_t continued) { recorder.lenctype(encodingNr, name, maxEnc, continued); }
void RecordingSerializer::lencoding(int32_t kind, const std::string& text, std::span<const int32_t> values) { recorder.lencoding(kind, text, values); }
void RecordingSerializer::lenctypeEnd() { recorder.lenctypeEnd(); }
void RecordingSerializer::lenctypesEnd() { recorder.lenctypesEnd(); }
void RecordingSerializer::ldfSimpleEnd() { recorder.ldfSimpleEnd(); }
void RecordingSerializer::dbcSimpleBegin(const std::string& name, uint64_t speed, uint64_t dataPhaseSpeed, int8_t flags, int32_t btrSjw, int32_t btrBrp, int32_t btrSam, int32_t btrTseg1, int32_t btrTseg2) { recorder.dbcSimpleBegin(name, speed, dataPhaseSpeed, flags, btrSjw, btrBrp, btrSam, btrTseg1, btrTseg2); }
void RecordingSerializer::dnodesBegin(int32_t maxNode) { recorder.dnodesBegin(maxNode); }
void RecordingSerializer::dnode(int32_t nodeNr, const std::string& name) { recorder.dnode(nodeNr, name); }
void RecordingSerializer::dnodesEnd() { recorder.dnodesEnd(); }
void RecordingSerializer::dsignalsBegin(int32_t maxSignal, int32_t virtualSignals) { recorder.dsignalsBegin(maxSignal, virtualSignals); }
void RecordingSerializer::dsignal(int32_t signalNr, const std::string& name, int16_t length, int64_t initValue, int32_t encodingNr, int16_t flags, int32_t muxReference, int64_t muxValue, const std::vector<int32_t>& nodes) { recorder.dsignal(signalNr, name, length, initValue, encodingNr, flags, muxReference, muxValue, nodes); }
void RecordingSerializer::dsignalsEnd() { recorder.dsignalsEnd(); }
void RecordingSerializer::dframesBegin(int32_t maxFrame, int32_t maxSignalMaps) { recorder.dframesBegin(maxFrame, maxSignalMaps); }
void RecordingSerializer::dframe(int32_t frameNr, const std::string& name, int32_t frameId, int32_t nodeNr, int32_t payloadLength, int32_t cycleTime, int32_t timeout, int32_t flags, const SignalMaps& maps) { recorder.dframe(frameNr, name, frameId, nodeNr, payloadLength, cycleTime, timeout, flags, maps); }
void RecordingSerializer::dframesEnd() { recorder.dframesEnd(); }
void RecordingSerializer::dschedulesBegin(int32_t maxSchedule) { recorder.dschedulesBegin(maxSchedule); }
void RecordingSerializer::dschedule(int32_t number, const std::string& name, int32_t type, const std::vector<int32_t>& frames) { recorder.dschedule(number, name, type, frames); }
void RecordingSerializer::dschedulesEnd() { recorder.dschedulesEnd(); }
void RecordingSerializer::denctypesBegin(int32_t maxType) { recorder.denctypesBegin(maxType); }
void RecordingSerializer::denctype(int32_t encodingNr, const std::string& name, int32_t maxEnc, const std::string& comment) { recorder.denctype(encodingNr, name, maxEnc, comment); }
void RecordingSerializer::dencoding(int32_t kind, const std::string& text, std::span<const int32_t> values) { recorder.dencoding(kind, text, values); }
void RecordingSerializer::dencodingFloat(int32_t kind, const std::string& text, double scale, double offset, int64_t rawMinimum, int64_t rawMaximum, double minimum, double maximum) { recorder.dencodingFloat(kind, text, scale, offset, rawMinimum, rawMaximum, minimum, maximum); }
void RecordingSerializer::denctypeEnd() { recorder.denctypeEnd(); }
void RecordingSerializer::denctypesEnd() { recorder.denctypesEnd(); }
void RecordingSerializer::dbcSimpleEnd() { recorder.dbcSimpleEnd(); }
void RecordingSerializer::sprotocolsBegin(int32_t maxProtocols, int32_t maxServices) { recorder.sprotocolsBegin(maxProtocols, maxServices); }
void RecordingSerializer::sprotocol(const sdf::model::BUSProtocol& protocol) { recorder.sprotocol(protocol); }
void RecordingSerializer::sservice(const sdf::model::BUSProtocol& protocol, const sdf::model::BUSProtocolService& service) { recorder.sservice(protocol, service); }
void RecordingSerializer::ssmapConstant(int16_t flags, int16_t offset, const std::vector<uint8_t>& bytes, int32_t size) { recorder.ssmapConstant(flags, offset, bytes, size); }
void RecordingSerializer::ssmapSignal(int16_t flags, const sdf::model::VarRef& signal, int16_t offset, int32_t muxSignalNr, int64_t value) { recorder.ssmapSignal(flags, signal, offset, muxSignalNr, value); }
void RecordingSerializer::ssmapsEnd() { recorder.ssmapsEnd(); }
void RecordingSerializer::sservicesEnd() { recorder.sservicesEnd(); }
void RecordingSerializer::emulationSetupBegin(int32_t flags) { recorder.emulationSetupBegin(flags); }
void RecordingSerializer::emulateNode(int32_t nodeNr) { recorder.emulateNode(nodeNr); }
void RecordingSerializer::monitorNode(int32_t nodeNr) { recorder.monitorNode(nodeNr); }
void RecordingSerializer::sigfuncsBegin(int32_t definitions, int32_t frameTriggers, int32_t timeTriggers) { recorder.sigfuncsBegin(definitions, frameTriggers, timeTriggers); }
void RecordingSerializer::sigfunc(int32_t functionNr, const std::string& name, const std::vector<int64_t>& parameters, int32_t kind, std::shared_ptr<utils::BaseItem> item) { recorder.sigfunc(functionNr, name, parameters, kind, item); }
void RecordingSerializer::sigfuncsEnd() { recorder.sigfuncsEnd(); }
void RecordingSerializer::emulationSetupEnd() { recorder.emulationSetupEnd(); }
void RecordingSerializer::tablesBegin(int32_t count) { recorder.tablesBegin(count); }
void RecordingSerializer::tableDef(const std::string& name, uint16_t rowCount, uint16_t columnCount, const std::vector<uint16_t>& columnDescriptors) { recorder.tableDef(name, rowCount, columnCount, columnDescriptors); }
void RecordingSerializer::tableColumn(uint16_t tableNr, uint16_t columnNr, uint16_t reserved, const std::string& name) { recorder.tableColumn(tableNr, columnNr, reserved, name); }
void RecordingSerializer::tableRow(uint16_t tableNr, uint16_t rowNr) { recorder.tableRow(tableNr, rowNr); }
void RecordingSerializer::tableValue(uint16_t tableNr, uint16_t rowNr, uint16_t columnNr, int64_t value) { recorder.tableValue(tableNr, rowNr, columnNr, value); }
void RecordingSerializer::tableValueBin(uint16_t tableNr, uint16_t rowNr, uint16_t columnNr, const std::string& bytes) { recorder.tableValueBin(tableNr, rowNr, columnNr, bytes); }
void RecordingSerializer::tablesEnd() { recorder.tablesEnd(); }
void RecordingSerializer::macrosBegin(int32_t maxMacros, int32_t autostart) { recorder.macrosBegin(maxMacros, autostart); }
void RecordingSerializer::macroBegin(int32_t macroNr, const std::string& name, int32_t maxCommand) { recorder.macroBegin(macroNr, name, maxCommand); }
void RecordingSerializer::macroCommand(int32_t position, int32_t code, int32_t flags, std::span<const int64_t> parameters, std::span<const uint8_t> data, const std::string& label, int32_t conditionType, int32_t conditionNr, int64_t conditionDescription, int64_t conditionFlags) { recorder.macroCommand(position, code, flags, parameters, data, label, conditionType, conditionNr, conditionDescription, conditionFlags); }
void RecordingSerializer::macroEnd() { recorder.macroEnd(); }
void RecordingSerializer::macrosEnd() { recorder.macrosEnd(); }
void RecordingSerializer::macroSelectionsBegin(int32_t maxSelections) { recorder.macroSelectionsBegin(maxSelections); }
void RecordingSerializer::macroSelection(int32_t number, const std::string& name, const std::vector<int32_t>& macros) { recorder.macroSelection(number, name, macros); }
void RecordingSerializer::macroSelectionsEnd() { recorder.macroSelectionsEnd(); }
void RecordingSerializer::eventsBegin(int32_t maxEvents, int32_t category) { recorder.eventsBegin(maxEvents, category); }
void RecordingSerializer::eventDefinition(int32_t number, int32_t eventType, int32_t eventNr, int64_t description, int64_t flags, int32_t actionCode, const std::vector<int64_t>& actionParameters) { recorder.eventDefinition(number, eventType, eventNr, description, flags, actionCode, actionParameters); }
void RecordingSerializer::eventsEnd() { recorder.eventsEnd(); }
void RecordingSerializer::menuBegin(int32_t maxEntry) { recorder.menuBegin(maxEntry); }
void RecordingSerializer::menuMonitoredSignal(const std::string& name, int32_t signalNr) { recorder.menuMonitoredSignal(name, signalNr); }
void RecordingSerializer::menuEditableSignal(const std::string& name, int32_t signalNr) { recorder.menuEditableSignal(name, signalNr); }
void RecordingSerializer::menuRunMacro(const std::string& name, int32_t macroNr) { recorder.menuRunMacro(name, macroNr); }
void RecordingSerializer::menuMacroSelectionBegin(const std::string& name, int32_t selectionNr, int32_t maxAlias) { recorder.menuMacroSelectionBegin(name, selectionNr, maxAlias); }
void RecordingSerializer::menuAlias(const std::string& alias, int32_t aliasNr) { recorder.menuAlias(alias, aliasNr); }
void RecordingSerializer::menuMacroSelectionEnd() { recorder.menuMacroSelectionEnd(); }
void RecordingSerializer::menuSubmenuBegin(const std::string& name, int32_t maxEntry) { recorder.menuSubmenuBegin(name, maxEntry); }
void RecordingSerializer::menuSubmenuEnd() { recorder.menuSubmenuEnd(); }
void RecordingSerializer::menuEnd() { recorder.menuEnd(); }
void RecordingSerializer::jorqSetupBegin(int32_t maxMappings, const std::string& name, int32_t version, const std::string& comment) { recorder.jorqSetupBegin(maxMappings, name, version, comment); }
void RecordingSerializer::jorqSignalVisibility(int32_t signalNr, const std::array<int32_t, 3>& visibility) { recorder.jorqSignalVisibility(signalNr, visibility); }
void RecordingSerializer::jorqSetupEnd() { recorder.jorqSetupEnd(); }
void RecordingSerializer::veskLoggerBegin(int32_t filterType, int32_t destination, int32_t maxId) { recorder.veskLoggerBegin(filterType, destination, maxId); }
void RecordingSerializer::veskLoggerSignal(int32_t signalNr) { recorder.veskLoggerSignal(signalNr); }
void RecordingSerializer::veskLoggerEnd() { recorder.veskLoggerEnd(); }
void RecordingSerializer::veskKeyboardBegin(int32_t showval1, const std::string& name1, int32_t showval2, const std::string& name2, int32_t showval3, const std::string& name3, int32_t showval4, const std::string& name4, int32_t showval5, const std::string& name5, int32_t maxButton) { recorder.veskKeyboardBegin(showval1, name1, showval2, name2, showval3, name3, showval4, name4, showval5, name5, maxButton); }
void RecordingSerializer::veskKeyboardButton(int32_t id, const std::string& text) { recorder.veskKeyboardButton(id, text); }
void RecordingSerializer::veskKeyboardEnd() { recorder.veskKeyboardEnd(); }
void RecordingSerializer::coolingBegin() { recorder.coolingBegin(); }
void RecordingSerializer::coolingResponsesBegin(int32_t count) { recorder.coolingResponsesBegin(count); }
void RecordingSerializer::coolingResponse(int32_t service, int32_t group, int32_t index, const std::vector<uint8_t>& values) { recorder.coolingResponse(service, group, index, values); }
void RecordingSerializer::coolingResponsesEnd() { recorder.coolingResponsesEnd(); }
void RecordingSerializer::coolingNodesBegin(int32_t count) { recorder.coolingNodesBegin(count); }
void RecordingSerializer::coolingNode(int32_t address, int32_t flags, const std::string& name) { recorder.coolingNode(address, flags, name); }
void RecordingSerializer::coolingNodesEnd() { recorder.coolingNodesEnd(); }
void RecordingSerializer::coolingEnd() { recorder.coolingEnd(); }
void RecordingSerializer::sourceSetupBegin(int32_t device, int32_t maxFreq, int32_t maxCan, int32_t canSpeed) { recorder.sourceSetupBegin(device, maxFreq, maxCan, canSpeed); }
void RecordingSerializer::sourceSetupFreqInput(int32_t srcIndex, int32_t inputNr, int32_t scale, int32_t unnamed, int32_t offset, int32_t signalNr) { recorder.sourceSetupFreqInput(srcIndex, inputNr, scale, unnamed, offset, signalNr); }
void RecordingSerializer::sourceSetupCanInput(int32_t srcIndex, int32_t msgId, int32_t msgIdLen, int32_t valOffset, int32_t valLen, int32_t scale, int32_t unnamed, int32_t offset, int32_t signalNr) { recorder.sourceSetupCanInput(srcIndex, msgId, msgIdLen, valOffset, valLen, scale, unnamed, offset, signalNr); }
void RecordingSerializer::sourceSetupEnd() { recorder.sourceSetupEnd(); }
void RecordingSerializer::sectionEnd() { recorder.sectionEnd(); }
void RecordingSerializer::sdfEnd() { recorder.sdfEnd(); }
void RecordingSerializer::setCurrentItem(std::shared_ptr<utils::BaseItem> item) { recorder.setCurrentItem(item); }
void RecordingSerializer::comment(int8_t flags, const std::string& text) { recorder.comment(flags, text); }
void RecordingSerializer::alias(int8_t flags, const std::string& text) { recorder.alias(flags, text); }

} // namespace kxtest
