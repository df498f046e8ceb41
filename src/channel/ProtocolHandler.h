#pragma once
// The per-channel thread that hands received frames to the channel's
// diagnostic protocols, so the receiver never waits for a protocol. The
// thread holds the handler while it runs: a channel whose last owner is this
// thread is destroyed without joining it, and the thread ends by itself.

#include "core/AbstractThread.h"
#include "kestrix/kx_records.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace kestrix {

class Channel;

class ProtocolHandler : public utils::AbstractThread, public std::enable_shared_from_this<ProtocolHandler> {
public:
    explicit ProtocolHandler(const std::shared_ptr<Channel>& channel);
    ~ProtocolHandler() override;

    int start() override;
    // Stop request and wake-up under the mutex, then the join; from the
    // handler's own thread the thread is detached instead.
    void stopAndJoin();

    // Appends a frame for the protocols and wakes the thread.
    void queueFrame(const _KXC_JUMBO_FRAME& frame);
    uint64_t queuedCount() const;
    // Waits, at most timeoutMs, until every frame queued before the call has
    // been handed to the protocols; false when not (or when called on the
    // handler's own thread, which would wait for itself).
    bool awaitDelivered(uint64_t timeoutMs);

protected:
    void threadFunction() override;

private:
    static void* entry(void* ticket);
    bool threadIsCurrent() const { return runningThread_.load() == std::this_thread::get_id(); }

    std::weak_ptr<Channel> channel_;
    mutable std::mutex mutex_;
    std::condition_variable condition_;
    std::condition_variable delivered_;
    std::deque<_KXC_JUMBO_FRAME> frames_;
    uint64_t count_ = 0;
    // Frames queued and frames handed over since the start.
    uint64_t queuedTotal_ = 0;
    uint64_t deliveredTotal_ = 0;
    bool stop_ = false;
    std::atomic<std::thread::id> runningThread_{};
};

} // namespace kestrix
