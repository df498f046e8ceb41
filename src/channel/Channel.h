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
} // namespace sdf::model

namespace kestrix {

class Connection;
class ProtocolBase;
class ProtocolHandler;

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
    Channel(Connection* connection, uint32_t number, uint32_t kind);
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
    const std::string& getLogChannelName() const { return logChannelName_; }
    void setLogChannelName(const std::string& name) { logChannelName_ = name; }
    Connection* getConnection() const { return connection_; }
    uint16_t channelNumber() const override { return info_.id; }
    uint16_t channelKind() const override { return info_.type; }
    bool isBusChannel() const { return info_.type == ChannelLIN || info_.type == ChannelCAN; }

    // Attaches the channel as a child of the connection.
    void setConnection(const std::shared_ptr<Connection>& connection);
    // Assigns a section (or none) and resets the per-section state.
    void setSection(const std::shared_ptr<sdf::model::AbstractSection>& section);
    std::shared_ptr<sdf::model::AbstractSection> section() const;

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
    // Request counter 0xFFFFFFFF, counts 0, store empty.
    void updRawSlaveResponse();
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

private:
    struct DecodeLayout;
    struct SignalState;
    struct FrameState;

    void describeFixed(uint32_t number, uint32_t kind);
    void askDevice(uint32_t number);
    void ensureProtocolHandler();
    LogDumper* debugLog() const;
    bool hasRawSlaveFeature() const;
    template <class Record>
    int processFrame(ReceivedReport<Record>* report, bool signalsOnly);
    template <class Record>
    void captureRawSlave(const Record& frame);
    FrameState* frameStateFor(uint32_t key, int frameIndex);
    const FrameState* findFrameState(uint32_t key) const;

    Connection* connection_;
    _KXC_CHANNELINFO info_{};
    std::string name_;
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
