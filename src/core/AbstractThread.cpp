#include "core/AbstractThread.h"

namespace utils {

AbstractThread::AbstractThread(std::string name, bool detached)
    : detached_(detached), name_(std::move(name))
{
}

AbstractThread::~AbstractThread()
{
    if (running_.load()) {
        stopRequested_.store(true);
    }
    // A thread that finished but was never joined is joined too: its end is
    // immediate, and nothing is left behind.
    join();
}

int AbstractThread::start()
{
    return startNative(&AbstractThread::threadEntry, this);
}

int AbstractThread::startNative(platform::ThreadEntry entry, void* arg)
{
    std::lock_guard<std::mutex> guard(recordLock_);
    if (running_.load()) {
        return -1;
    }
    stopRequested_.store(false);
    if (hasThread_) {
        // The previous body returned and nobody joined it; it is not waited for.
        platform::detachThread(thread_);
        hasThread_ = false;
    }
    // Set before the thread exists, so that a body that ends at once cannot
    // have its clearing overwritten.
    running_.store(true);
    if (platform::createThread(thread_, kStackSize, entry, arg) != 0) {
        running_.store(false);
        return -1;
    }
    hasThread_ = true;
    return 0;
}

void AbstractThread::stop()
{
    stopRequested_.store(true);
}

bool AbstractThread::takeThread(platform::NativeThread& thread)
{
    std::lock_guard<std::mutex> guard(recordLock_);
    if (!hasThread_) {
        return false;
    }
    thread = thread_;
    hasThread_ = false;
    return true;
}

void AbstractThread::join()
{
    platform::NativeThread thread;
    if (takeThread(thread)) {
        platform::joinThread(thread);
    }
}

void AbstractThread::detach()
{
    platform::NativeThread thread;
    if (takeThread(thread)) {
        platform::detachThread(thread);
    }
}

void AbstractThread::setStopped()
{
    running_.store(false);
}

void AbstractThread::setName(const std::string& name)
{
    std::lock_guard<std::mutex> guard(nameLock_);
    if (name_ != name) {
        name_ = name;
    }
}

std::string AbstractThread::getName() const
{
    std::lock_guard<std::mutex> guard(nameLock_);
    return name_;
}

void* AbstractThread::threadEntry(void* self)
{
    auto* thread = static_cast<AbstractThread*>(self);
    // A detached object may be gone once the body returns: read the flag now.
    const bool detached = thread->detached_.load();
    thread->running_.store(true);
    thread->threadFunction();
    if (!detached) {
        thread->running_.store(false);
    }
    return nullptr;
}

} // namespace utils
