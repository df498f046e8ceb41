#pragma once
// Builds the SDF object model from the callbacks of the SDF readers (and of
// the LDF and DBC conversions): the file, its sections and their contents.
// A LIN or CAN section's end runs the link steps that turn the numbers the
// callbacks stored into links between items. Comments attach to the item
// made current last.
//
// The callbacks of the item families live in one source file each
// (SDFModelCreator_<family>.cpp); this class's own file holds the core.

#include "sdf/model/PostProcessSection.h"
#include "sdf/reader/SDFCallbackHandlerInterface.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ldf {
class LINDescriptionFile;
class ParseReports;
}

namespace utils {
class BaseItem;
}

namespace sdf::model {
class AbstractEncodingType;
class AbstractNode;
class AbstractSignal;
class AbstractSimplified;
class MacroCommand;
class SectionLookupScope;
class CANSection;
class DeviceSection;
class LINSchedule;
class LINSection;
class Macro;
class Table;
class SDFFile;
class Sequence;
class SourceSetup;
class TovrinUIMacroSelection;
class TovrinUISubmenuEntry;
} // namespace sdf::model

namespace sdf::serialize {

class SDFModelCreator : public SDFCallbackHandlerInterface {
public:
    // One record per created bus protocol service: the numbers the file gave
    // it and the objects made of it.
    struct ServiceEntry {
        uint32_t protocolNumber;
        uint32_t serviceNumber;
        std::shared_ptr<sdf::model::BUSProtocol> protocol;
        std::shared_ptr<sdf::model::BUSProtocolService> service;
    };

    // Progress of a conversion: (total, current, text).
    using ConversionProgress = std::function<void(int32_t, int32_t, const std::string&)>;

    SDFModelCreator();
    // SDFModelCreator_FromLDF.cpp: the model of a parsed LIN description
    // (version 2.00, an empty device section and a LIN section). The progress
    // function is neither called nor kept. Every item the model leaves out or
    // changes, and the cause of a failure, is reported with its line: added
    // to `reports` when given, else to the error stream at the end. After a
    // failure getFile() is empty and getConversionError() tells why.
    SDFModelCreator(const ldf::LINDescriptionFile& ldf, const ConversionProgress& progress,
                    ldf::ParseReports* reports = nullptr);
    // SDFModelCreator_FromDBC.cpp: the model of a DBC model held under `root`
    // (version 3.00, an empty device section and a CAN section). The progress
    // function is called during the conversion and kept for the section's
    // post-processing.
    SDFModelCreator(const std::shared_ptr<utils::BaseItem>& root, const ConversionProgress& progress);
    ~SDFModelCreator() override;

    // Why the last conversion gave no model; empty after a success.
    const std::string& getConversionError() const { return conversionError_; }

    // The model built so far; empty before setHeader.
    std::shared_ptr<sdf::model::SDFFile> getFile() const { return file_; }
    // Every service created in this load, in creation order.
    const std::vector<ServiceEntry>& getServiceEntries() const { return serviceEntries_; }

    // Turns a command that cannot work into a red print of the command's text
    // and the reason; label and condition stay.
    static void replaceByErrorPrint(const std::shared_ptr<sdf::model::MacroCommand>& command,
                                    const std::string& commandText, const std::string& reason);

    // File, sections, device section, embedded text, current item and comments.
    void setHeader(uint32_t maxSections, uint32_t flags, const std::string& creator, int32_t version) override;
    void setFileFlags(uint32_t flags) override;
    void sectionBegin(uint32_t number, const std::string& name, const std::string& description, uint32_t type,
                      uint32_t flags) override;
    void targetConfig(uint32_t code, uint32_t value) override;
    void sequenceBegin(int32_t sequenceNr, int32_t maxCommands, const std::string& name,
                       const std::string& description) override;
    void sequenceCommand(int32_t commandNr, const std::string& command,
                         const std::string& expectedAnswer) override;
    void sequenceEnd() override;
    void line(const std::vector<std::string>& lines) override;
    void sectionEnd() override;
    void setCurrentItem(std::shared_ptr<utils::BaseItem> item) override;
    std::shared_ptr<sdf::model::SDFBaseItem> getCurrentItem() override;
    void comment(int8_t flags, const std::string& text) override;

