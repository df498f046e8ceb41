#pragma once
// The SDF format 2 writer ("SDF" version "2.13"): one LIN section per stream,
// the one whose number is sectionIndex, or the first LIN section met when it
// is all ones. Its element callbacks write only while that section is active.
// Format 2 has no section end, file end, CRC, comments or target
// configuration; sequences are collected and written at the end of the
// section.

#include <cstdint>
#include <map>
#include <stack>
#include <string>
#include <unordered_set>
#include <vector>

#include "sdf/writer/SDFSerializer.h"

namespace sdf::serialize {

class SDFSerializer_V2 : public SDFSerializer {
public:
    static constexpr uint32_t kFirstLINSection = 0xFFFFFFFFu;

    SDFSerializer_V2(SDFSerializeHandler* sink, uint32_t deviceType, uint32_t sectionIndex);

    // Frame.
    void setHeader(uint32_t maxSections, uint32_t flags, const std::string& creator, int32_t version) override;
    void setFileFlags(uint32_t flags) override;
    void sectionBegin(uint32_t number, const std::string& name, const std::string& description, uint32_t type,
                      uint32_t flags) override;
    void targetConfig(uint32_t code, uint32_t value) override;
    void sectionEnd() override;
    void sdfEnd() override;
    void comment(int8_t flags, const std::string& text) override;
    void alias(int8_t flags, const std::string& text) override;

    // Sequences: collected, written at the end of the active section.
    void sequencesBegin(int32_t maxSequences) override;
    void sequenceBegin(int32_t sequenceNr, int32_t maxCommands, const std::string& name,
                       const std::string& description) override;
    void sequenceCommand(int32_t commandNr, const std::string& command, const std::string& expectedAnswer) override;
    void sequenceEnd() override;
    void sequencesEnd() override;

    // Embedded LDF text (format 2 has no DBC text).
    void ldfOriginalBegin() override;
    void dbcOriginalBegin() override;
    void line(const std::vector<std::string>& lines) override;
    void dbcOriginalEnd() override;
    void ldfOriginalEnd() override;

