#include "channel/Channel.h"

#include "channel/ChannelHost.h"
#include "channel/KestrixProtocolHandlerBase.h"
#include "channel/ProtocolBase.h"
#include "channel/ProtocolHandler.h"
#include "channel/ReportQueueThread.h"
#include "channel/ReportRecords.h"
#include "channel/Transaction.h"
#include "core/BitField.h"
#include "core/DeviceTypeCatalog.h"
#include "core/ErrorStream.h"
#include "sdf/model/AbstractFrame.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/CANSignal.h"
#include "sdf/model/LINEventFrame.h"
#include "sdf/model/LINFrame.h"
#include "sdf/model/SignalMap.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace kestrix {

using sdf::model::AbstractFrame;
using sdf::model::AbstractSignal;

namespace {

constexpr int kErrInvalidHandle = -100002;
constexpr int kErrParameter = -100008;
constexpr int kErrNothingAvailable = -100009;
constexpr int kErrNoSection = -100010;
constexpr uint32_t kExtendedKey = 0x80000000u;
constexpr uint32_t kRawSlaveFeature = DeviceFeatureRawSlaveResponse;

int64_t wallMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void reportError(const std::string& text)
{
    debug::ErrorStream("", 0, "", "default") << text;
}

} // namespace

// One signal at one bit position of a frame, with what decoding needs of it.
struct SignalMapping {
    const AbstractSignal* signal;
    uint32_t signalNumber;
    uint32_t bitPosition;
    int32_t size;
    bool byteArray;
    bool lsbFirst;
    bool multiplexer;
    bool multiplexed;
    int64_t multiplexerValue;
};

struct FrameLayout {
    uint32_t key;
    uint32_t number;
    uint32_t size;
    bool linFrame;
    bool classicChecksum; // LIN 1.x frame
    uint32_t firstMapping;
    uint32_t mappingCount;
};

struct Channel::SignalState {
    _KXC_SIGNAL last{};
    int64_t timeMs = 0;
    uint32_t mode = 0;
    bool stored = false;
};

struct Channel::FrameState {
    _KXC_FRAME last{};
    int64_t arrivalMs = 0;
    uint32_t mode = 0;
    bool modeSet = false;
    bool stored = false;
};

// Computed once per section: frames by key with their mappings, the LIN
// event-triggered frames by id, and flat state arrays by frame and signal
// number; keys the SDF lacks live in a hash map.
struct Channel::DecodeLayout {
    bool hasModel = false;
    std::vector<std::shared_ptr<AbstractFrame>> frameObjects;
    std::vector<std::shared_ptr<AbstractSignal>> signalObjects;
    std::vector<FrameLayout> frames;
    std::vector<SignalMapping> mappings;
    // Frame number by key: an array for the keys below 2048 (LIN, standard
    // CAN), a hash map for the others.
    static constexpr uint32_t kDirectKeys = 2048;
    std::vector<int32_t> directFrame;
    std::unordered_map<uint32_t, uint32_t> frameByKey;
    std::unordered_map<uint32_t, std::shared_ptr<sdf::model::LINEventFrame>> eventFrames;
    std::vector<FrameState> frameStates;
    std::vector<SignalState> signals;
    std::unordered_map<uint32_t, FrameState> otherFrames;

    int frameIndexOf(uint32_t key) const
    {
        if (key < kDirectKeys)
            return directFrame.empty() ? -1 : directFrame[key];
        const auto it = frameByKey.find(key);
        return it == frameByKey.end() ? -1 : static_cast<int>(it->second);
    }
    void addFrameKey(uint32_t key, uint32_t number)
    {
        if (key >= kDirectKeys) {
            frameByKey.try_emplace(key, number);
            return;
        }
        if (directFrame.empty())
            directFrame.assign(kDirectKeys, -1);
        if (directFrame[key] < 0)
            directFrame[key] = static_cast<int32_t>(number);
    }
};

// ---- construction ----------------------------------------------------------

