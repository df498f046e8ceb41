#pragma once
// The vocabulary of the SDF format: one operation per element kind. The
// readers call it on the model creator, the model traversal calls it on the
// writers, so a stream written by a writer reads back into the same calls.
//
// Calling order: setHeader first, sdfEnd last; each section framed by
// sectionBegin/sectionEnd; a list is a Begin that announces its counts, one
// element call per element, then its End; comment and alias may follow any
// element, container End or sectionEnd and attach to the current item.
// The bus protocol group has no list end: ssmapsEnd follows each service's
// mappings and sservicesEnd each protocol's services.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace utils {
class BaseItem;
}

namespace sdf::model {
class AbstractSection;
class BUSProtocol;
class BUSProtocolService;
class SDFBaseItem;
class VarRef;
} // namespace sdf::model

namespace sdf::serialize {

class SDFCallbackHandlerInterface {
public:
    // (file name, line, function name, message, error mark). A reader installs
    // one so that a handler can report through it at the reader's position;
    // the error mark sets the reader's error flag, which fails the load.
    using ErrorReporter =
        std::function<void(const std::string& file, int line, const std::string& function,
                           const std::string& message, bool error)>;
    // (signal number, bit position) pairs of a frame's signal maps.
    using SignalMaps = std::vector<std::pair<int32_t, int32_t>>;
    // The frame numbers of a sporadic or event frame, -1 after the last one.
    using FrameList = std::array<int32_t, 64>;

    SDFCallbackHandlerInterface();
    virtual ~SDFCallbackHandlerInterface();

    SDFCallbackHandlerInterface(const SDFCallbackHandlerInterface&) = delete;
    SDFCallbackHandlerInterface& operator=(const SDFCallbackHandlerInterface&) = delete;

    // File frame. version: major * 100 + minor of a file being read, 0 from
    // the traversal.
    virtual void setHeader(uint32_t maxSections, uint32_t flags, const std::string& creator,
                           int32_t version) = 0;
    // The file's flags word as a format 2 file carries it; writers ignore it.
    virtual void setFileFlags(uint32_t flags) = 0;
    // type: an sdf::SectionType (0 LIN, 1 CAN, 99 device).
    virtual void sectionBegin(uint32_t number, const std::string& name, const std::string& description,
                              uint32_t type, uint32_t flags) = 0;
    // One option of a device section's target configuration.
    virtual void targetConfig(uint32_t code, uint32_t value) = 0;

    // Sequences (device section).
    virtual void sequencesBegin(int32_t maxSequences) = 0;
    virtual void sequenceBegin(int32_t sequenceNr, int32_t maxCommands, const std::string& name,
                               const std::string& description) = 0;
    virtual void sequenceCommand(int32_t commandNr, const std::string& command,
                                 const std::string& expectedAnswer) = 0;
    virtual void sequenceEnd() = 0;
    virtual void sequencesEnd() = 0;

    // Embedded LDF and DBC text: all lines of one block in one line call.
    virtual void ldfOriginalBegin() = 0;
    virtual void dbcOriginalBegin() = 0;
    virtual void line(const std::vector<std::string>& lines) = 0;
    virtual void dbcOriginalEnd() = 0;
    virtual void ldfOriginalEnd() = 0;

