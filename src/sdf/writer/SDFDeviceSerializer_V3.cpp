#include "sdf/writer/SDFDeviceSerializer_V3.h"

#include "sdf/writer/SDFScheduleEntries.h"
#include "sdf/writer/SDFSerializer_V2.h"
#include "sdf/writer/SDFSerializer_V3_08.h"

namespace sdf::serialize {

SDFDeviceSerializer_V3::SDFDeviceSerializer_V3(std::shared_ptr<SDFSerializer> wrapped)
    : SDFSerializer(nullptr, 0), inner(std::move(wrapped))
{
    version = inner->getVersion();
}

void SDFDeviceSerializer_V3::setHeader(uint32_t maxSections, uint32_t flags, const std::string& creator, int32_t)
{
    inner->setHeader(maxSections, flags, creator, 0);
}

void SDFDeviceSerializer_V3::sectionBegin(uint32_t number, const std::string& name, const std::string& description,
                                          uint32_t type, uint32_t flags)
{
    inner->sectionBegin(number, name, description, type, flags);
    sectionCrc = std::make_shared<utils::crc>();
    inner->addCrcObserver(sectionCrc);
}

void SDFDeviceSerializer_V3::sectionEnd()
{
    inner->removeCrcObserver(sectionCrc);
    inner->beginMessage("sdf_section_end");
    inner->putInt(int32_t(sectionCrc ? sectionCrc->getValue() : utils::crc().getValue()), "crcsection");
    inner->addSectionCrc(sectionCrc);
    inner->finishMessage();
}

void SDFDeviceSerializer_V3::setCurrentSection(std::shared_ptr<sdf::model::AbstractSection> section)
{
    currentSection = section;
    inner->setCurrentSection(std::move(section));
}

void SDFDeviceSerializer_V3::setFileFlags(uint32_t flags) { inner->setFileFlags(flags); }
void SDFDeviceSerializer_V3::targetConfig(uint32_t code, uint32_t value) { inner->targetConfig(code, value); }
void SDFDeviceSerializer_V3::ldfSimpleBegin(const std::string& protocolVersion, const std::string& languageVersion, int32_t speed, const std::string& channelName) { inner->ldfSimpleBegin(protocolVersion, languageVersion, speed, channelName); }
void SDFDeviceSerializer_V3::lnodesBegin(int32_t maxNode) { inner->lnodesBegin(maxNode); }
void SDFDeviceSerializer_V3::lnodeSlave(int32_t nodeNr, const std::string& name, int32_t nad) { inner->lnodeSlave(nodeNr, name, nad); }
void SDFDeviceSerializer_V3::lnodeMaster(int32_t nodeNr, const std::string& name, int32_t timeBase, int32_t jitter) { inner->lnodeMaster(nodeNr, name, timeBase, jitter); }
void SDFDeviceSerializer_V3::lnodesEnd() { inner->lnodesEnd(); }
void SDFDeviceSerializer_V3::lsignalsBegin(int32_t maxSignal, int32_t virtualSignals) { inner->lsignalsBegin(maxSignal, virtualSignals); }
void SDFDeviceSerializer_V3::lsignal(int32_t signalNr, const std::string& name, int32_t size, int32_t flags, int64_t initValue, int32_t encodingNr) { inner->lsignal(signalNr, name, size, flags, initValue, encodingNr); }
void SDFDeviceSerializer_V3::lsignalsEnd() { inner->lsignalsEnd(); }
void SDFDeviceSerializer_V3::lframesBegin(int32_t maxFrame, int32_t maxSignalMaps) { inner->lframesBegin(maxFrame, maxSignalMaps); }
void SDFDeviceSerializer_V3::lframe(int32_t frameNr, const std::string& name, int32_t frameId, int32_t nodeNr, int32_t size, int32_t flags, int32_t linVersion, const SignalMaps& maps) { inner->lframe(frameNr, name, frameId, nodeNr, size, flags, linVersion, maps); }
void SDFDeviceSerializer_V3::lframesEnd() { inner->lframesEnd(); }
void SDFDeviceSerializer_V3::lsporadicsBegin(int32_t maxSporadic, int32_t maxFrameMaps) { inner->lsporadicsBegin(maxSporadic, maxFrameMaps); }
void SDFDeviceSerializer_V3::lsporadic(int32_t number, const std::string& name, const FrameList& frames) { inner->lsporadic(number, name, frames); }
void SDFDeviceSerializer_V3::lsporadicsEnd() { inner->lsporadicsEnd(); }
void SDFDeviceSerializer_V3::leventsBegin(int32_t maxEvent, int32_t maxFrameMaps) { inner->leventsBegin(maxEvent, maxFrameMaps); }
void SDFDeviceSerializer_V3::levent(int32_t number, const std::string& name, int32_t collisionTableNr, int32_t frameId, const FrameList& frames) { inner->levent(number, name, collisionTableNr, frameId, frames); }
void SDFDeviceSerializer_V3::leventsEnd() { inner->leventsEnd(); }
void SDFDeviceSerializer_V3::lschedulesBegin(int32_t maxSchedule, int32_t maxScheduleEntries) { inner->lschedulesBegin(maxSchedule, maxScheduleEntries); }

void SDFDeviceSerializer_V3::lschedule(int32_t number, const std::string& name, int32_t entryCount, int32_t continued)
{
    if (continued == 0) {
        scheduleNr = uint32_t(number);
        scheduleName = name;
        scheduleEntryCount = uint32_t(entryCount);
        scheduleEntryNr = 0;
    }
    inner->lschedule(number, name, entryCount, continued);
}

void SDFDeviceSerializer_V3::lscheduleEntry(int32_t kind, int32_t entryNr, std::span<const int32_t> parameters,
                                            int32_t delay)
{
    const ScheduleTableHeader table{scheduleNr, scheduleName, scheduleEntryCount};
    if (!refuseShortEntry(*this, table, scheduleEntryNr++, kind, parameters))
        writeScheduleEntryV3(*this, table, kind, entryNr, parameters, delay);
}

void SDFDeviceSerializer_V3::lscheduleEnd() { inner->lscheduleEnd(); }
void SDFDeviceSerializer_V3::lschedulesEnd() { inner->lschedulesEnd(); }
void SDFDeviceSerializer_V3::ldfSimpleEnd() { inner->ldfSimpleEnd(); }
void SDFDeviceSerializer_V3::dbcSimpleBegin(const std::string& name, uint64_t speed, uint64_t dataPhaseSpeed, int8_t flags, int32_t btrSjw, int32_t btrBrp, int32_t btrSam, int32_t btrTseg1, int32_t btrTseg2) { inner->dbcSimpleBegin(name, speed, dataPhaseSpeed, flags, btrSjw, btrBrp, btrSam, btrTseg1, btrTseg2); }
void SDFDeviceSerializer_V3::dnodesBegin(int32_t maxNode) { inner->dnodesBegin(maxNode); }
void SDFDeviceSerializer_V3::dnode(int32_t nodeNr, const std::string& name) { inner->dnode(nodeNr, name); }
void SDFDeviceSerializer_V3::dnodesEnd() { inner->dnodesEnd(); }
void SDFDeviceSerializer_V3::dsignalsBegin(int32_t maxSignal, int32_t virtualSignals) { inner->dsignalsBegin(maxSignal, virtualSignals); }
void SDFDeviceSerializer_V3::dsignal(int32_t signalNr, const std::string& name, int16_t length, int64_t initValue, int32_t encodingNr, int16_t flags, int32_t muxReference, int64_t muxValue, const std::vector<int32_t>& nodes) { inner->dsignal(signalNr, name, length, initValue, encodingNr, flags, muxReference, muxValue, nodes); }
void SDFDeviceSerializer_V3::dsignalsEnd() { inner->dsignalsEnd(); }
void SDFDeviceSerializer_V3::dframesBegin(int32_t maxFrame, int32_t maxSignalMaps) { inner->dframesBegin(maxFrame, maxSignalMaps); }
void SDFDeviceSerializer_V3::dframe(int32_t frameNr, const std::string& name, int32_t frameId, int32_t nodeNr, int32_t payloadLength, int32_t cycleTime, int32_t timeout, int32_t flags, const SignalMaps& maps) { inner->dframe(frameNr, name, frameId, nodeNr, payloadLength, cycleTime, timeout, flags, maps); }
void SDFDeviceSerializer_V3::dframesEnd() { inner->dframesEnd(); }
void SDFDeviceSerializer_V3::dschedulesBegin(int32_t maxSchedule) { inner->dschedulesBegin(maxSchedule); }
void SDFDeviceSerializer_V3::dschedule(int32_t number, const std::string& name, int32_t type, const std::vector<int32_t>& frames) { inner->dschedule(number, name, type, frames); }
void SDFDeviceSerializer_V3::dschedulesEnd() { inner->dschedulesEnd(); }
void SDFDeviceSerializer_V3::dbcSimpleEnd() { inner->dbcSimpleEnd(); }
void SDFDeviceSerializer_V3::sprotocolsBegin(int32_t maxProtocols, int32_t maxServices) { inner->sprotocolsBegin(maxProtocols, maxServices); }
void SDFDeviceSerializer_V3::sprotocol(const sdf::model::BUSProtocol& protocol) { inner->sprotocol(protocol); }
void SDFDeviceSerializer_V3::sservice(const sdf::model::BUSProtocol& protocol, const sdf::model::BUSProtocolService& service) { inner->sservice(protocol, service); }
void SDFDeviceSerializer_V3::ssmapConstant(int16_t flags, int16_t offset, const std::vector<uint8_t>& bytes, int32_t size) { inner->ssmapConstant(flags, offset, bytes, size); }
void SDFDeviceSerializer_V3::ssmapSignal(int16_t flags, const sdf::model::VarRef& signal, int16_t offset, int32_t muxSignalNr, int64_t value) { inner->ssmapSignal(flags, signal, offset, muxSignalNr, value); }
void SDFDeviceSerializer_V3::ssmapsEnd() { inner->ssmapsEnd(); }
void SDFDeviceSerializer_V3::sservicesEnd() { inner->sservicesEnd(); }
void SDFDeviceSerializer_V3::emulationSetupBegin(int32_t flags) { inner->emulationSetupBegin(flags); }
void SDFDeviceSerializer_V3::emulateNode(int32_t nodeNr) { inner->emulateNode(nodeNr); }
void SDFDeviceSerializer_V3::monitorNode(int32_t nodeNr) { inner->monitorNode(nodeNr); }
void SDFDeviceSerializer_V3::sigfuncsBegin(int32_t definitions, int32_t frameTriggers, int32_t timeTriggers) { inner->sigfuncsBegin(definitions, frameTriggers, timeTriggers); }
void SDFDeviceSerializer_V3::sigfunc(int32_t functionNr, const std::string& name, const std::vector<int64_t>& parameters, int32_t kind, std::shared_ptr<utils::BaseItem> item) { inner->sigfunc(functionNr, name, parameters, kind, item); }
void SDFDeviceSerializer_V3::sigfuncsEnd() { inner->sigfuncsEnd(); }
void SDFDeviceSerializer_V3::emulationSetupEnd() { inner->emulationSetupEnd(); }
// Tables exist from the 3.08 writer on; the refusal sets the wrapped
// writer's error flag.
void SDFDeviceSerializer_V3::tablesBegin(int32_t count)
{
    if (dynamic_cast<SDFSerializer_V3_08*>(inner.get()) == nullptr)
        inner->reportSerializeError("", 0, "", "No Table support.");
    else
        inner->tablesBegin(count);
}
void SDFDeviceSerializer_V3::tableDef(const std::string& name, uint16_t rowCount, uint16_t columnCount, const std::vector<uint16_t>& columnDescriptors) { inner->tableDef(name, rowCount, columnCount, columnDescriptors); }
void SDFDeviceSerializer_V3::tableColumn(uint16_t tableNr, uint16_t columnNr, uint16_t reserved, const std::string& name) { inner->tableColumn(tableNr, columnNr, reserved, name); }
void SDFDeviceSerializer_V3::tableValue(uint16_t tableNr, uint16_t rowNr, uint16_t columnNr, int64_t value) { inner->tableValue(tableNr, rowNr, columnNr, value); }
void SDFDeviceSerializer_V3::tableValueBin(uint16_t tableNr, uint16_t rowNr, uint16_t columnNr, const std::string& bytes) { inner->tableValueBin(tableNr, rowNr, columnNr, bytes); }
void SDFDeviceSerializer_V3::tablesEnd() { inner->tablesEnd(); }
void SDFDeviceSerializer_V3::macrosBegin(int32_t maxMacros, int32_t autostart) { inner->macrosBegin(maxMacros, autostart); }
void SDFDeviceSerializer_V3::macroBegin(int32_t macroNr, const std::string& name, int32_t maxCommand) { inner->macroBegin(macroNr, name, maxCommand); }
void SDFDeviceSerializer_V3::macroCommand(int32_t position, int32_t code, int32_t flags, std::span<const int64_t> parameters, std::span<const uint8_t> data, const std::string& label, int32_t conditionType, int32_t conditionNr, int64_t conditionDescription, int64_t conditionFlags) { inner->macroCommand(position, code, flags, parameters, data, label, conditionType, conditionNr, conditionDescription, conditionFlags); }
void SDFDeviceSerializer_V3::macroEnd() { inner->macroEnd(); }
void SDFDeviceSerializer_V3::macrosEnd() { inner->macrosEnd(); }
// The names stay those of the macros, so that a selection named like a macro
// of the section is reported as a duplicate.
void SDFDeviceSerializer_V3::macroSelectionsBegin(int32_t maxSelections)
{
    if (auto* writer = dynamic_cast<SDFSerializer_V2*>(inner.get()))
        writer->beginSelectionList(maxSelections);
    else
        inner->macroSelectionsBegin(maxSelections);
}
void SDFDeviceSerializer_V3::macroSelection(int32_t number, const std::string& name, const std::vector<int32_t>& macros) { inner->macroSelection(number, name, macros); }
void SDFDeviceSerializer_V3::macroSelectionsEnd() { inner->macroSelectionsEnd(); }
void SDFDeviceSerializer_V3::eventsBegin(int32_t maxEvents, int32_t category) { inner->eventsBegin(maxEvents, category); }
void SDFDeviceSerializer_V3::eventDefinition(int32_t number, int32_t eventType, int32_t eventNr, int64_t description, int64_t flags, int32_t actionCode, const std::vector<int64_t>& actionParameters) { inner->eventDefinition(number, eventType, eventNr, description, flags, actionCode, actionParameters); }
void SDFDeviceSerializer_V3::eventsEnd() { inner->eventsEnd(); }
void SDFDeviceSerializer_V3::coolingBegin() { inner->coolingBegin(); }
void SDFDeviceSerializer_V3::coolingResponsesBegin(int32_t count) { inner->coolingResponsesBegin(count); }
void SDFDeviceSerializer_V3::coolingResponse(int32_t service, int32_t group, int32_t index, const std::vector<uint8_t>& values) { inner->coolingResponse(service, group, index, values); }
void SDFDeviceSerializer_V3::coolingResponsesEnd() { inner->coolingResponsesEnd(); }
void SDFDeviceSerializer_V3::coolingNodesBegin(int32_t count) { inner->coolingNodesBegin(count); }
void SDFDeviceSerializer_V3::coolingNode(int32_t address, int32_t flags, const std::string& name) { inner->coolingNode(address, flags, name); }
void SDFDeviceSerializer_V3::coolingNodesEnd() { inner->coolingNodesEnd(); }
void SDFDeviceSerializer_V3::coolingEnd() { inner->coolingEnd(); }
void SDFDeviceSerializer_V3::sourceSetupBegin(int32_t device, int32_t maxFreq, int32_t maxCan, int32_t canSpeed) { inner->sourceSetupBegin(device, maxFreq, maxCan, canSpeed); }
void SDFDeviceSerializer_V3::sourceSetupFreqInput(int32_t srcIndex, int32_t inputNr, int32_t scale, int32_t unnamed, int32_t offset, int32_t signalNr) { inner->sourceSetupFreqInput(srcIndex, inputNr, scale, unnamed, offset, signalNr); }
void SDFDeviceSerializer_V3::sourceSetupCanInput(int32_t srcIndex, int32_t msgId, int32_t msgIdLen, int32_t valOffset, int32_t valLen, int32_t scale, int32_t unnamed, int32_t offset, int32_t signalNr) { inner->sourceSetupCanInput(srcIndex, msgId, msgIdLen, valOffset, valLen, scale, unnamed, offset, signalNr); }
void SDFDeviceSerializer_V3::sourceSetupEnd() { inner->sourceSetupEnd(); }
void SDFDeviceSerializer_V3::sdfEnd() { inner->sdfEnd(); }

void SDFDeviceSerializer_V3::sequencesBegin(int32_t) {}
void SDFDeviceSerializer_V3::sequenceBegin(int32_t, int32_t, const std::string&, const std::string&) {}
void SDFDeviceSerializer_V3::sequenceCommand(int32_t, const std::string&, const std::string&) {}
void SDFDeviceSerializer_V3::sequenceEnd() {}
void SDFDeviceSerializer_V3::sequencesEnd() {}
void SDFDeviceSerializer_V3::ldfOriginalBegin() {}
void SDFDeviceSerializer_V3::dbcOriginalBegin() {}
void SDFDeviceSerializer_V3::line(const std::vector<std::string>&) {}
void SDFDeviceSerializer_V3::dbcOriginalEnd() {}
void SDFDeviceSerializer_V3::ldfOriginalEnd() {}
void SDFDeviceSerializer_V3::lenctypesBegin(int32_t) {}
void SDFDeviceSerializer_V3::lenctype(int32_t, const std::string&, int32_t, int32_t) {}
void SDFDeviceSerializer_V3::lencoding(int32_t, const std::string&, std::span<const int32_t>) {}
void SDFDeviceSerializer_V3::lenctypeEnd() {}
void SDFDeviceSerializer_V3::lenctypesEnd() {}
void SDFDeviceSerializer_V3::denctypesBegin(int32_t) {}
void SDFDeviceSerializer_V3::denctype(int32_t, const std::string&, int32_t, const std::string&) {}
void SDFDeviceSerializer_V3::dencoding(int32_t, const std::string&, std::span<const int32_t>) {}
void SDFDeviceSerializer_V3::dencodingFloat(int32_t, const std::string&, double, double, int64_t, int64_t, double, double) {}
void SDFDeviceSerializer_V3::denctypeEnd() {}
void SDFDeviceSerializer_V3::denctypesEnd() {}
void SDFDeviceSerializer_V3::tableRow(uint16_t, uint16_t) {}
void SDFDeviceSerializer_V3::menuBegin(int32_t) {}
void SDFDeviceSerializer_V3::menuMonitoredSignal(const std::string&, int32_t) {}
void SDFDeviceSerializer_V3::menuEditableSignal(const std::string&, int32_t) {}
void SDFDeviceSerializer_V3::menuRunMacro(const std::string&, int32_t) {}
void SDFDeviceSerializer_V3::menuMacroSelectionBegin(const std::string&, int32_t, int32_t) {}
void SDFDeviceSerializer_V3::menuAlias(const std::string&, int32_t) {}
void SDFDeviceSerializer_V3::menuMacroSelectionEnd() {}
void SDFDeviceSerializer_V3::menuSubmenuBegin(const std::string&, int32_t) {}
void SDFDeviceSerializer_V3::menuSubmenuEnd() {}
void SDFDeviceSerializer_V3::menuEnd() {}
void SDFDeviceSerializer_V3::jorqSetupBegin(int32_t, const std::string&, int32_t, const std::string&) {}
void SDFDeviceSerializer_V3::jorqSignalVisibility(int32_t, const std::array<int32_t, 3>&) {}
void SDFDeviceSerializer_V3::jorqSetupEnd() {}
void SDFDeviceSerializer_V3::veskKeyboardBegin(int32_t, const std::string&, int32_t, const std::string&, int32_t, const std::string&, int32_t, const std::string&, int32_t, const std::string&, int32_t) {}
void SDFDeviceSerializer_V3::veskKeyboardButton(int32_t, const std::string&) {}
void SDFDeviceSerializer_V3::veskKeyboardEnd() {}
void SDFDeviceSerializer_V3::setCurrentItem(std::shared_ptr<utils::BaseItem>) {}
void SDFDeviceSerializer_V3::comment(int8_t, const std::string&) {}
void SDFDeviceSerializer_V3::alias(int8_t, const std::string&) {}

bool SDFDeviceSerializer_V3::hasError() { return inner->hasError(); }
void SDFDeviceSerializer_V3::addCrcObserver(std::shared_ptr<utils::crc> observer) { inner->addCrcObserver(std::move(observer)); }
void SDFDeviceSerializer_V3::removeCrcObserver(std::shared_ptr<utils::crc> observer) { inner->removeCrcObserver(std::move(observer)); }
std::shared_ptr<utils::crc> SDFDeviceSerializer_V3::getSectionCrc(uint64_t index) { return inner->getSectionCrc(index); }
void SDFDeviceSerializer_V3::startMessage(const char* name) { inner->startMessage(name); }
void SDFDeviceSerializer_V3::writeInt(int32_t value, const char* name) { inner->writeInt(value, name); }
void SDFDeviceSerializer_V3::writeLong(int32_t value, const char* name) { inner->writeLong(value, name); }
void SDFDeviceSerializer_V3::writeBin(const uint8_t* data, uint32_t length, const char* name) { inner->writeBin(data, length, name); }
void SDFDeviceSerializer_V3::writeByte(int8_t value, const char* name) { inner->writeByte(value, name); }
void SDFDeviceSerializer_V3::writeDouble(double value) { inner->writeDouble(value); }
void SDFDeviceSerializer_V3::writeLLong(int64_t value, const char* name) { inner->writeLLong(value, name); }
void SDFDeviceSerializer_V3::writeShort(int16_t value, const char* name) { inner->writeShort(value, name); }
void SDFDeviceSerializer_V3::writeCString(const char* text, const char* name) { inner->writeCString(text, name); }
void SDFDeviceSerializer_V3::writeString(const std::string& text, const char* name) { inner->writeString(text, name); }
void SDFDeviceSerializer_V3::writeName(const char* name) { inner->writeName(name); }
void SDFDeviceSerializer_V3::endMessage() { inner->endMessage(); }
int32_t SDFDeviceSerializer_V3::check(const char* file, int32_t line, const char* function, const char* text) { return inner->check(file, line, function, text); }
void SDFDeviceSerializer_V3::reportSerializeError(const char* file, int32_t line, const char* function, const char* text) { inner->reportSerializeError(file, line, function, text); }
uint32_t SDFDeviceSerializer_V3::getDeviceType() { return inner->getDeviceType(); }
void SDFDeviceSerializer_V3::saveState() { inner->saveState(); }
void SDFDeviceSerializer_V3::restoreState() { inner->restoreState(); }
uint32_t SDFDeviceSerializer_V3::getMessageLength() { return inner->getMessageLength(); }
void SDFDeviceSerializer_V3::clearError() { inner->clearError(); }
int32_t SDFDeviceSerializer_V3::getLastError() { return inner->getLastError(); }

} // namespace sdf::serialize
