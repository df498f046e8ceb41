#pragma once
// One channel of a device connection: a LIN or CAN bus, or the device's own
// channel. It holds the channel's description, its SDF section with the
// decode layout computed from it, the callback slots and internal subscriber
// tables of the nine report kinds, the stores that received reports fill
// (last signal values, last frames, last answer, raw slave responses, DTL
// state, macro results, cached hardware state and bus speed), and the
// protocol-handler thread of its diagnostic protocols.

#include "channel/CallbackSlot.h"
#include "channel/CommandResult.h"
#include "channel/DTLReassemblyBuffer.h"
#include "channel/DirectModeBuffer.h"
#include "channel/IntCallbackManager.h"
#include "channel/MacroResultStore.h"
#include "channel/ReceivedReport.h"
#include "core/BaseItem.h"
#include "core/LogDumper.h"
#include "kestrix/kx_records.h"
#include "properties/PropertyManager.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace sdf::model {
class AbstractFrame;
class AbstractSection;
class AbstractSignal;
class LINEventFrame;
class VarRef;
} // namespace sdf::model

namespace kestrix {

class ChannelHost;
class ProtocolBase;
class ProtocolHandler;
class Transaction;

// The kind of a channel.
enum ChannelType : uint16_t {
    ChannelLIN = 0,
    ChannelCAN = 1,
    ChannelDevice = 99,
};

// Reporting modes of frames and signals.
enum ReportMode : uint32_t {
    ReportModeOff = 0,
    ReportModeEvery = 1,
    ReportModeSignals = 2,
    ReportModeOnChange = 3,
};

class Channel : public utils::BaseItem, public utils::PropertyManager<Channel>, public ChannelIdentity {
public:
    static constexpr uint32_t kAskDevice = 0xFFFFFFFFu;
    static constexpr std::size_t kRawSlaveLimit = 67108864;

    // kind: a ChannelType, or kAskDevice (-1) to ask the device "channel".
    // Kind 0 is named "LIN", 1 "CAN", 99 "DEVICE".
    Channel(ChannelHost* connection, uint32_t number, uint32_t kind);
    ~Channel() override;

    // Identity and description.
    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;
    std::shared_ptr<utils::BaseItem> getSharedBaseItem() override { return sharedFromThisOrNull(); }
    const std::string& getName() const override { return name_; }
    void setName(const std::string& name) override { name_ = name; }
    utils::FurtherManagers getFurtherManagers() override;
    uint16_t getNumber() const { return info_.id; }
    uint16_t getKind() const { return info_.type; }
    ChannelType type() const { return static_cast<ChannelType>(info_.type); }
    int id() const { return info_.id; }
    uint32_t getMaxBaudrateSupported() const { return info_.maxbaudrate; }
    const _KXC_CHANNELINFO& getChannelInfo() const { return info_; }
    // The name log files show for the channel; set and read under its lock
    // (a log file reads it when it subscribes the channel).
    std::string getLogChannelName() const
    {
        std::lock_guard<std::mutex> guard(logChannelNameMutex_);
        return logChannelName_;
    }
    void setLogChannelName(const std::string& name)
    {
        std::lock_guard<std::mutex> guard(logChannelNameMutex_);
        logChannelName_ = name;
    }
    ChannelHost* getConnection() const { return connection_; }
    // The connection's debug log; null without a connection or transport.
    LogDumper* debugLog() const;
    uint16_t channelNumber() const override { return info_.id; }
    uint16_t channelKind() const override { return info_.type; }
    bool isBusChannel() const { return info_.type == ChannelLIN || info_.type == ChannelCAN; }

    // Attaches the channel as a child of the connection (an item that is
    // also the channel's host).
    void setConnection(const std::shared_ptr<utils::BaseItem>& connection);
    // Assigns a section (or none) and resets the per-section state.
    void setSection(const std::shared_ptr<sdf::model::AbstractSection>& section);
    std::shared_ptr<sdf::model::AbstractSection> section() const;
    // The position of the assigned section among its file's sections; -1
    // without a section. A section kept from a model that has since gone (a
    // later load did not reach this channel) answers the position it had
    // when it was assigned, as the channel still answers from it.
    int sectionNumber() const;

    void setDownloadActive(bool active) { downloadActive_.store(active); }
    bool isDownloadActive() const { return downloadActive_.load(); }