    // Simplified LIN description.
    virtual void ldfSimpleBegin(const std::string& protocolVersion, const std::string& languageVersion,
                                int32_t speed, const std::string& channelName) = 0;
    virtual void lnodesBegin(int32_t maxNode) = 0;
    virtual void lnodeSlave(int32_t nodeNr, const std::string& name, int32_t nad) = 0;
    virtual void lnodeMaster(int32_t nodeNr, const std::string& name, int32_t timeBase,
                             int32_t jitter) = 0;
    virtual void lnodesEnd() = 0;
    virtual void lsignalsBegin(int32_t maxSignal, int32_t virtualSignals) = 0;
    virtual void lsignal(int32_t signalNr, const std::string& name, int32_t size, int32_t flags,
                         int64_t initValue, int32_t encodingNr) = 0;
    virtual void lsignalsEnd() = 0;
    virtual void lframesBegin(int32_t maxFrame, int32_t maxSignalMaps) = 0;
    virtual void lframe(int32_t frameNr, const std::string& name, int32_t frameId, int32_t nodeNr,
                        int32_t size, int32_t flags, int32_t linVersion, const SignalMaps& maps) = 0;
    virtual void lframesEnd() = 0;
    virtual void lsporadicsBegin(int32_t maxSporadic, int32_t maxFrameMaps) = 0;
    virtual void lsporadic(int32_t number, const std::string& name, const FrameList& frames) = 0;
    virtual void lsporadicsEnd() = 0;
    virtual void leventsBegin(int32_t maxEvent, int32_t maxFrameMaps) = 0;
    virtual void levent(int32_t number, const std::string& name, int32_t collisionTableNr, int32_t frameId,
                        const FrameList& frames) = 0;
    virtual void leventsEnd() = 0;
    virtual void lschedulesBegin(int32_t maxSchedule, int32_t maxScheduleEntries) = 0;
    // continued: 1 when a writer continues the same schedule in a further
    // message, 0 from the readers.
    virtual void lschedule(int32_t scheduleNr, const std::string& name, int32_t entryCount,
                           int32_t continued) = 0;
    // kind 0 to 10; at most 8 parameters.
    virtual void lscheduleEntry(int32_t kind, int32_t entryNr, std::span<const int32_t> parameters,
                                int32_t delay) = 0;
    virtual void lscheduleEnd() = 0;
    virtual void lschedulesEnd() = 0;
    virtual void lenctypesBegin(int32_t maxType) = 0;
    virtual void lenctype(int32_t encodingNr, const std::string& name, int32_t maxEnc, int32_t continued) = 0;
    // kind: an sdf::serialize::EEncoding.
    virtual void lencoding(int32_t kind, const std::string& text, std::span<const int32_t> values) = 0;
    virtual void lenctypeEnd() = 0;
    virtual void lenctypesEnd() = 0;
    virtual void ldfSimpleEnd() = 0;

    // Simplified DBC description; -1 for an absent bit-timing value.
    virtual void dbcSimpleBegin(const std::string& name, uint64_t speed, uint64_t dataPhaseSpeed,
                                int8_t flags, int32_t btrSjw, int32_t btrBrp, int32_t btrSam,
                                int32_t btrTseg1, int32_t btrTseg2) = 0;
    virtual void dnodesBegin(int32_t maxNode) = 0;
    virtual void dnode(int32_t nodeNr, const std::string& name) = 0;
    virtual void dnodesEnd() = 0;
    virtual void dsignalsBegin(int32_t maxSignal, int32_t virtualSignals) = 0;
    virtual void dsignal(int32_t signalNr, const std::string& name, int16_t length, int64_t initValue,
                         int32_t encodingNr, int16_t flags, int32_t muxReference, int64_t muxValue,
                         const std::vector<int32_t>& nodes) = 0;
    virtual void dsignalsEnd() = 0;
    virtual void dframesBegin(int32_t maxFrame, int32_t maxSignalMaps) = 0;
    virtual void dframe(int32_t frameNr, const std::string& name, int32_t frameId, int32_t nodeNr,
                        int32_t payloadLength, int32_t cycleTime, int32_t timeout, int32_t flags,
                        const SignalMaps& maps) = 0;
    virtual void dframesEnd() = 0;
    virtual void dschedulesBegin(int32_t maxSchedule) = 0;
    virtual void dschedule(int32_t number, const std::string& name, int32_t type,
                           const std::vector<int32_t>& frames) = 0;
    virtual void dschedulesEnd() = 0;
    virtual void denctypesBegin(int32_t maxType) = 0;
    virtual void denctype(int32_t encodingNr, const std::string& name, int32_t maxEnc,
                          const std::string& comment) = 0;
    // kind 0 logical, 1 physical, 3 bcd, 4 ascii.
    virtual void dencoding(int32_t kind, const std::string& text, std::span<const int32_t> values) = 0;
    // kind 2.
    virtual void dencodingFloat(int32_t kind, const std::string& text, double scale, double offset,
                                int64_t rawMinimum, int64_t rawMaximum, double minimum, double maximum) = 0;
    virtual void denctypeEnd() = 0;
    virtual void denctypesEnd() = 0;
    virtual void dbcSimpleEnd() = 0;

