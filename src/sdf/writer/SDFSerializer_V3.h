#pragma once
// The SDF format 3 writer of versions 3.00 to 3.05, base of the version
// chain SDFSerializer_V3_06 … SDFSerializer_V3_21. It writes every section it
// is given, frames the stream with "sdf_begin" … "sdf_end" and keeps the file
// CRC ("crcsdf") over every message before "sdf_end".

#include <memory>

#include "sdf/writer/SDFSerializer_V2.h"

namespace sdf::serialize {

class SDFSerializer_V3 : public SDFSerializer_V2 {
public:
    SDFSerializer_V3(SDFSerializeHandler* sink, uint32_t deviceType);

    // The factory sets the version of the chain class it made.
    void setVersion(uint32_t number) { version = number; }

    void setHeader(uint32_t maxSections, uint32_t flags, const std::string& creator, int32_t version) override;
    void sectionBegin(uint32_t number, const std::string& name, const std::string& description, uint32_t type,
                      uint32_t flags) override;
    void targetConfig(uint32_t code, uint32_t value) override;
    void sectionEnd() override;
    void sdfEnd() override;
    void comment(int8_t flags, const std::string& text) override;
    void alias(int8_t flags, const std::string& text) override;

    void sequencesBegin(int32_t maxSequences) override;
    void sequenceBegin(int32_t sequenceNr, int32_t maxCommands, const std::string& name,
                       const std::string& description) override;
    void sequenceCommand(int32_t commandNr, const std::string& command, const std::string& expectedAnswer) override;
    void sequenceEnd() override;
    void sequencesEnd() override;

    void dbcOriginalBegin() override;
    void line(const std::vector<std::string>& lines) override;
    void dbcOriginalEnd() override;

    // Element callbacks whose format 3 messages differ from format 2.
    void ldfSimpleBegin(const std::string& protocolVersion, const std::string& languageVersion, int32_t speed, const std::string& channelName) override;
    void lsignal(int32_t signalNr, const std::string& name, int32_t size, int32_t flags, int64_t initValue, int32_t encodingNr) override;
    void lframe(int32_t frameNr, const std::string& name, int32_t frameId, int32_t nodeNr, int32_t size, int32_t flags, int32_t linVersion, const SignalMaps& maps) override;
    void lsporadicsEnd() override;
    void lschedule(int32_t scheduleNr, const std::string& name, int32_t entryCount, int32_t continued) override;
    void lscheduleEntry(int32_t kind, int32_t entryNr, std::span<const int32_t> parameters, int32_t delay) override;
    void lenctype(int32_t encodingNr, const std::string& name, int32_t maxEnc, int32_t continued) override;
    void lencoding(int32_t kind, const std::string& text, std::span<const int32_t> values) override;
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
    void eventsBegin(int32_t maxEvents, int32_t category) override;
    void eventDefinition(int32_t number, int32_t eventType, int32_t eventNr, int64_t description, int64_t flags, int32_t actionCode, const std::vector<int64_t>& actionParameters) override;
    void sprotocolsBegin(int32_t maxProtocols, int32_t maxServices) override;
    void sprotocol(const sdf::model::BUSProtocol& protocol) override;
    void sservice(const sdf::model::BUSProtocol& protocol, const sdf::model::BUSProtocolService& service) override;
    void ssmapConstant(int16_t flags, int16_t offset, const std::vector<uint8_t>& bytes, int32_t size) override;
    void ssmapSignal(int16_t flags, const sdf::model::VarRef& signal, int16_t offset, int32_t muxSignalNr, int64_t value) override;
    void ssmapsEnd() override;
    void sservicesEnd() override;
    void emulationSetupBegin(int32_t flags) override;
    void sigfunc(int32_t functionNr, const std::string& name, const std::vector<int64_t>& parameters, int32_t kind, std::shared_ptr<utils::BaseItem> item) override;
    void macroCommand(int32_t position, int32_t code, int32_t flags, std::span<const int64_t> parameters, std::span<const uint8_t> data, const std::string& label, int32_t conditionType, int32_t conditionNr, int64_t conditionDescription, int64_t conditionFlags) override;
    void macroSelectionsBegin(int32_t maxSelections) override;
    void macroSelection(int32_t number, const std::string& name, const std::vector<int32_t>& macros) override;
    void macroSelectionsEnd() override;
    void menuMacroSelectionBegin(const std::string& name, int32_t selectionNr, int32_t maxAlias) override;
    void menuAlias(const std::string& alias, int32_t aliasNr) override;
    void menuMacroSelectionEnd() override;
    void veskKeyboardBegin(int32_t showval1, const std::string& name1, int32_t showval2, const std::string& name2, int32_t showval3, const std::string& name3, int32_t showval4, const std::string& name4, int32_t showval5, const std::string& name5, int32_t maxButton) override;

protected:
    // The parts of a "cmd" message: "cmd_nr" and "cmdid" (3.14 adds "flags"),
    // the label, the condition.
    virtual void macroCommandHeader(int32_t position, int32_t code, int32_t flags);
    virtual void label(const std::string& text);
    virtual void eventParameters(int32_t type, int32_t number, int64_t description, int64_t flags);
    // One "cmd" message, its operands written by operands(); the version
    // classes' macroCommand call it for the codes whose layout they own.
    template <typename Operands>
    void writeCmd(int32_t position, int32_t code, int32_t flags, const std::string& text, int32_t conditionType,
                  int32_t conditionNr, int64_t conditionDescription, int64_t conditionFlags, Operands&& operands);

    // "sdf_begin" with the given version text, after registering a new file CRC.
    void writeHeader(const char* versionText, uint32_t maxSections, uint32_t flags, const std::string& creator);
    // "com" or "alias".
    void writeAttribute(const char* messageName, const char* container, int8_t flags, const std::string& text);
    // "dbc_simple_begin" and "dheader"; dataSpeed adds "dspeed" (3.13 on).
    void writeDbcHeader(const std::string& name, uint64_t speed, uint64_t dataPhaseSpeed, int8_t flags,
                        int32_t btrSjw, int32_t btrBrp, int32_t btrSam, int32_t btrTseg1, int32_t btrTseg2,
                        bool dataSpeed);
    // "dsignal"; wideMuxValue writes an "mval" outside 32 bits as LLONG (3.07 on).
    void writeDbcSignal(int32_t signalNr, const std::string& name, int16_t length, int64_t initValue,
                        int32_t encodingNr, int16_t flags, int32_t muxReference, int64_t muxValue,
                        const std::vector<int32_t>& nodes, bool wideMuxValue);

    std::shared_ptr<utils::crc> fileCrc;
};

} // namespace sdf::serialize