    // Caches kept from device events; -1 when unknown. Each setter logs
    // "Cached HwState: %d" / "Cached BusSpeed: %d" (level 3).
    int32_t getCachedHwState() const { return cachedHwState_.load(); }
    void setCachedHwState(uint32_t state);
    int32_t getCachedBusSpeed() const { return cachedBusSpeed_.load(); }
    void setCachedBusSpeed(uint32_t speed);

    MacroResultStore& getMacroResultStore() { return macroResults_; }
    DTLState& getDTLState() { return dtl_; }
    uint32_t getDTLRequestStatus() const { return dtl_.requestStatus.load(); }
    uint32_t getDTLResponseStatus() const { return dtl_.responseStatus.load(); }

    std::vector<CommandResultEntry> getLastAnswer() const;
    void setLastAnswer(const std::vector<CommandResultEntry>& entries);

    // LIN: below 64; CAN: below 0x20000000 and standard below 2048 unless
    // extended; the device channel: any.
    bool isValidFrameId(const uint32_t* id, bool extended) const;

    // Reporting modes ("disframe", "dissignal", "mon_on").
    void setDefaultModes(uint32_t unknownFrameMode, uint32_t knownFrameMode);
    void setUnknownFrameMode(uint32_t mode);
    void setKnownFrameMode(uint32_t mode);
    uint32_t getUnknownFrameMode() const;
    uint32_t getKnownFrameMode() const;
    void setFrameMode(uint32_t key, uint32_t mode);
    // false when the section has no signal of that number.
    bool setSignalMode(int signalNumber, uint32_t mode);
    // The frame key of an SDF frame: its id, bit 31 for an extended CAN id.
    uint32_t frameKeyOf(const sdf::model::AbstractFrame& frame) const;

    // Polling helpers: 0, or -100008 / -100002 / -100010 / -100009.
    int getSignal(int signalNumber, _KXC_SIGNAL* out, int64_t* timeMs) const;
    int getLastFrame(int frameNumber, _KXC_FRAME* out) const;
    int getLastFrameById(uint32_t key, _KXC_FRAME* out) const;
    // The same with the frame's wall-clock arrival time in milliseconds.
    int getLastFrameById(uint32_t key, _KXC_FRAME* out, int64_t* arrivalMs) const;
    // A device signal report ("srep"): stores the record as the signal's last
    // value. 0; -100010 without a section; -100008 for a number the section
    // lacks.
    int storeReportedSignal(const _KXC_SIGNAL& record);

    // Received frames, on the receiver thread; both take ownership of the
    // report (it is queued or released) and return 0. signalsOnly: a second
    // copy of an SDF-indexed frame, decoded for its signals, never queued.
    int processFrameReport(ReceivedReport<_KXC_FRAME>* report, bool signalsOnly);
    int processJumboFrameReport(ReceivedReport<_KXC_JUMBO_FRAME>* report, bool signalsOnly);

    // Raw master request state (continuous, expected, received, request
    // counter) and the raw slave response store (8 bytes a response).
    struct RawMasterState {
        uint32_t continuous = 0;
        uint32_t expected = 0;
        uint32_t received = 0;
        uint32_t requestCounter = 0;
    };
    void setPendingRawMasterState(const RawMasterState& state);
    // The pending state becomes the active one; the store is emptied.
    void activatePendingRawMasterState();
    RawMasterState getRawMasterState() const;
    // Request counter 0xFFFFFFFF, counts 0, store empty; nothing is sent.
    CommandResult updRawSlaveResponse();
    // Takes up to maxBytes (whole responses) from the store's front.
    std::size_t takeRawSlaveBytes(uint8_t* out, std::size_t maxBytes);
    std::size_t rawSlaveByteCount() const;
    // Test seam for the 64 MiB cap.
    void setRawSlaveLimit(std::size_t limit) { rawSlaveLimit_ = limit; }

    // Callback slots and subscriber tables, by report kind.
    CallbackSlot& getCallbackSlot(uint32_t kind) { return slots_[kind < kReportKindCount ? kind : 0]; }
    template <ReportType Kind>
    IntCallbackManager<typename ReportKindTraits<Kind>::Value>& subscribers()
    {
        return std::get<Kind>(subscribers_);
    }
    bool hasSubscribers(uint32_t kind) const;