    // Bus protocols: sprotocolsBegin once; per protocol sprotocol, then per
    // service sservice, its mappings and ssmapsEnd, then sservicesEnd.
    virtual void sprotocolsBegin(int32_t maxProtocols, int32_t maxServices) = 0;
    virtual void sprotocol(const sdf::model::BUSProtocol& protocol) = 0;
    virtual void sservice(const sdf::model::BUSProtocol& protocol,
                          const sdf::model::BUSProtocolService& service) = 0;
    virtual void ssmapConstant(int16_t flags, int16_t offset, const std::vector<uint8_t>& bytes,
                               int32_t size) = 0;
    // muxSignalNr and value: -1 for none.
    virtual void ssmapSignal(int16_t flags, const sdf::model::VarRef& signal, int16_t offset,
                             int32_t muxSignalNr, int64_t value) = 0;
    virtual void ssmapsEnd() = 0;
    virtual void sservicesEnd() = 0;

    // Emulation setup and signal functions. sigfunc's kind is the trigger kind
    // from the readers (0 definition, 1 frame trigger, 2 time trigger) and the
    // pass number 0, 1, 2 from the traversal; item is empty from the readers,
    // the section from the traversal.
    virtual void emulationSetupBegin(int32_t flags) = 0;
    virtual void emulateNode(int32_t nodeNr) = 0;
    virtual void monitorNode(int32_t nodeNr) = 0;
    virtual void sigfuncsBegin(int32_t definitions, int32_t frameTriggers, int32_t timeTriggers) = 0;
    virtual void sigfunc(int32_t functionNr, const std::string& name, const std::vector<int64_t>& parameters,
                         int32_t kind, std::shared_ptr<utils::BaseItem> item) = 0;
    virtual void sigfuncsEnd() = 0;
    virtual void emulationSetupEnd() = 0;

    // Tables.
    virtual void tablesBegin(int32_t count) = 0;
    virtual void tableDef(const std::string& name, uint16_t rowCount, uint16_t columnCount,
                          const std::vector<uint16_t>& columnDescriptors) = 0;
    virtual void tableColumn(uint16_t tableNr, uint16_t columnNr, uint16_t reserved,
                             const std::string& name) = 0;
    virtual void tableRow(uint16_t tableNr, uint16_t rowNr) = 0;
    virtual void tableValue(uint16_t tableNr, uint16_t rowNr, uint16_t columnNr, int64_t value) = 0;
    virtual void tableValueBin(uint16_t tableNr, uint16_t rowNr, uint16_t columnNr,
                               const std::string& bytes) = 0;
    virtual void tablesEnd() = 0;

    // Macros.
    virtual void macrosBegin(int32_t maxMacros, int32_t autostart) = 0;
    virtual void macroBegin(int32_t macroNr, const std::string& name, int32_t maxCommand) = 0;
    virtual void macroCommand(int32_t position, int32_t code, int32_t flags, std::span<const int64_t> parameters,
                              std::span<const uint8_t> data, const std::string& label, int32_t conditionType,
                              int32_t conditionNr, int64_t conditionDescription, int64_t conditionFlags) = 0;
    virtual void macroEnd() = 0;
    virtual void macrosEnd() = 0;

    // Macro selections.
    virtual void macroSelectionsBegin(int32_t maxSelections) = 0;
    virtual void macroSelection(int32_t number, const std::string& name, const std::vector<int32_t>& macros) = 0;
    virtual void macroSelectionsEnd() = 0;

    // Events.
    virtual void eventsBegin(int32_t maxEvents, int32_t category) = 0;
    virtual void eventDefinition(int32_t number, int32_t eventType, int32_t eventNr, int64_t description,
                                 int64_t flags, int32_t actionCode, const std::vector<int64_t>& actionParameters) = 0;
    virtual void eventsEnd() = 0;

