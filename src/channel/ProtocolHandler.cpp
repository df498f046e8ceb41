#include "channel/ProtocolHandler.h"

#include "channel/Channel.h"
#include "channel/ProtocolBase.h"

#include <chrono>

namespace kestrix {

ProtocolHandler::ProtocolHandler(const std::shared_ptr<Channel>& channel)
    : utils::AbstractThread("ProtocolHandler"), channel_(channel)
{
}

ProtocolHandler::~ProtocolHandler()
{
    // The last owner is the thread itself only after its body returned.
    {
        std::lock_guard<std::mutex> guard(mutex_);
        stop_ = true;
    }
    condition_.notify_all();
    detach();
}

int ProtocolHandler::start()
{
    // The thread holds the handler until its body returns.
    auto* ticket = new std::shared_ptr<ProtocolHandler>(shared_from_this());
    if (startNative(&ProtocolHandler::entry, ticket) != 0) {
        delete ticket;
        return -1;
    }
    return 0;
}

void* ProtocolHandler::entry(void* ticket)
{
    std::shared_ptr<ProtocolHandler> self = std::move(*static_cast<std::shared_ptr<ProtocolHandler>*>(ticket));
    delete static_cast<std::shared_ptr<ProtocolHandler>*>(ticket);
    self->threadFunction();
    self->setStopped();
    return nullptr;
}

void ProtocolHandler::stopAndJoin()
{
    {
        std::lock_guard<std::mutex> guard(mutex_);
        stop_ = true;
        utils::AbstractThread::stop();
    }
    condition_.notify_all();
    // A channel destroyed on this very thread (its last owner was the
    // handler's lock of it) must not wait for itself.
    if (threadIsCurrent())
        detach();
    else
        join();
}

void ProtocolHandler::queueFrame(const _KXC_JUMBO_FRAME& frame)
{
    {
        std::lock_guard<std::mutex> guard(mutex_);
        frames_.push_back(frame);
        ++count_;
        ++queuedTotal_;
    }
    condition_.notify_all();
}

uint64_t ProtocolHandler::queuedCount() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return count_;
}

bool ProtocolHandler::awaitDelivered(uint64_t timeoutMs)
{
    if (threadIsCurrent())
        return false;
    std::unique_lock<std::mutex> lock(mutex_);
    const uint64_t target = queuedTotal_;
    return delivered_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [&] { return deliveredTotal_ >= target || stop_; }) &&
           deliveredTotal_ >= target;
}

void ProtocolHandler::threadFunction()
{
    runningThread_.store(std::this_thread::get_id());
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (stop_)
            return;
        std::shared_ptr<Channel> channel = channel_.lock();
        if (!channel)
            return;
        while (!frames_.empty() && !stop_) {
            const _KXC_JUMBO_FRAME frame = frames_.front();
            lock.unlock();
            for (const auto& item : channel->getChildrenCopy(typeid(ProtocolBase)))
                static_cast<ProtocolBase&>(*item).processFrame(frame);
            lock.lock();
            --count_;
            frames_.pop_front();
            ++deliveredTotal_;
            delivered_.notify_all();
        }
        // The channel may die here when this was its last owner.
        lock.unlock();
        channel.reset();
        lock.lock();
        if (stop_ || !frames_.empty())
            continue;
        condition_.wait(lock, [this] { return stop_ || !frames_.empty(); });
    }
}

} // namespace kestrix