Channel::Channel(ChannelHost* connection, uint32_t number, uint32_t kind) : connection_(connection)
{
    layout_ = std::make_unique<DecodeLayout>();
    if (kind == kAskDevice)
        askDevice(number);
    else
        describeFixed(number, kind);
    for (std::size_t k = 0; k < slots_.size(); ++k)
        slots_[k].setChannel(info_.id);
    std::apply([this](auto&... table) { (table.setChannel(info_.id), ...); }, subscribers_);
}

void Channel::describeFixed(uint32_t number, uint32_t kind)
{
    info_.id = static_cast<uint16_t>(number);
    info_.attribute1 = info_.attribute2 = info_.attribute3 = 0;
    const char* name = "";
    switch (kind) {
    case ChannelLIN:
        info_.sectionNr = -1;
        info_.maxbaudrate = 250000;
        name = "LIN";
        break;
    case ChannelCAN:
        info_.sectionNr = -1;
        info_.maxbaudrate = 125000;
        name = "CAN";
        break;
    case ChannelDevice: name = "DEVICE"; break;
    default: break;
    }
    info_.type = static_cast<uint16_t>(kind);
    std::snprintf(info_.name, sizeof(info_.name), "%s", name);
    name_ = info_.name;
}

void Channel::askDevice(uint32_t number)
{
    int32_t code = -100003;
    if (connection_) {
        TransactionPtr t = connection_->getProtocolHandler().channel(number, info_);
        code = t ? t->getResultCode() : code;
    }
    if (code != 0) {
        name_.clear();
        reportError("channel failed with code " + std::to_string(code));
        return;
    }
    info_.name[sizeof(info_.name) - 1] = 0;
    name_ = info_.name;
}

Channel::~Channel()
{
    for (const auto& child : getChildrenCopy(typeid(ProtocolBase)))
        child->setParent({});
    if (protocolHandlerOwner_)
        protocolHandlerOwner_->stopAndJoin();
}

utils::FurtherManagers Channel::getFurtherManagers()
{
    const auto assigned = section();
    return {assigned ? assigned->getPropertyManager() : utils::PropertyManagerPtr()};
}

void Channel::setConnection(const std::shared_ptr<utils::BaseItem>& connection)
{
    connection_ = dynamic_cast<ChannelHost*>(connection.get());
    setParent(connection);
}

LogDumper* Channel::debugLog() const
{
    return connection_ ? connection_->debugLog() : nullptr;
}

// ---- section and modes -------------------------------------------------------

void Channel::setSection(const std::shared_ptr<sdf::model::AbstractSection>& section)
{
    auto layout = std::make_unique<DecodeLayout>();
    const auto simplified = section ? section->getSimplified() : nullptr;
    if (simplified) {
        layout->hasModel = true;
        const bool can = simplified->getKind() == sdf::model::AbstractSimplified::KIND_CAN;
        for (const auto& item : simplified->getChildrenCopy(typeid(AbstractSignal)))
            layout->signalObjects.push_back(std::static_pointer_cast<AbstractSignal>(item));
        layout->signals.resize(layout->signalObjects.size());
        for (const auto& item : simplified->getChildrenCopy(typeid(AbstractFrame))) {
            auto frame = std::static_pointer_cast<AbstractFrame>(item);
            FrameLayout f{};
            f.number = static_cast<uint32_t>(layout->frames.size());
            f.key = frame->frameId().id | (can && frame->isExtended() ? kExtendedKey : 0);
            f.size = static_cast<uint32_t>(std::max(frame->size(), 0));
            if (const auto* lin = dynamic_cast<const sdf::model::LINFrame*>(frame.get())) {
                f.linFrame = true;
                f.classicChecksum = lin->getLINVersion() == 1;
            }
            f.firstMapping = static_cast<uint32_t>(layout->mappings.size());
            for (const auto& map : frame->getSignalMappings()) {
                const auto signal = map ? map->getSignal() : nullptr;
                if (!signal)
                    continue;
                const int number = signal->signalNr();
                if (number < 0 || static_cast<std::size_t>(number) >= layout->signals.size())
                    continue;
                SignalMapping m{};
                m.signal = signal.get();
                m.signalNumber = static_cast<uint32_t>(number);
                m.bitPosition = map->getBitPosition();
                m.size = signal->size();
                m.byteArray = signal->isByteArray();
                m.lsbFirst = (signal->getFlags() & AbstractSignal::FLAG_INTEL) != 0;
                const uint32_t muxBits = signal->getFlags() & AbstractSignal::FLAG_VIRTUAL;
                m.multiplexer = muxBits == AbstractSignal::FLAG_MULTIPLEXER;
                m.multiplexed = muxBits == AbstractSignal::FLAG_MULTIPLEXED;
                if (const auto* canSignal = dynamic_cast<const sdf::model::CANSignal*>(signal.get()))
                    m.multiplexerValue = canSignal->getMultiplexerValue();
                layout->mappings.push_back(m);
            }
            f.mappingCount = static_cast<uint32_t>(layout->mappings.size()) - f.firstMapping;
            layout->addFrameKey(f.key, f.number);
            layout->frames.push_back(f);
            layout->frameObjects.push_back(std::move(frame));
        }
        layout->frameStates.resize(layout->frames.size());
        for (const auto& item : simplified->getChildrenCopy(typeid(sdf::model::LINEventFrame))) {
            auto event = std::static_pointer_cast<sdf::model::LINEventFrame>(item);
            layout->eventFrames.try_emplace(static_cast<uint32_t>(event->frameId()), std::move(event));
        }
    }
    const int number = section ? section->getIndex() : -1;
    {
        std::lock_guard<std::recursive_mutex> guard(reportStateLock_);
        section_ = section;
        assignedSectionNumber_ = number;
        layout_ = std::move(layout);
        unknownFrameMode_ = 0;
        knownFrameMode_ = 0;
    }
    macroResults_.clear();
}