    // Menu.
    virtual void menuBegin(int32_t maxEntry) = 0;
    virtual void menuMonitoredSignal(const std::string& name, int32_t signalNr) = 0;
    virtual void menuEditableSignal(const std::string& name, int32_t signalNr) = 0;
    virtual void menuRunMacro(const std::string& name, int32_t macroNr) = 0;
    virtual void menuMacroSelectionBegin(const std::string& name, int32_t selectionNr, int32_t maxAlias) = 0;
    virtual void menuAlias(const std::string& alias, int32_t aliasNr) = 0;
    virtual void menuMacroSelectionEnd() = 0;
    virtual void menuSubmenuBegin(const std::string& name, int32_t maxEntry) = 0;
    virtual void menuSubmenuEnd() = 0;
    virtual void menuEnd() = 0;

    // JORQ setup.
    virtual void jorqSetupBegin(int32_t maxMappings, const std::string& name, int32_t version,
                                const std::string& comment) = 0;
    virtual void jorqSignalVisibility(int32_t signalNr, const std::array<int32_t, 3>& visibility) = 0;
    virtual void jorqSetupEnd() = 0;

    // Vesk logger and keyboard.
    virtual void veskLoggerBegin(int32_t filterType, int32_t destination, int32_t maxId) = 0;
    virtual void veskLoggerSignal(int32_t signalNr) = 0;
    virtual void veskLoggerEnd() = 0;
    virtual void veskKeyboardBegin(int32_t showval1, const std::string& name1, int32_t showval2,
                                   const std::string& name2, int32_t showval3, const std::string& name3,
                                   int32_t showval4, const std::string& name4, int32_t showval5,
                                   const std::string& name5, int32_t maxButton) = 0;
    virtual void veskKeyboardButton(int32_t id, const std::string& text) = 0;
    virtual void veskKeyboardEnd() = 0;

    // Cooling.
    virtual void coolingBegin() = 0;
    virtual void coolingResponsesBegin(int32_t count) = 0;
    virtual void coolingResponse(int32_t service, int32_t group, int32_t index,
                                 const std::vector<uint8_t>& values) = 0;
    virtual void coolingResponsesEnd() = 0;
    virtual void coolingNodesBegin(int32_t count) = 0;
    virtual void coolingNode(int32_t address, int32_t flags, const std::string& name) = 0;
    virtual void coolingNodesEnd() = 0;
    virtual void coolingEnd() = 0;

    // Source setup.
    virtual void sourceSetupBegin(int32_t device, int32_t maxFreq, int32_t maxCan, int32_t canSpeed) = 0;
    // unnamed: the value that follows scale in the stream.
    virtual void sourceSetupFreqInput(int32_t srcIndex, int32_t inputNr, int32_t scale, int32_t unnamed,
                                      int32_t offset, int32_t signalNr) = 0;
    virtual void sourceSetupCanInput(int32_t srcIndex, int32_t msgId, int32_t msgIdLen, int32_t valOffset,
                                     int32_t valLen, int32_t scale, int32_t unnamed, int32_t offset,
                                     int32_t signalNr) = 0;
    virtual void sourceSetupEnd() = 0;

    virtual void sectionEnd() = 0;
    virtual void sdfEnd() = 0;

    // The item that following comment and alias calls attach to. Writers keep
    // none: their getCurrentItem is always empty.
    virtual void setCurrentItem(std::shared_ptr<utils::BaseItem> item) = 0;
    virtual std::shared_ptr<sdf::model::SDFBaseItem> getCurrentItem() = 0;
    // flags: the comment's kind (the SDFComment flag).
    virtual void comment(int8_t flags, const std::string& text) = 0;
    virtual void alias(int8_t flags, const std::string& text) = 0;

    // Store and answer currentSection; a handler may answer its own section.
    virtual void setCurrentSection(std::shared_ptr<sdf::model::AbstractSection> section);
    virtual std::shared_ptr<sdf::model::AbstractSection> getCurrentSection();

    std::shared_ptr<sdf::model::AbstractSection> currentSection;
    ErrorReporter errorReporter;
};

} // namespace sdf::serialize