    // Callbacks that do nothing: the counts of list heads are not compared
    // with what follows, and the model keeps no alias.
    void sequencesBegin(int32_t) override {}
    void sequencesEnd() override {}
    void ldfOriginalBegin() override {}
    void dbcOriginalBegin() override {}
    void dbcOriginalEnd() override {}
    void ldfOriginalEnd() override {}
    void lnodesBegin(int32_t) override {}
    void lnodesEnd() override {}
    void lframesBegin(int32_t, int32_t) override {}
    void lframesEnd() override {}
    void lsporadicsBegin(int32_t, int32_t) override {}
    void lsporadicsEnd() override {}
    void leventsBegin(int32_t, int32_t) override {}
    void leventsEnd() override {}
    void lschedulesBegin(int32_t, int32_t) override {}
    void lschedulesEnd() override {}
    void lenctypesBegin(int32_t) override {}
    void lenctypesEnd() override {}
    void ldfSimpleEnd() override {}
    void dnodesBegin(int32_t) override {}
    void dnodesEnd() override {}
    void dframesBegin(int32_t, int32_t) override {}
    void dframesEnd() override {}
    void dschedulesBegin(int32_t) override {}
    void dschedulesEnd() override {}
    void denctypesBegin(int32_t) override {}
    void denctypesEnd() override {}
    void dbcSimpleEnd() override {}
    void ssmapsEnd() override {}
    void sigfuncsBegin(int32_t, int32_t, int32_t) override {}
    void sigfuncsEnd() override {}
    void emulationSetupEnd() override {}
    void tablesBegin(int32_t) override {}
    void tablesEnd() override {}
    void macrosEnd() override {}
    void macroSelectionsBegin(int32_t) override {}
    void macroSelectionsEnd() override {}
    void eventsEnd() override {}
    void menuEnd() override {}
    void jorqSetupEnd() override {}
    void veskLoggerEnd() override {}
    void veskKeyboardEnd() override {}
    void coolingBegin() override {}
    void coolingResponsesBegin(int32_t) override {}
    void coolingResponsesEnd() override {}
    void coolingNodesBegin(int32_t) override {}
    void coolingNodesEnd() override {}
    void coolingEnd() override {}
    void sdfEnd() override {}
    void alias(int8_t, const std::string&) override {}

    // SDFModelCreator_LIN.cpp: the simplified LIN description.
    void ldfSimpleBegin(const std::string& protocolVersion, const std::string& languageVersion, int32_t speed,
                        const std::string& channelName) override;
    void lnodeSlave(int32_t nodeNr, const std::string& name, int32_t nad) override;
    void lnodeMaster(int32_t nodeNr, const std::string& name, int32_t timeBase, int32_t jitter) override;
    void lsignalsBegin(int32_t maxSignal, int32_t virtualSignals) override;
    void lsignal(int32_t signalNr, const std::string& name, int32_t size, int32_t flags, int64_t initValue,
                 int32_t encodingNr) override;
    void lsignalsEnd() override;
    void lframe(int32_t frameNr, const std::string& name, int32_t frameId, int32_t nodeNr, int32_t size,
                int32_t flags, int32_t linVersion, const SignalMaps& maps) override;
    void lsporadic(int32_t number, const std::string& name, const FrameList& frames) override;
    void levent(int32_t number, const std::string& name, int32_t collisionTableNr, int32_t frameId,
                const FrameList& frames) override;
    void lschedule(int32_t scheduleNr, const std::string& name, int32_t entryCount, int32_t continued) override;
    void lscheduleEntry(int32_t kind, int32_t entryNr, std::span<const int32_t> parameters,
                        int32_t delay) override;
    void lscheduleEnd() override;
    void lenctype(int32_t encodingNr, const std::string& name, int32_t maxEnc, int32_t continued) override;
    void lencoding(int32_t kind, const std::string& text, std::span<const int32_t> values) override;
    void lenctypeEnd() override;

    // SDFModelCreator_Emulation.cpp: emulation setup and signal functions.
    void emulationSetupBegin(int32_t flags) override;
    void emulateNode(int32_t nodeNr) override;
    void monitorNode(int32_t nodeNr) override;
    void sigfunc(int32_t functionNr, const std::string& name, const std::vector<int64_t>& parameters,
                 int32_t kind, std::shared_ptr<utils::BaseItem> item) override;