    // Diagnostic protocols: children of the channel, fed by its protocol
    // handler thread (created with the first protocol, joined at destruction).
    std::shared_ptr<ProtocolBase> create_ISO_TP_Protocol(const std::string& name,
                                                         const std::vector<std::tuple<std::string, std::string, int64_t>>& parameters);
    // Attaches an already built protocol (starting the handler thread).
    void addProtocol(const std::shared_ptr<ProtocolBase>& protocol);
    uint64_t getProtocolCount() const;
    std::shared_ptr<ProtocolBase> getProtocolByIndex(uint64_t index) const;
    std::shared_ptr<ProtocolBase> getProtocolByName(const std::string& name) const;
    bool hasProtocolHandler() const { return protocolHandler_.load() != nullptr; }
    // Waits, at most timeoutMs, until the frames received so far reached the
    // diagnostic protocols; true at once without a protocol handler.
    bool awaitProtocolFrames(uint64_t timeoutMs) const;

    // ---- Command methods: one per device command. Each checks the channel's
    // kind (-100002), its arguments (-100008) and, where it needs one, the SDF
    // section (-100010), then runs one device command and answers its result.

    // The device's own channel.
    CommandResult executeVersion();
    CommandResult executeTargetcfgWr(uint32_t index, uint32_t value);
    CommandResult executeTargetcfgRd(uint32_t index);
    CommandResult executePersistentWr(uint32_t variable, uint32_t value);
    CommandResult executePersistentWr(uint32_t variable);
    CommandResult executePersistentRd(uint32_t variable);
    CommandResult executeAscii(uint32_t mode);
    CommandResult executeSilence(uint32_t mode);
    // The command form: the values reach the caller as answer entries only.
    CommandResult executeTargetid();
    CommandResult executeTargetid(_KXC_TARGETID& record);
    // Sent without "chid", whatever the channel's number.
    CommandResult executeSdfinfo();
    CommandResult executeSysinfo(uint32_t selector);
    CommandResult executeHwtype();
    CommandResult executeReboot();
    CommandResult executeOutput(uint32_t first, uint32_t second);
    CommandResult executeFactoryreset();
    CommandResult executeFactoryreset(uint32_t argument);
    CommandResult executeTstampzero();

    // Any channel.
    CommandResult executeReset();
    CommandResult executeStatus();
    CommandResult executeNop();
    CommandResult executeChannel();
    CommandResult executeDebug(uint32_t value);
    CommandResult executeAuxout(uint32_t first, int32_t second);
    CommandResult executeSysvarWr(const std::string& name, uint32_t value);
    CommandResult executeSysvarRd(const std::string& name);
    CommandResult executeRtcset(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint32_t f);
    CommandResult executeRtcget();
    // One line at level 4 in the port's debug log; nothing is sent.
    CommandResult executeLog(const std::string& text);
    // "reset", then, when it succeeded, drops this channel's queued reports.
    CommandResult flush();

    // Bus-level switches and the cached values.
    CommandResult executePullupMaster();
    CommandResult executePullupSlave();
    CommandResult executePullupAuto();
    CommandResult executeWakeup(uint32_t value);
    CommandResult executeWritespeed(uint32_t speed);
    CommandResult executeCrcsection(uint32_t value);
    // Answered from the caches when they are valid (the bus speed only with
    // the device feature for it), with an emptied last answer.
    CommandResult executeReadspeed();
    CommandResult executeHwstate();

    // Bus and schedule.
    CommandResult executeStart();
    CommandResult executeRestart();
    CommandResult executeStop();
    CommandResult executeSleep();
    CommandResult executeSchedstate();
    CommandResult executeFrameset(uint32_t first, uint32_t second);
    CommandResult executeAddsig(uint32_t signal, int64_t value, const std::vector<uint64_t>& further);
    CommandResult executeSigfuncmodify(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e);
    CommandResult executeCoolresp();
    CommandResult executeCoolnode();
    CommandResult executeForcechecksum(uint32_t value);
    CommandResult executeSendmasterreq();
    CommandResult executeSendslaveresp();
    CommandResult executeStartSchedule(uint32_t schedule);
    CommandResult executeSchedmode(uint32_t schedule);
    CommandResult executeSchedmode(uint32_t schedule, uint32_t mode);
    CommandResult executeSchedule(uint32_t schedule);
    // length -1: the number of data bytes; fill -1: none. At most 1024 bytes.
    CommandResult executeInject(uint32_t flags, uint32_t frameId, int32_t length, const std::vector<uint32_t>& data,
                                uint32_t separation, uint32_t second, int32_t fill);
    // On success the node's emulation override follows the mode.
    CommandResult executeSetnodesimu(uint32_t node, uint32_t mode);
    CommandResult executeGetnodesimu(uint32_t node);