    // Simplified LIN description.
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
    // Simplified DBC description.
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
    // Bus protocols.
    void sprotocolsBegin(int32_t maxProtocols, int32_t maxServices) override;
    void sprotocol(const sdf::model::BUSProtocol& protocol) override;
    void sservice(const sdf::model::BUSProtocol& protocol, const sdf::model::BUSProtocolService& service) override;
    void ssmapConstant(int16_t flags, int16_t offset, const std::vector<uint8_t>& bytes, int32_t size) override;
    void ssmapSignal(int16_t flags, const sdf::model::VarRef& signal, int16_t offset, int32_t muxSignalNr, int64_t value) override;
    void ssmapsEnd() override;
    void sservicesEnd() override;
    // Emulation setup and signal functions.
    void emulationSetupBegin(int32_t flags) override;
    void emulateNode(int32_t nodeNr) override;
    void monitorNode(int32_t nodeNr) override;
    void sigfuncsBegin(int32_t definitions, int32_t frameTriggers, int32_t timeTriggers) override;
    void sigfunc(int32_t functionNr, const std::string& name, const std::vector<int64_t>& parameters, int32_t kind, std::shared_ptr<utils::BaseItem> item) override;
    void sigfuncsEnd() override;
    void emulationSetupEnd() override;
    // Tables.
    void tablesBegin(int32_t count) override;
    void tableDef(const std::string& name, uint16_t rowCount, uint16_t columnCount, const std::vector<uint16_t>& columnDescriptors) override;
    void tableColumn(uint16_t tableNr, uint16_t columnNr, uint16_t reserved, const std::string& name) override;
    void tableRow(uint16_t tableNr, uint16_t rowNr) override;
    void tableValue(uint16_t tableNr, uint16_t rowNr, uint16_t columnNr, int64_t value) override;
    void tableValueBin(uint16_t tableNr, uint16_t rowNr, uint16_t columnNr, const std::string& bytes) override;
    void tablesEnd() override;
    // Macros.
    void macrosBegin(int32_t maxMacros, int32_t autostart) override;
    void macroBegin(int32_t macroNr, const std::string& name, int32_t maxCommand) override;
    void macroCommand(int32_t position, int32_t code, int32_t flags, std::span<const int64_t> parameters, std::span<const uint8_t> data, const std::string& label, int32_t conditionType, int32_t conditionNr, int64_t conditionDescription, int64_t conditionFlags) override;
    void macroEnd() override;
    void macrosEnd() override;
    // Macro selections.
    void macroSelectionsBegin(int32_t maxSelections) override;
    void macroSelection(int32_t number, const std::string& name, const std::vector<int32_t>& macros) override;
    void macroSelectionsEnd() override;
    // Events.
    void eventsBegin(int32_t maxEvents, int32_t category) override;
    void eventDefinition(int32_t number, int32_t eventType, int32_t eventNr, int64_t description, int64_t flags, int32_t actionCode, const std::vector<int64_t>& actionParameters) override;
    void eventsEnd() override;
    // Menu.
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
    // JORQ setup.
    void jorqSetupBegin(int32_t maxMappings, const std::string& name, int32_t version, const std::string& comment) override;
    void jorqSignalVisibility(int32_t signalNr, const std::array<int32_t, 3>& visibility) override;
    void jorqSetupEnd() override;
    // Vesk logger.
    void veskLoggerBegin(int32_t filterType, int32_t destination, int32_t maxId) override;
    void veskLoggerSignal(int32_t signalNr) override;
    void veskLoggerEnd() override;
    // Vesk keyboard.
    void veskKeyboardBegin(int32_t showval1, const std::string& name1, int32_t showval2, const std::string& name2, int32_t showval3, const std::string& name3, int32_t showval4, const std::string& name4, int32_t showval5, const std::string& name5, int32_t maxButton) override;
    void veskKeyboardButton(int32_t id, const std::string& text) override;
    void veskKeyboardEnd() override;
    // Cooling.
    void coolingBegin() override;
    void coolingResponsesBegin(int32_t count) override;
    void coolingResponse(int32_t service, int32_t group, int32_t index, const std::vector<uint8_t>& values) override;
    void coolingResponsesEnd() override;
    void coolingNodesBegin(int32_t count) override;
    void coolingNode(int32_t address, int32_t flags, const std::string& name) override;
    void coolingNodesEnd() override;
    void coolingEnd() override;
    // Source setup.
    void sourceSetupBegin(int32_t device, int32_t maxFreq, int32_t maxCan, int32_t canSpeed) override;
    void sourceSetupFreqInput(int32_t srcIndex, int32_t inputNr, int32_t scale, int32_t unnamed, int32_t offset, int32_t signalNr) override;
    void sourceSetupCanInput(int32_t srcIndex, int32_t msgId, int32_t msgIdLen, int32_t valOffset, int32_t valLen, int32_t scale, int32_t unnamed, int32_t offset, int32_t signalNr) override;
    void sourceSetupEnd() override;

    // Writes text into the open "line" message; a text that does not fit is
    // split in halves, each piece but the last ending with a backslash and
    // continuing in a new "line" message. A piece that cannot shrink any more
    // (two bytes or fewer) and still does not fit is a writer error.
    virtual void writeLine(const std::string& text);

    // "macro_sel_begin" with "max_sel"; sets remaining to count and pre-sizes
    // usedNames without clearing it. Nothing for a count below 1.
    void beginSelectionList(int32_t count);

    // The handheld logger's messages. Packed, as files hold them: one
    // "signals" message stays open and takes ids while it is below 512
    // bytes. Unpacked, as a format 3 device takes them: one "signals"
    // message per id.
    void writeLoggerBegin(int32_t filterType, int32_t destination, int32_t maxId, bool packed);
    void writeLoggerSignal(int32_t signalNr, bool packed);
    void writeLoggerEnd();

protected:
    // The format 2 form of one macro command: "delay", "event", "jump", or
    // "lin" wrapping the device command message; nothing for other codes.
    virtual void writeCommandV2(int32_t code, std::span<const int64_t> parameters);