    // SDFModelCreator_CAN.cpp: the simplified DBC description.
    void dbcSimpleBegin(const std::string& name, uint64_t speed, uint64_t dataPhaseSpeed, int8_t flags,
                        int32_t btrSjw, int32_t btrBrp, int32_t btrSam, int32_t btrTseg1,
                        int32_t btrTseg2) override;
    void dnode(int32_t nodeNr, const std::string& name) override;
    void dsignalsBegin(int32_t maxSignal, int32_t virtualSignals) override;
    void dsignal(int32_t signalNr, const std::string& name, int16_t length, int64_t initValue,
                 int32_t encodingNr, int16_t flags, int32_t muxReference, int64_t muxValue,
                 const std::vector<int32_t>& nodes) override;
    void dsignalsEnd() override;
    void dframe(int32_t frameNr, const std::string& name, int32_t frameId, int32_t nodeNr,
                int32_t payloadLength, int32_t cycleTime, int32_t timeout, int32_t flags,
                const SignalMaps& maps) override;
    void dschedule(int32_t number, const std::string& name, int32_t type,
                   const std::vector<int32_t>& frames) override;
    void denctype(int32_t encodingNr, const std::string& name, int32_t maxEnc,
                  const std::string& comment) override;
    void dencoding(int32_t kind, const std::string& text, std::span<const int32_t> values) override;
    void dencodingFloat(int32_t kind, const std::string& text, double scale, double offset, int64_t rawMinimum,
                        int64_t rawMaximum, double minimum, double maximum) override;
    void denctypeEnd() override;

    // SDFModelCreator_Protocols.cpp: bus protocols and services.
    void sprotocolsBegin(int32_t maxProtocols, int32_t maxServices) override;
    void sprotocol(const sdf::model::BUSProtocol& protocol) override;
    void sservice(const sdf::model::BUSProtocol& protocol,
                  const sdf::model::BUSProtocolService& service) override;
    void ssmapConstant(int16_t flags, int16_t offset, const std::vector<uint8_t>& bytes, int32_t size) override;
    void ssmapSignal(int16_t flags, const sdf::model::VarRef& signal, int16_t offset, int32_t muxSignalNr,
                     int64_t value) override;
    void sservicesEnd() override;

    // SDFModelCreator_Macros.cpp: macros and macro commands.
    void macrosBegin(int32_t maxMacros, int32_t autostart) override;
    void macroBegin(int32_t macroNr, const std::string& name, int32_t maxCommand) override;
    void macroCommand(int32_t position, int32_t code, int32_t flags, std::span<const int64_t> parameters,
                      std::span<const uint8_t> data, const std::string& label, int32_t conditionType,
                      int32_t conditionNr, int64_t conditionDescription, int64_t conditionFlags) override;
    void macroEnd() override;

    // SDFModelCreator_Events.cpp: macro selections and events.
    void macroSelection(int32_t number, const std::string& name, const std::vector<int32_t>& macros) override;
    void eventsBegin(int32_t maxEvents, int32_t category) override;
    void eventDefinition(int32_t number, int32_t eventType, int32_t eventNr, int64_t description, int64_t flags,
                         int32_t actionCode, const std::vector<int64_t>& actionParameters) override;

    // SDFModelCreator_Tables.cpp: tables. A load makes at most this many
    // table cells over all its tables; a definition beyond it is refused.
    static constexpr uint64_t kMaximumTableCells = 1048576;
    void tableDef(const std::string& name, uint16_t rowCount, uint16_t columnCount,
                  const std::vector<uint16_t>& columnDescriptors) override;
    void tableColumn(uint16_t tableNr, uint16_t columnNr, uint16_t reserved, const std::string& name) override;
    void tableRow(uint16_t tableNr, uint16_t rowNr) override;
    void tableValue(uint16_t tableNr, uint16_t rowNr, uint16_t columnNr, int64_t value) override;
    void tableValueBin(uint16_t tableNr, uint16_t rowNr, uint16_t columnNr, const std::string& bytes) override;