std::shared_ptr<sdf::model::AbstractSection> Channel::section() const
{
    std::lock_guard<std::recursive_mutex> guard(reportStateLock_);
    return section_;
}

int Channel::sectionNumber() const
{
    std::shared_ptr<sdf::model::AbstractSection> assigned;
    int number = -1;
    {
        std::lock_guard<std::recursive_mutex> guard(reportStateLock_);
        assigned = section_;
        number = assignedSectionNumber_;
    }
    if (!assigned)
        return -1;
    // Asked afresh while the section stands in a file: sections may move.
    const int current = assigned->getIndex();
    return current >= 0 ? current : number;
}

void Channel::setDefaultModes(uint32_t unknownFrameMode, uint32_t knownFrameMode)
{
    std::lock_guard<std::recursive_mutex> guard(reportStateLock_);
    unknownFrameMode_ = unknownFrameMode;
    knownFrameMode_ = knownFrameMode;
}

void Channel::setUnknownFrameMode(uint32_t mode)
{
    std::lock_guard<std::recursive_mutex> guard(reportStateLock_);
    unknownFrameMode_ = mode;
}

void Channel::setKnownFrameMode(uint32_t mode)
{
    std::lock_guard<std::recursive_mutex> guard(reportStateLock_);
    knownFrameMode_ = mode;
}

uint32_t Channel::getUnknownFrameMode() const
{
    std::lock_guard<std::recursive_mutex> guard(reportStateLock_);
    return unknownFrameMode_;
}

uint32_t Channel::getKnownFrameMode() const
{
    std::lock_guard<std::recursive_mutex> guard(reportStateLock_);
    return knownFrameMode_;
}

Channel::FrameState* Channel::frameStateFor(uint32_t key, int frameIndex)
{
    if (frameIndex >= 0)
        return &layout_->frameStates[static_cast<std::size_t>(frameIndex)];
    return &layout_->otherFrames[key];
}

const Channel::FrameState* Channel::findFrameState(uint32_t key) const
{
    return findFrameState(key, layout_->frameIndexOf(key));
}

const Channel::FrameState* Channel::findFrameState(uint32_t key, int index) const
{
    if (index >= 0)
        return &layout_->frameStates[static_cast<std::size_t>(index)];
    const auto it = layout_->otherFrames.find(key);
    return it == layout_->otherFrames.end() ? nullptr : &it->second;
}

void Channel::setFrameMode(uint32_t key, uint32_t mode)
{
    std::lock_guard<std::recursive_mutex> guard(reportStateLock_);
    FrameState* state = frameStateFor(key, layout_->frameIndexOf(key));
    state->mode = mode;
    state->modeSet = true;
}