    struct CollectedSequence {
        struct Command {
            std::string command;
            std::string expect;
        };
        std::string name;
        std::string description;
        std::vector<Command> commands;
    };
    struct ListHeader {
        uint32_t number = 0xFFFFFFFFu;
        std::string name;
        uint32_t count = 0xFFFFFFFFu;
    };

    // The sequence messages, format 3 layout; limits only where asked for.
    void writeSequenceBegin(int32_t sequenceNr, int32_t maxCommands, const std::string& name,
                            const std::string& description, bool limits);
    void writeSequenceCommand(int32_t commandNr, const std::string& command, const std::string& expect,
                              bool limits);
    // A message with a name and no elements.
    void writeEmptyMessage(const char* name);
    // The section choice of format 2 (LIN sections only, one per stream).
    bool chooseSection(uint32_t number, uint32_t type);
    // A menu entry's number of -1: its signal, macro or selection is gone,
    // which fails the writer naming the entry (item as in the limit texts).
    bool linksNothing(int32_t number, const char* item, const std::string& name);
    // The count check of every menu entry.
    bool takeMenuEntry();
    // The checks of a count of elements still announced: allWritten is
    // false, reporting missing, while it is not 0; hasRoom is false,
    // reporting tooMany, once it is 0.
    bool allWritten(uint32_t count, const char* missing);
    bool hasRoom(uint32_t count, const char* tooMany);
    // "showval<key>" and "name" of one keyboard key; false when the name
    // is over its limit (reported).
    bool writeKey(int key, int32_t signalNr, const std::string& name);

    // The list checks the bus description writers share: a list head empties
    // usedNames and sizes it for twice its count; an element is refused with
    // tooMany once the announced count is used up; a name already in
    // usedNames is a warning (prefix, then the name) and written all the
    // same; a list end with elements missing reports missing.
    void clearNames(int32_t count);
    bool takeElement(const char* tooMany);
    void noteName(const std::string& name, const char* prefix);
    void checkListEnd(const char* missing);
    // A list head: message with the count and, when secondName is given, a
    // second value; remaining takes the count.
    void writeListHead(const char* message, const char* countName, int32_t count, const char* secondName = nullptr,
                       int32_t second = 0);
    // "count" and the next pairs of maps that fit by the (500 - length) / 8
    // rule, then the message's end; answers the position after them. A pair
    // that fits no message fails the writer, naming the frame.
    size_t writeCountedPairs(const SignalMaps& maps, size_t next, const std::string& frameName);
    // n, the elements of unit bytes that go into the open message besides its
    // length so far, at most left: (limit - length) / unit.
    uint32_t countThatFits(uint32_t limit, uint32_t unit, size_t left);
    // An encoding's group: kind keyword, values, text (kinds 0 and 1 always,
    // the others only when not empty). With checked each write is checked;
    // without, a failed write only leaves getLastError set. False when the
    // text is over 256 bytes (reported with field) or the kind is refused.
    bool writeEncodingGroup(int32_t kind, const std::string& text, std::span<const int32_t> values,
                            const char* field, bool checked);

    std::unordered_set<std::string> usedNames;
    uint32_t sectionIndex;
    bool active = false;
    bool done = false;
    uint32_t remaining = 0;
    uint32_t subRemaining = 0;
    uint32_t timeFunctionsRemaining = 0;
    // The protocol names of the current section, and the request name of the
    // service whose mappings are being written.
    std::unordered_set<std::string> protocolNames;
    std::string openService;
    std::stack<uint32_t> menuStack;
    std::map<int32_t, std::vector<int32_t>> rememberedSelections;
    std::map<int32_t, int32_t> expandedSelections;
    std::map<uint32_t, std::string> menuAliases;
    bool loggerSignalsOpen = false; // the packed logger's "signals" message
    ListHeader scheduleHeader;
    uint32_t scheduleEntryNr = 0; // entries of the open schedule table so far
    ListHeader encodingTypeHeader;
    uint32_t headerFlags = 0;
    std::vector<CollectedSequence> collectedSequences;
    CollectedSequence openSequence;
};

} // namespace sdf::serialize
