#include "device/Connection.h"

#include "channel/Channel.h"
#include "core/DeviceTypeCatalog.h"
#include "core/ErrorCodes.h"
#include "core/ErrorStream.h"
#include "core/SharedObject.h"
#include "core/LibrarySettings.h"
#include "device/BaseDeviceConnection.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/SDFFile.h"

#include <cstring>

namespace kestrix {
namespace {

constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr const char* kObserverName = "KeepAliveThread";
constexpr uint32_t kSmallCommand = 512;
constexpr uint32_t kLargeCommand = 5120;
// "debug" with this value tells the device that time-outs are not handled.
constexpr uint32_t kDebugNoTimeoutHandling = 999;

// The identity of a device that does not answer "targetid".
_KXC_TARGETID substituteTargetId()
{
    _KXC_TARGETID id{};
    id.hwtype = 0x100;
    id.snum = 0xFFFFFFFFu;
    id.heap = 0xFFFFFFFFu;
    std::strcpy(id.name, "Kestrix");
    return id;
}

// The protocol versions a catalogue row can grant, best first.
constexpr uint32_t kProtocolClasses[] = {DeviceFeatureProtocol6, DeviceFeatureProtocol5,
                                         DeviceFeatureProtocol4};

} // namespace

Connection::Connection(BaseDeviceConnection* transport)
    : DerivedPropertyManager(transport),
      receiver_(this),
      reportQueues_(this),
      keepAlive_(this),
      logParser_(this),
      transactions_(this),
      protocolHandler_(std::make_unique<KestrixProtocolHandler>(this))
{
    names_.push_back(std::make_unique<const std::string>());
    name_.store(names_.back().get());
    if (isState(ConnectionState::Connected))
        startThreads();
    setTimeoutHandlingEnabled(utils::getTimeoutHandlingEnabled());
}

Connection::~Connection()
{
    switch (static_cast<ConnectionState>(getState())) {
    case ConnectionState::Connected:
    case ConnectionState::Established:
    case ConnectionState::SectionDownloading:
    case ConnectionState::SdfDownloading:
        shutdown();
        break;
    default:
        break;
    }
    stopThreads();
    delete transport_;
    transport_ = nullptr;
    defaultChannel_.store(nullptr);
    legacyAnswerChannel_.store(nullptr);
    for (std::atomic<Channel*>& slot : channelsByNumber_)
        slot.store(nullptr);
    channelSnapshot_.store(nullptr);
    {
        std::lock_guard<std::mutex> guard(connectionMutex_);
        for (const utils::BaseItem::Ptr& item : getChildrenCopy(typeid(Channel)))
            SharedObject::release(SharedObject::findHandle(static_cast<Channel*>(item.get())->getPropertyManager()));
    }
    protocolHandler_.reset();
}

LogDumper* Connection::log() const
{
    return transport_ ? &transport_->getDebugLog() : nullptr;
}

std::string Connection::threadTag(const std::string& portName)
{
    static constexpr std::string_view kTtyPrefix = "/dev/tty";
    if (portName.size() > kTtyPrefix.size() && portName.compare(0, kTtyPrefix.size(), kTtyPrefix) == 0)
        return portName.substr(kTtyPrefix.size());
    if (portName.size() >= 8)
        return portName.substr(0, 7);
    return portName;
}

void Connection::setThreadNames(const std::string& portName)
{
    const std::string tag = threadTag(portName);
    receiver_.setName("KX-RecvT " + tag);
    reportQueues_.setName("KX-UserC " + tag);
    keepAlive_.setName("KX-KeepA " + tag);
}

void Connection::startThreads()
{
    setThreadNames(transport_->getName());
    receiver_.start();
    reportQueues_.start();
    keepAlive_.start();
    transactions_.addSentObserver(kObserverName, [this](const std::shared_ptr<Transaction>& t) {
        keepAlive_.onTransactionSent(t);
    });
    transactions_.addFinishedObserver(kObserverName, [this](const std::shared_ptr<Transaction>& t) {
        keepAlive_.onTransactionFinished(t);
    });
    receiver_.addErrorCallback(kObserverName, [this](const _KXC_ERROR& e) { keepAlive_.onError(e); });
    receiver_.addEventCallback(kObserverName, [this](const _KXC_EVENT& e) { keepAlive_.onEvent(e); });
}

void Connection::stopThreads()
{
    // The keep-alive thread may wait for the answer of its "nop": it ends
    // before the receiver does.
    keepAlive_.stop();
    keepAlive_.join();
    receiver_.stop();
    receiver_.join();
    reportQueues_.stop();
    reportQueues_.joinThread();
}

void Connection::identifyDevice()
{
    LogDumper* debugLog = log();
    debugLog->log(3, "Request target ID");
    _KXC_TARGETID id{};
    const int32_t code = protocolHandler_->targetid(id)->getResultCode();
    if (code < 0)
        id = substituteTargetId();
    setTargetId(id);

    deviceType_.store(
        resolveHardwareTypeAlias(static_cast<int32_t>(isKnownHardwareType(id.hwtype)), id.name));
    const DeviceTypeInfo* row = findDeviceType(static_cast<uint32_t>(deviceType_.load()));
    const uint32_t rowType = row ? row->hardwareType : 0;
    debugLog->logf(3, "Patched info: hwtype=%d name=\"%s\"", static_cast<int>(rowType),
                   row && row->name ? row->name : "");

    int32_t version = 0;
    for (uint32_t featureClass : kProtocolClasses) {
        if (isDeviceFeatureAvailable(rowType, id.version, featureClass)) {
            version = static_cast<int32_t>(featureClass);
            break;
        }
    }
    setProtocolSupportVersion(version);
    if (version >= 5) {
        debugLog->logf(3, "Request protocol version %d, since firmware is compatible", version);
        protocolHandler_->nop(static_cast<uint8_t>(version));
    }
}

void Connection::createChannels()
{
    if (protocolSupportVersion() < 1) {
        addChannel(std::make_shared<Channel>(this, 0, ChannelDevice));
        addChannel(std::make_shared<Channel>(this, 1, ChannelLIN));
        return;
    }
    // Each channel asks the device for its kind and name while it is built.
    const uint32_t count = getTargetId().spare;
    for (uint32_t i = 0; i < count; ++i)
        addChannel(std::make_shared<Channel>(this, i, Channel::kAskDevice));
}

bool Connection::initialize()
{
    if (!transport_)
        return false;
    LogDumper* debugLog = log();
    debugLog->log(3, "Initialize communication");
    const int32_t silenced = protocolHandler_->silence(kNone, 0)->getResultCode();
    if (silenced != 0 && silenced != -1) {
        // A datagram finds no peer to refuse it, so a wrong address or a TCP
        // device behind the port only shows as silence.
        if (silenced == KX_ERR_TIMEOUT && transport_->getType() == ConnectionType::Udp)
            debug::ErrorStream("", 0, "", "default")
                << "silence failed with code " << silenced << ": nothing answered over UDP at "
                << transport_->getName() << " (a TCP device is opened with KXC_openPort)";
        return false;
    }

    setProtocolSupportVersion(0);
    debugLog->log(3, "Request protocol version 4");
    protocolHandler_->nop(4);

    identifyDevice();

    supportedSdfVersion_.store(200);
    if (protocolSupportVersion() >= 1) {
        debugLog->log(3, "Request sysinfo");
        supportedSdfVersion_.store(300);
        const CommandResult sysinfo = protocolHandler_->sysinfo(0, 0)->getCommandResult();
        const std::vector<CommandResultEntry> values = sysinfo.getResults();
        if (sysinfo.getCode() == 0 && !values.empty())
            supportedSdfVersion_.store(static_cast<uint32_t>(values.front().asInt32()));
    }

    const _KXC_TARGETID id = getTargetId();
    const bool large =
        isDeviceFeatureAvailable(isKnownHardwareType(id.hwtype), id.version, DeviceFeatureLargeCommands);
    transactions_.setMessageBufferSize(large ? kLargeCommand : kSmallCommand);

    createChannels();
    if (protocolSupportVersion() >= 1 && !getTimeoutHandlingEnabled())
        protocolHandler_->debug(0, kDebugNoTimeoutHandling);
    debugLog->log(3, "Connection established");
    return true;
}

void Connection::checkLink()
{
    if (!transport_ || !transport_->isLost() || linkLost_.exchange(true))
        return;
    keepAlive_.onLinkLost(transport_->lostReason());
    transactions_.failAll();
    reportQueues_.wakeTakers();
    for (const std::shared_ptr<Channel>& channel : getChannels())
        channel->getDirectModeBuffer().close();
}

bool Connection::close()
{
    // Direct-mode readers stop waiting for bytes that can no longer come.
    for (const utils::BaseItem::Ptr& item : getChildrenCopy(typeid(Channel)))
        static_cast<Channel*>(item.get())->getDirectModeBuffer().close();
    if (!transport_)
        return true;
    transport_->getDebugLog().log(3, "Close connection, silence device");
    logParser_.closeAllLogFiles();
    // Commands in flight and those waiting for their turn fail now, later
    // ones without being written; the device still hears "silence".
    transactions_.close();
    if (!transport_->isClosed() && !transport_->isLost())
        protocolHandler_->silence(kNone, kNone);
    transactions_.failAll();
    // The threads stop before the transport closes, so that the receiver
    // never reads a descriptor that is being closed.
    stopThreads();
    // Readers waiting for direct-mode bytes return.
    for (const std::shared_ptr<Channel>& channel : getChannels())
        channel->getDirectModeBuffer().close();
    if (!transport_->closeAndWait()) {
        debug::ErrorStream("", 0, "", "default") << "could not close connection to device";
        return false;
    }
    return true;
}

_KXC_TARGETID Connection::getTargetId() const
{
    std::lock_guard<std::mutex> guard(targetIdMutex_);
    return targetId_;
}

void Connection::setTargetId(const _KXC_TARGETID& id)
{
    std::lock_guard<std::mutex> guard(targetIdMutex_);
    targetId_ = id;
    targetId_.name[sizeof(targetId_.name) - 1] = 0;
    if (*name_.load() != targetId_.name) {
        names_.push_back(std::make_unique<const std::string>(targetId_.name));
        name_.store(names_.back().get(), std::memory_order_release);
    }
}

Channel* Connection::registered(Channel* channel)
{
    if (channel)
        SharedObject::getHandle(channel->getPropertyManager());
    return channel;
}

Channel* Connection::findDefaultChannel()
{
    if (Channel* cached = defaultChannel_.load())
        return cached;
    // A channel's kind may be learnt after it is attached, so the first LIN
    // channel is sought until there is one.
    if (const ChannelSnapshot* snapshot = channelSnapshot_.load(std::memory_order_acquire)) {
        for (Channel* channel : snapshot->channels) {
            if (channel->getKind() == ChannelLIN) {
                defaultChannel_.store(channel);
                return channel;
            }
        }
    }
    return nullptr;
}

Channel* Connection::findChannelByNumber(uint32_t number)
{
    if (number > 0xFFFF)
        return nullptr;
    // Runs for every received message.
    if (number < kDirectChannels)
        return channelsByNumber_[number].load(std::memory_order_acquire);
    if (const ChannelSnapshot* snapshot = channelSnapshot_.load(std::memory_order_acquire)) {
        for (Channel* channel : snapshot->channels) {
            if (channel->getNumber() == number)
                return channel;
        }
    }
    return nullptr;
}

Channel* Connection::getDefaultChannel()
{
    return registered(findDefaultChannel());
}

Channel* Connection::getChannelByNumber(uint32_t number)
{
    return registered(findChannelByNumber(number));
}

void Connection::addChannel(const std::shared_ptr<Channel>& channel)
{
    std::lock_guard<std::mutex> guard(connectionMutex_);
    channel->setConnection(std::static_pointer_cast<Connection>(getSharedPtr()));
    const uint32_t number = channel->getNumber();
    if (number < kDirectChannels && !channelsByNumber_[number].load(std::memory_order_relaxed))
        channelsByNumber_[number].store(channel.get(), std::memory_order_release);
    const ChannelSnapshot* current = channelSnapshot_.load(std::memory_order_relaxed);
    auto next = std::make_unique<ChannelSnapshot>();
    if (current)
        next->channels = current->channels;
    next->channels.push_back(channel.get());
    channelSnapshot_.store(next.get(), std::memory_order_release);
    channelSnapshots_.push_back(std::move(next));
}

Connection::ChannelList Connection::getChannels() const
{
    ChannelList channels;
    std::lock_guard<std::mutex> guard(connectionMutex_);
    for (const utils::BaseItem::Ptr& item : getChildrenCopy(typeid(Channel)))
        channels.push_back(std::static_pointer_cast<Channel>(item));
    return channels;
}

Connection::ChannelList Connection::channelsOfKind(uint16_t kind) const
{
    ChannelList channels = getChannels();
    std::erase_if(channels, [kind](const std::shared_ptr<Channel>& c) { return c->getKind() != kind; });
    return channels;
}

Connection::ChannelList Connection::getLINChannels() const
{
    return channelsOfKind(ChannelLIN);
}

Connection::ChannelList Connection::getCANChannels() const
{
    return channelsOfKind(ChannelCAN);
}

uint64_t Connection::get_channel_count() const
{
    std::lock_guard<std::mutex> guard(connectionMutex_);
    return getChildCount(typeid(Channel));
}

namespace {

std::shared_ptr<Channel> atIndex(const Connection::ChannelList& channels, uint64_t index)
{
    return index < channels.size() ? channels[index] : nullptr;
}

std::shared_ptr<Channel> byName(const Connection::ChannelList& channels, const std::string& name)
{
    for (const std::shared_ptr<Channel>& channel : channels) {
        if (channel->getName() == name)
            return channel;
    }
    return nullptr;
}

} // namespace

std::shared_ptr<Channel> Connection::getLINChannelByIndex(uint64_t index) const
{
    return atIndex(getLINChannels(), index);
}

std::shared_ptr<Channel> Connection::getCANChannelByIndex(uint64_t index) const
{
    return atIndex(getCANChannels(), index);
}

std::shared_ptr<Channel> Connection::getChannelByIndex(uint64_t index) const
{
    return atIndex(getChannels(), index);
}

std::shared_ptr<Channel> Connection::channelAt(uint32_t index) const
{
    return std::static_pointer_cast<Channel>(getChild(typeid(Channel), index));
}

std::shared_ptr<Channel> Connection::getLINChannelByName(const std::string& name) const
{
    return byName(getLINChannels(), name);
}

std::shared_ptr<Channel> Connection::getCANChannelByName(const std::string& name) const
{
    return byName(getCANChannels(), name);
}

std::shared_ptr<Channel> Connection::getChannelByName(const std::string& name) const
{
    return byName(getChannels(), name);
}

bool Connection::takesSection(const Channel& channel, uint16_t kind)
{
    // Bit 0 of a channel's second further attribute keeps SDF sections off it.
    constexpr uint32_t kNoSectionBit = 0x1;
    return channel.getKind() == kind && !(channel.getChannelInfo().attribute2 & kNoSectionBit);
}

int32_t Connection::assignSections(const std::shared_ptr<sdf::model::SDFFile>& sdf)
{
    if (!sdf)
        return 0;
    ChannelList channels;
    std::vector<std::shared_ptr<sdf::model::AbstractSection>> sections;
    {
        std::lock_guard<std::mutex> guard(connectionMutex_);
        for (const utils::BaseItem::Ptr& item : getChildrenCopy(typeid(Channel)))
            channels.push_back(std::static_pointer_cast<Channel>(item));
        const uint64_t count = sdf->getSectionCount();
        for (uint64_t i = 0; i < count; ++i) {
            if (auto section = sdf->getSectionByIndex(i))
                sections.push_back(section);
        }
    }
    // One cursor per section kind, each moving forward only.
    struct Cursor {
        uint16_t kind;
        std::size_t next;
    };
    Cursor cursors[] = {{ChannelLIN, 0}, {ChannelCAN, 0}, {ChannelDevice, 0}};
    for (const auto& section : sections) {
        const auto kind = static_cast<uint16_t>(section->type());
        Cursor* cursor = nullptr;
        for (Cursor& c : cursors)
            cursor = c.kind == kind ? &c : cursor;
        if (!cursor)
            continue;
        while (cursor->next < channels.size()) {
            Channel& channel = *channels[cursor->next++];
            if (takesSection(channel, kind)) {
                channel.setSection(section);
                break;
            }
        }
    }
    return 0;
}

std::vector<CommandResultEntry> Connection::getLastAnswer() const
{
    std::lock_guard<std::mutex> guard(lastAnswerMutex_);
    return lastAnswer_;
}

void Connection::setLastAnswer(const std::vector<CommandResultEntry>& answer)
{
    std::lock_guard<std::mutex> guard(lastAnswerMutex_);
    lastAnswer_ = answer;
}

void Connection::addLogComment(const std::string& comment, uint64_t channel)
{
    logParser_.addComment(comment, channel);
}

} // namespace kestrix