bool Channel::setSignalMode(int signalNumber, uint32_t mode)
{
    std::lock_guard<std::recursive_mutex> guard(reportStateLock_);
    if (signalNumber < 0 || static_cast<std::size_t>(signalNumber) >= layout_->signals.size())
        return false;
    layout_->signals[static_cast<std::size_t>(signalNumber)].mode = mode;
    return true;
}

uint32_t Channel::frameKeyOf(const AbstractFrame& frame) const
{
    return frame.frameId().id | (type() == ChannelCAN && frame.isExtended() ? kExtendedKey : 0);
}

// ---- caches and small state -----------------------------------------------------

void Channel::setCachedHwState(uint32_t state)
{
    cachedHwState_.store(state == 0 || state == 1 ? static_cast<int32_t>(state) : -1);
    if (LogDumper* log = debugLog())
        log->logf(3, "Cached HwState: %d", static_cast<int>(state));
}

void Channel::setCachedBusSpeed(uint32_t speed)
{
    cachedBusSpeed_.store(static_cast<int32_t>(speed));
    if (LogDumper* log = debugLog())
        log->logf(3, "Cached BusSpeed: %d", static_cast<int>(speed));
}

std::vector<CommandResultEntry> Channel::getLastAnswer() const
{
    std::lock_guard<std::mutex> guard(lastAnswerMutex_);
    return lastAnswer_;
}

void Channel::setLastAnswer(const std::vector<CommandResultEntry>& entries)
{
    std::lock_guard<std::mutex> guard(lastAnswerMutex_);
    lastAnswer_ = entries;
}

bool Channel::isValidFrameId(const uint32_t* id, bool extended) const
{
    if (!id)
        return false;
    switch (type()) {
    case ChannelLIN: return *id < 64;
    case ChannelCAN: return *id < 0x20000000u && (*id < 2048 || extended);
    default: return true;
    }
}

bool Channel::hasSubscribers(uint32_t kind) const
{
    bool any = false;
    uint32_t k = 0;
    std::apply([&](const auto&... table) { ((any = any || (k++ == kind && !table.empty())), ...); },
               subscribers_);
    return any;
}

// ---- polling helpers -------------------------------------------------------------

int Channel::getSignal(int signalNumber, _KXC_SIGNAL* out, int64_t* timeMs) const
{
    if (!out) {
        reportError("signal parameter should not be null");
        return kErrParameter;
    }
    std::memset(out, 0, sizeof(*out));
    if (type() == ChannelDevice)
        return kErrInvalidHandle;
    std::lock_guard<std::recursive_mutex> guard(reportStateLock_);
    if (!section_ || !layout_->hasModel)
        return kErrNoSection;
    if (signalNumber < 0 || static_cast<std::size_t>(signalNumber) >= layout_->signals.size())
        return kErrParameter;
    const SignalState& state = layout_->signals[static_cast<std::size_t>(signalNumber)];
    if (!state.stored)
        return kErrNothingAvailable;
    *out = state.last;
    if (timeMs)
        *timeMs = state.timeMs;
    return 0;
}

int Channel::getLastFrame(int frameNumber, _KXC_FRAME* out) const
{
    if (!out) {
        reportError("frame parameter should not be null");
        return kErrParameter;
    }
    uint32_t key;
    {
        std::lock_guard<std::recursive_mutex> guard(reportStateLock_);
        if (!section_)
            return kErrNoSection;
        if (frameNumber < 0 || static_cast<std::size_t>(frameNumber) >= layout_->frames.size()) {
            reportError("frame number " + std::to_string(frameNumber) + " does not exist");
            return kErrParameter;
        }
        key = layout_->frames[static_cast<std::size_t>(frameNumber)].key;
    }
    return getLastFrameById(key, out);
}

int Channel::getLastFrameById(uint32_t key, _KXC_FRAME* out) const
{
    return getLastFrameById(key, out, nullptr);
}