    // SDFModelCreator_Cooling.cpp: cooling and source setup.
    void coolingResponse(int32_t service, int32_t group, int32_t index,
                         const std::vector<uint8_t>& values) override;
    void coolingNode(int32_t address, int32_t flags, const std::string& name) override;
    void sourceSetupBegin(int32_t device, int32_t maxFreq, int32_t maxCan, int32_t canSpeed) override;
    void sourceSetupFreqInput(int32_t srcIndex, int32_t inputNr, int32_t scale, int32_t unnamed, int32_t offset,
                              int32_t signalNr) override;
    void sourceSetupCanInput(int32_t srcIndex, int32_t msgId, int32_t msgIdLen, int32_t valOffset,
                             int32_t valLen, int32_t scale, int32_t unnamed, int32_t offset,
                             int32_t signalNr) override;
    void sourceSetupEnd() override;

    // SDFModelCreator_Handheld.cpp: JORQ setup, handheld logger and keyboard.
    void jorqSetupBegin(int32_t maxMappings, const std::string& name, int32_t version,
                        const std::string& comment) override;
    void jorqSignalVisibility(int32_t signalNr, const std::array<int32_t, 3>& visibility) override;
    void veskLoggerBegin(int32_t filterType, int32_t destination, int32_t maxId) override;
    void veskLoggerSignal(int32_t signalNr) override;
    void veskKeyboardBegin(int32_t showval1, const std::string& name1, int32_t showval2,
                           const std::string& name2, int32_t showval3, const std::string& name3,
                           int32_t showval4, const std::string& name4, int32_t showval5,
                           const std::string& name5, int32_t maxButton) override;
    void veskKeyboardButton(int32_t id, const std::string& text) override;

    // SDFModelCreator_Menu.cpp: the menu.
    void menuBegin(int32_t maxEntry) override;
    void menuMonitoredSignal(const std::string& name, int32_t signalNr) override;
    void menuEditableSignal(const std::string& name, int32_t signalNr) override;
    void menuRunMacro(const std::string& name, int32_t macroNr) override;
    void menuMacroSelectionBegin(const std::string& name, int32_t selectionNr, int32_t maxAlias) override;
    void menuAlias(const std::string& alias, int32_t aliasNr) override;
    void menuMacroSelectionEnd() override;
    void menuSubmenuBegin(const std::string& name, int32_t maxEntry) override;
    void menuSubmenuEnd() override;

    // The section of the last sectionBegin (not what setCurrentSection stored).
    std::shared_ptr<sdf::model::AbstractSection> getCurrentSection() override;

private:
    // A LIN or CAN section is being built (or was the last one begun).
    bool holdsBusSection() const { return linSection_ || canSection_; }
    // The file's version, major * 100 + minor; 0 before setHeader.
    uint32_t fileVersion() const;
    // The current section's simplified bus description, or empty.
    std::shared_ptr<sdf::model::AbstractSimplified> simplified() const;
    static uint64_t serviceKey(uint32_t protocolNumber, uint32_t serviceNumber)
    {
        return (uint64_t{protocolNumber} << 32) | serviceNumber;
    }
    // A 0x30A command names its service by the file's protocol and service
    // numbers, among the services of the current section; a command
    // without a matching entry keeps them.
    void resolveServiceCommand(const std::shared_ptr<sdf::model::MacroCommand>& command);
    // The bus description of the current LIN or CAN section, or empty.
    std::shared_ptr<sdf::model::AbstractSimplified> linDescription() const;
    std::shared_ptr<sdf::model::AbstractSimplified> canDescription() const;
    // A bus item made by a callback: placed under parent, made the current
    // item where asked, and its version needs recorded.
    void place(const std::shared_ptr<sdf::model::SDFBaseItem>& item, const std::shared_ptr<utils::BaseItem>& parent,
               bool current);
    // Starts and ends the virtual-signal count of a signal list (both kinds).
    void beginSignalList(const std::shared_ptr<sdf::model::AbstractSimplified>& description, int32_t announced);
    void reconcileVirtualSignals(const std::shared_ptr<sdf::model::AbstractSimplified>& description);
    // Ends a conversion without a model: the text goes to the error
    // reporter (when set) and, with the line of the item that failed, to the
    // reports.
    void failConversion(int line, const std::string& text, ldf::ParseReports& reports);
    // The steps of the conversions that run after the headers.
    void convertLDF(const ldf::LINDescriptionFile& ldf, ldf::ParseReports& reports);
    void convertDBC(const std::shared_ptr<utils::BaseItem>& root, const ConversionProgress& progress);
    // The current section's table tableNr when it has the row and column
    // asked for (hasRow, hasColumn); else reported as what, and empty.
    std::shared_ptr<sdf::model::Table> tableAt(uint16_t tableNr, const char* what, uint16_t rowNr,
                                               uint16_t columnNr, bool hasRow, bool hasColumn);
    // Reports table data the model cannot hold, with the error mark; no
    // item stays current for the comments that follow.
    void reportTableFault(const std::string& text);
    // The current section's signal at position number, or empty.
    std::shared_ptr<sdf::model::AbstractSignal> signalAtIndex(int32_t number) const;
    // The node at position number of the current section's bus description.
    std::shared_ptr<sdf::model::AbstractNode> nodeAtIndex(int32_t number) const;
    // A menu entry placed under the open submenu (none before menuBegin).
    void placeMenuEntry(const std::shared_ptr<sdf::model::SDFBaseItem>& entry, bool current);

