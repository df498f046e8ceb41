#include "channel/ProtocolBase.h"

#include "channel/Channel.h"

#include <algorithm>

namespace kestrix {
namespace {

std::shared_ptr<ProtocolBase> makePlainProtocol(const std::string& name, Channel& channel)
{
    return std::make_shared<ProtocolBase>(name, &channel);
}

std::atomic<ProtocolBase::IsoTpFactory> isoTpFactory{&makePlainProtocol};

bool isLin(const Channel* channel) { return channel && channel->getKind() == ChannelLIN; }

} // namespace

void ProtocolBase::setIsoTpFactory(IsoTpFactory factory)
{
    isoTpFactory.store(factory ? factory : &makePlainProtocol);
}

ProtocolBase::IsoTpFactory ProtocolBase::getIsoTpFactory()
{
    return isoTpFactory.load();
}

ProtocolBase::ProtocolBase(std::string name, const Channel* channel)
    : name_(std::move(name)),
      flags_(isLin(channel) ? 9u : 8u),
      requestFrameId_(isLin(channel) ? 0x3Cu : 1u),
      responseFrameId_(isLin(channel) ? 0x3Du : 2u),
      padding_(isLin(channel) ? 0xFF : 0xCC)
{
}

ProtocolBase::~ProtocolBase() = default;

// The face is the protocol's own property part; its table, whose "service"
// child hands out the services, is filled by diag/ProtocolProperties.cpp
// when the library loads.
std::shared_ptr<utils::PropertyManagerInterface> ProtocolBase::getPropertyManager()
{
    return utils::managerPartOf<utils::PropertyManager<ProtocolBase>>(*this);
}

std::shared_ptr<Channel> ProtocolBase::getChannel() const
{
    return std::dynamic_pointer_cast<Channel>(getParent());
}

std::shared_ptr<Channel> ProtocolBase::busChannel(int kind) const
{
    std::shared_ptr<Channel> channel = getChannel();
    if (!channel || !channel->isBusChannel() || (kind >= 0 && channel->getKind() != kind))
        return {};
    return channel;
}

void ProtocolBase::processFrame(const _KXC_JUMBO_FRAME& frame)
{
    {
        std::lock_guard<std::recursive_mutex> guard(callbackMutex_);
        if (firstFrameCallback_ && isFirstFrame(frame)) {
            std::shared_ptr<utils::BaseItem> item = sharedFromThisOrNull();
            if (item) {
                auto self = std::static_pointer_cast<ProtocolBase>(item);
                if (auto object = makeFirstFrameObject(self, frame))
                    firstFrameCallback_(object);
            }
        }
    }
    std::lock_guard<std::recursive_mutex> guard(getLock());
    for (const auto& service : running_)
        service->receiveFrame(frame);
}

bool ProtocolBase::isFirstFrame(const _KXC_JUMBO_FRAME&) const
{
    return false;
}

std::shared_ptr<utils::PropertyManagerInterface>
ProtocolBase::makeFirstFrameObject(const std::shared_ptr<ProtocolBase>&, const _KXC_JUMBO_FRAME&)
{
    return {};
}

void ProtocolBase::addRunningService(const std::shared_ptr<RunningService>& service)
{
    std::lock_guard<std::recursive_mutex> guard(getLock());
    if (service && std::find(running_.begin(), running_.end(), service) == running_.end())
        running_.push_back(service);
}

void ProtocolBase::removeRunningService(const RunningService* service)
{
    std::shared_ptr<RunningService> removed;  // released after the lock
    std::lock_guard<std::recursive_mutex> guard(getLock());
    const auto it = std::find_if(running_.begin(), running_.end(),
                                 [service](const auto& entry) { return entry.get() == service; });
    if (it != running_.end()) {
        removed = std::move(*it);
        running_.erase(it);
    }
}

std::size_t ProtocolBase::getRunningServiceCount() const
{
    std::lock_guard<std::recursive_mutex> guard(getLock());
    return running_.size();
}

void ProtocolBase::setFirstFrameCallback(FirstFrameCallback callback)
{
    FirstFrameCallback old;  // destroyed after the mutex is left
    std::lock_guard<std::recursive_mutex> guard(callbackMutex_);
    old = std::exchange(firstFrameCallback_, std::move(callback));
}

bool ProtocolBase::changeFlags(uint32_t clear, uint32_t set, int kind)
{
    if (kind != -2 && !busChannel(kind))
        return false;
    FlagWord::change(flags_, clear, set);
    return true;
}

bool ProtocolBase::setSDFIsolated(bool on)
{
    return changeFlags(FlagIsolatedFromSdf, on ? uint32_t{FlagIsolatedFromSdf} : 0u, -2);
}

bool ProtocolBase::setUse29BitIDs(bool on)
{
    return changeFlags(FlagExtendedId, on ? uint32_t{FlagExtendedId} : 0u, ChannelCAN);
}

bool ProtocolBase::setLinVersion(uint8_t version)
{
    return version <= 3 && changeFlags(FlagLinVersionMask, version, ChannelLIN);
}

bool ProtocolBase::setLinSlaveOnly(bool on)
{
    return changeFlags(FlagSlaveOnlyMask, on ? uint32_t{FlagSlaveOnlyPattern} : 0u, ChannelLIN);
}

bool ProtocolBase::setFrameId(std::atomic<uint32_t>& field, uint32_t id)
{
    std::shared_ptr<Channel> channel = busChannel(-1);
    if (!channel || !channel->isValidFrameId(&id, FlagWord::extendedIds(flags_.load())))
        return false;
    field.store(id);
    return true;
}

bool ProtocolBase::setRequestFrameID(uint32_t id)
{
    return setFrameId(requestFrameId_, id);
}

bool ProtocolBase::setResponseFrameID(uint32_t id)
{
    return setFrameId(responseFrameId_, id);
}

} // namespace kestrix
