#include "device/Connection.h"

#include "channel/Channel.h"
#include "core/ErrorStream.h"
#include "device/BaseDeviceConnection.h"

namespace kestrix {

Connection::Connection(BaseDeviceConnection* transport)
    : ConnectionBase(transport),
      receiver_(this),
      reportQueues_(this),
      transactions_(this),
      protocolHandler_(std::make_unique<KestrixProtocolHandler>(this))
{
    if (isState(ConnectionState::Connected)) {
        receiver_.setName("KX-RecvT " + transport->getName());
        threadsStarted_ = receiver_.start() == 0;
    }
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
}

bool Connection::initialize()
{
    return false;
}

void Connection::stopThreads()
{
    receiver_.stop();
    receiver_.join();
    reportQueues_.flush(-1);
}

bool Connection::close()
{
    // Direct-mode readers stop waiting for bytes that can no longer come.
    for (const utils::BaseItem::Ptr& item : getChildrenCopy(typeid(Channel)))
        static_cast<Channel*>(item.get())->getDirectModeBuffer().close();
    if (!transport_)
        return true;
    transport_->getDebugLog().log(3, "Close connection, silence device");
    if (!transport_->isClosed())
        protocolHandler_->silence(0xFFFFFFFFu, 0xFFFFFFFFu);
    // The receiver stops before the transport closes, so that it never reads
    // a descriptor that is being closed.
    stopThreads();
    if (!transport_->closeAndWait()) {
        debug::ErrorStream("", 0, "", "default") << "could not close connection to device";
        return false;
    }
    return true;
}

Channel* Connection::getDefaultChannel()
{
    if (Channel* cached = defaultChannel_.load())
        return cached;
    std::lock_guard<std::mutex> guard(connectionMutex_);
    std::lock_guard<std::recursive_mutex> items(getLock());
    for (const utils::BaseItem::Ptr& item : getChildren(typeid(Channel))) {
        auto* channel = static_cast<Channel*>(item.get());
        if (channel->getKind() == ChannelLIN) {
            defaultChannel_.store(channel);
            return channel;
        }
    }
    return nullptr;
}

Channel* Connection::getChannelByNumber(uint32_t number)
{
    if (number > 0xFFFF)
        return nullptr;
    // Runs for every received message: walks the list without copying it.
    std::lock_guard<std::mutex> guard(connectionMutex_);
    std::lock_guard<std::recursive_mutex> items(getLock());
    for (const utils::BaseItem::Ptr& item : getChildren(typeid(Channel))) {
        auto* channel = static_cast<Channel*>(item.get());
        if (channel->getNumber() == number)
            return channel;
    }
    return nullptr;
}

void Connection::addChannel(const std::shared_ptr<Channel>& channel)
{
    std::lock_guard<std::mutex> guard(connectionMutex_);
    channel->setConnection(std::static_pointer_cast<Connection>(getSharedPtr()));
}

} // namespace kestrix