int Channel::getLastFrameById(uint32_t key, _KXC_FRAME* out, int64_t* arrivalMs) const
{
    if (!out) {
        reportError("frame parameter should not be null");
        return kErrParameter;
    }
    std::lock_guard<std::recursive_mutex> guard(reportStateLock_);
    const FrameState* state = findFrameState(key);
    if (!state || !state->stored)
        return kErrNothingAvailable;
    *out = state->last;
    if (arrivalMs)
        *arrivalMs = state->arrivalMs;
    return 0;
}

int Channel::storeReportedSignal(const _KXC_SIGNAL& record)
{
    std::lock_guard<std::recursive_mutex> guard(reportStateLock_);
    if (!section_)
        return kErrNoSection;
    if (record.index >= layout_->signals.size())
        return kErrParameter;
    SignalState& state = layout_->signals[record.index];
    state.last = record;
    state.timeMs = wallMilliseconds();
    state.stored = true;
    return 0;
}

// ---- raw master request and slave responses ---------------------------------------

void Channel::setPendingRawMasterState(const RawMasterState& state)
{
    std::lock_guard<std::mutex> guard(rawSlaveMutex_);
    pendingRawMaster_ = state;
}

void Channel::activatePendingRawMasterState()
{
    std::lock_guard<std::mutex> guard(rawSlaveMutex_);
    activeRawMaster_ = pendingRawMaster_;
    rawSlaveStore_.clear();
}

Channel::RawMasterState Channel::getRawMasterState() const
{
    std::lock_guard<std::mutex> guard(rawSlaveMutex_);
    return activeRawMaster_;
}

CommandResult Channel::updRawSlaveResponse()
{
    std::lock_guard<std::mutex> guard(rawSlaveMutex_);
    activeRawMaster_.requestCounter = 0xFFFFFFFFu;
    activeRawMaster_.expected = 0;
    activeRawMaster_.received = 0;
    rawSlaveStore_.clear();
    return CommandResult(0);
}