    std::shared_ptr<sdf::model::SDFFile> file_;
    std::shared_ptr<sdf::model::LINSection> linSection_;
    std::shared_ptr<sdf::model::SourceSetup> currentSourceSetup_;
    std::shared_ptr<sdf::model::CANSection> canSection_;
    // The device section being built, or the last one built.
    std::shared_ptr<sdf::model::DeviceSection> deviceSection_;
    std::shared_ptr<sdf::model::AbstractSection> section_;
    // Indexes the section's version records while it is built, so that each
    // item's version check finds its records without scanning them all.
    // Lives from sectionBegin to sectionEnd on the loading thread.
    std::unique_ptr<sdf::model::SectionLookupScope> lookups_;
    std::shared_ptr<sdf::model::LINSchedule> currentLINSchedule_;
    std::shared_ptr<sdf::model::AbstractEncodingType> currentLINEncodingType_;
    std::shared_ptr<sdf::model::AbstractEncodingType> currentDBCEncodingType_;
    std::shared_ptr<sdf::model::Macro> currentMacro_;
    std::shared_ptr<sdf::model::Sequence> currentSequence_;
    // Bus protocols: from 3.16 the protocol being filled; before 3.16 its
    // master and slave copies, of which the protocol's end keeps one or both.
    std::shared_ptr<sdf::model::BUSProtocol> currentProtocol_;
    std::shared_ptr<sdf::model::BUSProtocol> masterProtocol_;
    std::shared_ptr<sdf::model::BUSProtocol> slaveProtocol_;
    uint32_t protocolNumber_ = UINT32_MAX;
    uint32_t serviceNumber_ = 0;
    std::shared_ptr<sdf::model::BUSProtocolService> currentService_;
    std::vector<ServiceEntry> serviceEntries_;
    // The entries of the current section by serviceKey, for the 0x30A
    // commands; rebuilt when a service of another section is made.
    std::unordered_map<uint64_t, size_t> serviceIndex_;
    const void* serviceIndexSection_ = nullptr;
    uint32_t eventCategory_ = 0;
    std::shared_ptr<sdf::model::TovrinUIMacroSelection> currentMenuSelection_;
    std::vector<std::shared_ptr<sdf::model::TovrinUISubmenuEntry>> openSubmenus_;
    // Handed to the post-processing of each LIN and CAN section.
    sdf::model::PostProcessProgress postProcessProgress_;
    // The number of virtual signals the current signal list announced, and
    // how many of its signals arrived flagged virtual.
    int32_t virtualAnnounced_ = 0;
    int32_t virtualCount_ = 0;
    int32_t autostartMacroNumber_ = -1;
    // Table cells made in this load.
    uint64_t tableCellsMade_ = 0;
    std::shared_ptr<sdf::model::SDFBaseItem> currentItem_;
    std::string conversionError_;
};

// Reads a whole file image into file. False for a null buffer, fewer than 21
// bytes, no reader, or a failed read; file holds the model also when the
// read returned with the error flag set (the result is then false). On
// failure reason, when given, says why: the reader's error texts, one a
// line (the message number and name, the element, the section), or what
// kept a reader from running.
bool loadSDFFromBuffer(std::shared_ptr<sdf::model::SDFFile>& file, const uint8_t* buffer, uint64_t size,
                       std::string* reason = nullptr);

// The loaders' error text: "could not load sdf " and the path, then the
// reason on the lines after it.
std::string loadFailureText(const std::string& path, const std::string& reason);

} // namespace sdf::serialize