    // Raw LIN master requests and slave responses.
    CommandResult sendRawMasterRequest(const uint8_t* data, int32_t count);
    // The completion of a raw master request: an answer with code 0 makes
    // the pending state the active one and empties the response store.
    void commitRawMasterRequest(const std::shared_ptr<Transaction>& transaction);
    // Exactly length bytes from the response store, or -100009 and nothing.
    CommandResult getRawSlaveResponse(uint8_t* buffer, int32_t length);
    CommandResult sendRawSlaveResponse(const uint8_t* requestData, const uint8_t* requestMask,
                                       const uint8_t* data, int32_t length);

    // Signals, reporting modes and array variables.
    CommandResult executeDisframe(uint32_t id, uint32_t mode);
    // "disframe" for the event-triggered frames that carry the frame (LIN).
    CommandResult applyModeToEventFrames(const std::shared_ptr<sdf::model::AbstractFrame>& frame, uint32_t mode);
    CommandResult executeDissignal(uint32_t signal, uint32_t mode);
    CommandResult executeSetsig(uint32_t signal, int64_t value);
    CommandResult executeSetsig(uint32_t signal, int64_t value, uint32_t third);
    CommandResult executeSetsig(uint32_t signal, const std::vector<int64_t>& values);
    CommandResult executeGetsig(uint32_t signal, uint32_t second);
    CommandResult executeFreezesig(uint32_t signal);
    CommandResult executeVarwr(uint32_t first, const sdf::model::VarRef& ref, const std::vector<int64_t>& values);
    CommandResult executeVarwr(uint32_t first, const sdf::model::VarRef& ref, uint32_t count, uint64_t value);
    CommandResult executeVarwr(uint32_t first, int32_t signal, const std::vector<int64_t>& values);
    CommandResult executeVarwr(uint32_t first, int32_t signal, uint32_t count, int64_t value);
    // Characters as signed bytes; \" and \\ stand for themselves, \ and two
    // hex digits for their number; another escape fails with -100008.
    CommandResult executeVarwr(uint32_t first, int32_t signal, const std::string& text);
    // The answer's values as 64-bit entries (mode 0), hex texts (1) or one
    // text (2 escaped, 3 with dots).
    CommandResult executeVarrd(uint32_t mode, int32_t signal, uint32_t count);

    // Monitor.
    // On success the channel loses its SDF section.
    CommandResult executeMonInit(uint32_t first, int32_t second, uint32_t third);
    CommandResult executeMonOn(uint32_t id, uint32_t mode);
    CommandResult executeMonOff(uint32_t value);
    CommandResult executeMonSet(uint32_t id, const std::vector<uint32_t>& data);
    CommandResult executeMonUnset(uint32_t id);
    CommandResult executeMonType(uint32_t first, uint32_t second);
    CommandResult executeMonXmit(uint32_t id, uint32_t slotTime);
    CommandResult executeMonFrame(uint32_t id, uint32_t second, int32_t length, const std::vector<uint32_t>& data);
    CommandResult executeMonReset();

    // Macros; "macro_rstr" and "macro_result" answer from the macro result
    // store whenever it holds the macro.
    CommandResult executeMacroExec(uint32_t macro, const std::vector<int64_t>& parameters);
    // -1: every macro.
    CommandResult executeMacroAbort(int32_t macro);
    CommandResult executeMacroState(uint32_t macro);
    CommandResult executeMacroRstr(uint32_t macro);
    CommandResult executeMacroResult(uint32_t macro);

    // Diagnostic transport: messages of 400 bytes or more go in numbered
    // chunks of 400.
    CommandResult sendDTLRequest(uint8_t nad, uint32_t length, const uint8_t* data);
    CommandResult sendDTLResponse(uint8_t nad, uint32_t length, const uint8_t* data);
    CommandResult sendDTLMessage(uint8_t response, uint8_t nad, uint32_t length, const uint8_t* data);
    CommandResult executeDtlmsg();
    // KXC_setDTLMode: mode 0 to 2, LIN only.
    CommandResult executeDtlmode(uint32_t mode);
    // The text command "dtlmode": no range check.
    CommandResult executeDtlmodeCommand(uint32_t mode);