std::size_t Channel::takeRawSlaveBytes(uint8_t* out, std::size_t maxBytes)
{
    std::lock_guard<std::mutex> guard(rawSlaveMutex_);
    const std::size_t n = std::min(maxBytes / 8 * 8, rawSlaveStore_.size());
    if (out)
        std::copy_n(rawSlaveStore_.begin(), n, out);
    rawSlaveStore_.erase(rawSlaveStore_.begin(), rawSlaveStore_.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
}

std::size_t Channel::rawSlaveByteCount() const
{
    std::lock_guard<std::mutex> guard(rawSlaveMutex_);
    return rawSlaveStore_.size();
}

bool Channel::hasRawSlaveFeature() const
{
    if (!connection_)
        return false;
    const _KXC_TARGETID target = connection_->getTargetId();
    return isDeviceFeatureAvailable(target.hwtype, target.version, kRawSlaveFeature);
}

template <class Record>
void Channel::captureRawSlave(const Record& frame)
{
    const uint32_t counter = (frame.busFlags >> 6) & 0x07;
    const bool feature = hasRawSlaveFeature();
    std::lock_guard<std::mutex> guard(rawSlaveMutex_);
    const uint32_t expected = activeRawMaster_.requestCounter;
    const bool matches = counter == expected || expected == 0xFFFFFFFFu;
    if (feature ? !matches : counter == 0)
        return;
    rawSlaveStore_.insert(rawSlaveStore_.end(), frame.data, frame.data + 8);
    if (rawSlaveStore_.size() > rawSlaveLimit_)
        rawSlaveStore_.erase(rawSlaveStore_.begin(),
                             rawSlaveStore_.begin() + static_cast<std::ptrdiff_t>(rawSlaveStore_.size() - rawSlaveLimit_));
    ++activeRawMaster_.received;
}

// ---- diagnostic protocols ----------------------------------------------------------

void Channel::ensureProtocolHandler()
{
    std::lock_guard<std::mutex> guard(protocolHandlerMutex_);
    if (protocolHandlerOwner_)
        return;
    auto self = std::static_pointer_cast<Channel>(getSharedPtr());
    auto handler = std::make_shared<ProtocolHandler>(self);
    handler->start();
    protocolHandlerOwner_ = handler;
    protocolHandler_.store(handler.get());
}

bool Channel::awaitProtocolFrames(uint64_t timeoutMs) const
{
    ProtocolHandler* handler = protocolHandler_.load(std::memory_order_acquire);
    return !handler || handler->awaitDelivered(timeoutMs);
}

std::shared_ptr<ProtocolBase> Channel::create_ISO_TP_Protocol(
    const std::string& name, const std::vector<std::tuple<std::string, std::string, int64_t>>&)
{
    if (!isBusChannel())
        return {};
    auto protocol = ProtocolBase::getIsoTpFactory()(name, *this);
    if (protocol)
        addProtocol(protocol);
    return protocol;
}

void Channel::addProtocol(const std::shared_ptr<ProtocolBase>& protocol)
{
    ensureProtocolHandler();
    protocol->setParent(getSharedPtr());
}

uint64_t Channel::getProtocolCount() const
{
    return getChildCount(typeid(ProtocolBase));
}

std::shared_ptr<ProtocolBase> Channel::getProtocolByIndex(uint64_t index) const
{
    return std::static_pointer_cast<ProtocolBase>(getChild(typeid(ProtocolBase), index));
}

std::shared_ptr<ProtocolBase> Channel::getProtocolByName(const std::string& name) const
{
    return std::static_pointer_cast<ProtocolBase>(findChildByName(typeid(ProtocolBase), name));
}

// ---- received frames ---------------------------------------------------------------

namespace {

// Decodes one mapped signal; false when the frame is too short for it or a
// bounded read refuses it.
template <class Record>
bool extractSignal(const SignalMapping& m, const Record& frame, _KXC_SIGNAL& out)
{
    const uint32_t length = std::min<uint32_t>(frame.length, sizeof(frame.data));
    const uint32_t e = (m.lsbFirst && m.size != 0) ? static_cast<uint32_t>(m.size - 1) : 0;
    if (m.size <= 0 || (static_cast<uint64_t>(m.bitPosition) + e + 7) / 8 > length)
        return false;
    if (m.byteArray) {
        out.isArray = 1;
        out.arrayLength = static_cast<uint32_t>((m.size - 1) / 8 + 1);
        if (out.arrayLength > sizeof(out.array))
            return false;
        return m.signal->getBytesFromFrameData(frame.data, length, m.bitPosition, out.array, sizeof(out.array)) == 0;
    }
    if constexpr (std::is_same_v<Record, _KXC_FRAME>) {
        return m.signal->getValueFromFrameData(frame.data, length, m.bitPosition, out.value) == 0;
    } else {
        if (m.size > 64)
            return false;
        uint8_t bytes[8] = {};
        if (!utils::extractBits(std::span<const uint8_t>(frame.data, length), std::span<uint8_t>(bytes), m.size,
                                m.bitPosition, !m.lsbFirst, false))
            return false;
        uint64_t raw = 0;
        for (int i = 7; i >= 0; --i)
            raw = (raw << 8) | bytes[i];
        out.value = m.signal->extendSign(raw);
        return true;
    }
}

bool sameSignalValue(const _KXC_SIGNAL& stored, const _KXC_SIGNAL& fresh)
{
    if (stored.isArray == 1)
        return fresh.arrayLength == 0 ||
               std::memcmp(stored.array, fresh.array, std::min<uint32_t>(fresh.arrayLength, 8)) == 0;
    return stored.value == fresh.value;
}

} // namespace

int Channel::processFrameReport(ReceivedReport<_KXC_FRAME>* report, bool signalsOnly)
{
    return processFrame(report, signalsOnly);
}

int Channel::processJumboFrameReport(ReceivedReport<_KXC_JUMBO_FRAME>* report, bool signalsOnly)
{
    return processFrame(report, signalsOnly);
}

template <class Record>
int Channel::processFrame(ReceivedReport<Record>* report, bool signalsOnly)
{
    if (!report)
        return 0;
    constexpr bool plainFrame = std::is_same_v<Record, _KXC_FRAME>;
    Record& frame = report->getRecord();
    const uint16_t kind = info_.type;

    // 1. Diagnostic feed.
    if (!signalsOnly) {
        if (ProtocolHandler* handler = protocolHandler_.load(std::memory_order_acquire)) {
            _KXC_JUMBO_FRAME copy;
            if constexpr (plainFrame) {
                if (kind == ChannelLIN)
                    frame.frameId &= 0x3F;
                convertFrameToJumboFrame(copy, frame);
            } else {
                copy = frame;
                if (kind == ChannelLIN)
                    copy.frameId &= 0x3F;
            }
            handler->queueFrame(copy);
        }
    }
    // 2. Frame key.
    const uint32_t key = kind == ChannelCAN ? (frame.frameId | ((frame.busFlags & 0x01) ? kExtendedKey : 0))
                                            : frame.frameId;
    // 3. Raw slave responses.
    if (kind == ChannelLIN && key == 0x3D && (frame.busFlags & 0x10))
        captureRawSlave(frame);

    ReportQueueThread* queues = connection_ ? &connection_->getReportQueues() : nullptr;
    const int32_t protocolVersion = connection_ ? connection_->protocolSupportVersion() : 1;
    const uint32_t length = static_cast<uint32_t>(frame.length);

    std::lock_guard<std::recursive_mutex> guard(reportStateLock_);
    DecodeLayout& layout = *layout_;
    const int keyIndex = layout.frameIndexOf(key);
    // A plain frame is remembered below, so its state is made here at once:
    // one lookup of the key serves both. A fresh state holds nothing and
    // counts as none.
    FrameState* storedState = nullptr;
    if constexpr (plainFrame)
        storedState = frameStateFor(key, keyIndex);
    const FrameState* keyState = plainFrame ? storedState : findFrameState(key, keyIndex);
    // 4. Change against the last frame of the key.
    const bool changed =
        !(keyState && keyState->stored && keyState->last.length == length &&
          (length == 0 || (length <= sizeof(keyState->last.data) &&
                           std::memcmp(keyState->last.data, frame.data, length) == 0)));
    bool decision = false;
    bool stop = false;
    if (!section_) {
        // 5. No section.
        stop = signalsOnly;
    } else {
        // 6. Find the frame.
        const FrameLayout* found = nullptr;
        const bool lookUp = kind == ChannelCAN || (frame.busFlags & 0x20) ||
                            !((frame.busFlags & 0x04) || length == 0);
        if (lookUp) {
            if (keyIndex >= 0) {
                found = &layout.frames[static_cast<std::size_t>(keyIndex)];
            } else if (kind == ChannelLIN && length > 0) {
                const auto event = layout.eventFrames.find(frame.frameId);
                if (event != layout.eventFrames.end()) {
                    const int carried = layout.frameIndexOf(frame.data[0] & 0x3Fu);
                    if (carried >= 0 && event->second->containsFrame(static_cast<uint32_t>(carried)))
                        found = &layout.frames[static_cast<std::size_t>(carried)];
                }
            }
        }
        if (!found) {
            decision = unknownFrameMode_ == ReportModeEvery || (unknownFrameMode_ == ReportModeOnChange && changed);
            stop = signalsOnly;
        } else {
            // 7. Known frame.
            uint32_t m = knownFrameMode_;
            if (m != ReportModeEvery && keyState && keyState->modeSet && keyState->mode != 0)
                m = keyState->mode;
            // A frame of another class on a LIN channel counts as matching.
            const bool checksumMatches =
                kind != ChannelLIN || !found->linFrame || (found->classicChecksum == ((frame.busFlags & 0x01) != 0));
            if ((frame.frameFlags & 0x20) ||
                ((frame.frameFlags & 0x10) && (length != found->size || !checksumMatches))) {
                decision = true;
                stop = signalsOnly;
            } else {
                if (protocolVersion >= 1 && !(frame.frameFlags & 0x01)) {
                    const SignalMapping* begin = layout.mappings.data() + found->firstMapping;
                    const SignalMapping* end = begin + found->mappingCount;
                    uint64_t muxValue = 0;
                    if (kind == ChannelCAN) {
                        for (const SignalMapping* it = begin; it != end; ++it) {
                            if (!it->multiplexer)
                                continue;
                            _KXC_SIGNAL probe{};
                            if (extractSignal(*it, frame, probe))
                                muxValue = probe.value;
                            break;
                        }
                    }
                    int64_t now = 0;
                    for (const SignalMapping* it = begin; it != end; ++it) {
                        if (kind == ChannelCAN && it->multiplexed &&
                            static_cast<uint64_t>(it->multiplexerValue) != muxValue)
                            continue;
                        SignalState& state = layout.signals[it->signalNumber];
                        const uint32_t s = state.mode;
                        if (s == 0)
                            continue;
                        m = m == ReportModeEvery ? ReportModeEvery : s;
                        _KXC_SIGNAL record{};
                        record.index = it->signalNumber;
                        record.timestamp = frame.timestamp;
                        record.channel = info_.id;
                        if (!extractSignal(*it, frame, record))
                            continue;
                        if (s == ReportModeOnChange && state.stored && sameSignalValue(state.last, record))
                            continue;
                        if (!now)
                            now = wallMilliseconds();
                        state.last = record;
                        state.timeMs = now;
                        state.stored = true;
                        if (queues)
                            queues->pushReport(queues->makeReport(ReportSignal, info_.id, record), *this);
                    }
                }
                // 8. Decision.
                decision = m == ReportModeEvery || (m == ReportModeOnChange && changed);
                stop = signalsOnly;
            }
        }
    }
    if (stop) {
        delete report;
        return 0;
    }
    // 9. Forwarding and memory.
    if (keyState && keyState->modeSet)
        decision = decision || keyState->mode == ReportModeEvery ||
                   (keyState->mode == ReportModeOnChange && changed);
    const bool forward = decision || unknownFrameMode_ != 0 || knownFrameMode_ != 0;
    if constexpr (plainFrame) {
        storedState->last = frame;
        storedState->stored = true;
        storedState->arrivalMs = wallMilliseconds();
    }
    if (forward && queues)
        queues->pushReport(report, *this);
    else
        delete report;
    return 0;
}

// ---- reporting-mode reads for the command methods ------------------------------------

bool Channel::findFrameMode(uint32_t key, uint32_t& mode) const
{
    std::lock_guard<std::recursive_mutex> guard(reportStateLock_);
    const FrameState* state = findFrameState(key);
    if (!state || !state->modeSet)
        return false;
    mode = state->mode;
    return true;
}

uint32_t Channel::signalMode(const AbstractSignal& signal) const
{
    std::lock_guard<std::recursive_mutex> guard(reportStateLock_);
    const int number = signal.signalNr();
    if (number < 0 || static_cast<std::size_t>(number) >= layout_->signals.size())
        return ReportModeOff;
    return layout_->signals[static_cast<std::size_t>(number)].mode;
}

void Channel::reportSignalFromStoredFrame(const AbstractSignal& signal, uint32_t key, uint32_t& lastTimestamp)
{
    std::lock_guard<std::recursive_mutex> guard(reportStateLock_);
    const int index = layout_->frameIndexOf(key);
    const FrameState* frame = findFrameState(key, index);
    const int number = signal.signalNr();
    if (!frame || !frame->stored || (frame->last.frameFlags & 0x01) || frame->last.timestamp <= lastTimestamp ||
        index < 0 || number < 0 || static_cast<std::size_t>(number) >= layout_->signals.size())
        return;
    const FrameLayout& f = layout_->frames[static_cast<std::size_t>(index)];
    for (uint32_t i = f.firstMapping; i < f.firstMapping + f.mappingCount; ++i) {
        const SignalMapping& m = layout_->mappings[i];
        if (m.signalNumber != static_cast<uint32_t>(number))
            continue;
        _KXC_SIGNAL record{};
        record.index = m.signalNumber;
        record.timestamp = frame->last.timestamp;
        record.channel = info_.id;
        if (!extractSignal(m, frame->last, record))
            return;
        lastTimestamp = frame->last.timestamp;
        // The stored time is wall-clock milliseconds: when the frame arrived.
        SignalState& state = layout_->signals[m.signalNumber];
        state.last = record;
        state.timeMs = frame->arrivalMs;
        state.stored = true;
        if (connection_)
            connection_->getReportQueues().pushReport(
                connection_->getReportQueues().makeReport(ReportSignal, info_.id, record));
        return;
    }
}

} // namespace kestrix