    // Direct mode (LIN only).
    CommandResult executeDmSend(const uint8_t* data, uint32_t length);
    CommandResult executeDmConfig(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
    CommandResult executeDmTimer(uint32_t a, uint32_t b);
    CommandResult executeDmRep(uint32_t bytes, uint32_t timeout);
    CommandResult executeDmOpen(uint32_t value);
    CommandResult executeDmPrepare(uint8_t value);
    // The direct-mode receive buffer; "dmrep" data goes in through
    // receiveDirectModeData, which logs the bytes an overflow drops.
    DirectModeBuffer& getDirectModeBuffer() { return directMode_; }
    void receiveDirectModeData(const uint8_t* data, std::size_t length);

private:
    struct DecodeLayout;
    struct SignalState;
    struct FrameState;

    void describeFixed(uint32_t number, uint32_t kind);
    void askDevice(uint32_t number);
    void ensureProtocolHandler();
    bool hasRawSlaveFeature() const;
    template <class Record>
    int processFrame(ReceivedReport<Record>* report, bool signalsOnly);
    template <class Record>
    void captureRawSlave(const Record& frame);
    FrameState* frameStateFor(uint32_t key, int frameIndex);
    const FrameState* findFrameState(uint32_t key) const;
    const FrameState* findFrameState(uint32_t key, int frameIndex) const;

    // Reporting-mode reads and the report of a signal from a stored frame,
    // for "disframe" and "dissignal".
    bool findFrameMode(uint32_t key, uint32_t& mode) const;
    uint32_t signalMode(const sdf::model::AbstractSignal& signal) const;
    // The strongest of mode and the modes of the frame's signals.
    uint32_t strongestMode(const sdf::model::AbstractFrame& frame, uint32_t mode) const;
    // Decodes the signal from the last frame of the key when that frame is
    // newer than lastTimestamp and carries no transmission error; stores and
    // queues it with the frame's arrival time.
    void reportSignalFromStoredFrame(const sdf::model::AbstractSignal& signal, uint32_t key,
                                     uint32_t& lastTimestamp);
    // An empty value reference pointed at the section's signal of that number.
    sdf::model::VarRef signalReference(int32_t signalNumber) const;

    DirectModeBuffer directMode_;

    ChannelHost* connection_;
    _KXC_CHANNELINFO info_{};
    std::string name_;
    mutable std::mutex logChannelNameMutex_;
    std::string logChannelName_;
    std::array<CallbackSlot, kReportKindCount> slots_;
    std::tuple<IntCallbackManager<_KXC_FRAME>, IntCallbackManager<_KXC_JUMBO_FRAME>,
               IntCallbackManager<_KXC_SIGNAL>, IntCallbackManager<_KXC_ERROR>,
               IntCallbackManager<_KXC_EVENT>, IntCallbackManager<DebugValue>,
               IntCallbackManager<_KXC_MACROSTATE>, IntCallbackManager<DTLRequestValue>,
               IntCallbackManager<DTLResponseValue>>
        subscribers_;

    mutable std::mutex lastAnswerMutex_;
    std::vector<CommandResultEntry> lastAnswer_;

    std::shared_ptr<ProtocolHandler> protocolHandlerOwner_;
    std::atomic<ProtocolHandler*> protocolHandler_{nullptr};
    std::mutex protocolHandlerMutex_;

    std::atomic<bool> downloadActive_{false};
    std::atomic<int32_t> cachedHwState_{-1};
    std::atomic<int32_t> cachedBusSpeed_{-1};
    MacroResultStore macroResults_;
    DTLState dtl_;

    // Report state: the section with its decode layout, the default modes,
    // the signal and frame modes, last values and last frames.
    mutable std::recursive_mutex reportStateLock_;
    std::shared_ptr<sdf::model::AbstractSection> section_;
    int assignedSectionNumber_ = -1;
    std::unique_ptr<DecodeLayout> layout_;
    uint32_t unknownFrameMode_ = 0;
    uint32_t knownFrameMode_ = 0;

    RawMasterState pendingRawMaster_;
    RawMasterState activeRawMaster_;
    mutable std::mutex rawSlaveMutex_;
    std::deque<uint8_t> rawSlaveStore_;
    std::size_t rawSlaveLimit_ = kRawSlaveLimit;
};

} // namespace kestrix
