#pragma once
// The base of every worker thread: a derived class supplies the body
// (threadFunction); the base owns the operating-system thread, started with a
// fixed stack size, a cooperative stop request, join and detach, and a name
// kept for diagnostics only.
//
// The destructor requests the stop and waits for the body. A derived class
// whose body uses its own members must stop and join in its own destructor,
// before those members are destroyed.

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>

#include "core/ThreadPlatform.h"

namespace utils {

class AbstractThread {
public:
    static constexpr size_t kStackSize = 262144;

    explicit AbstractThread(std::string name, bool detached = false);
    AbstractThread(const AbstractThread&) = delete;
    AbstractThread& operator=(const AbstractThread&) = delete;
    virtual ~AbstractThread();

    // Creates the thread; 0, or -1 when it cannot be created or the object
    // is still running (a second thread is never started for one object).
    virtual int start();
    // Requests the stop; does not wait.
    virtual void stop();

    // Waits for the thread when there is one, then forgets it.
    void join();
    // Lets the thread run on without a join and forgets it.
    void detach();
    // Clears the running flag (for bodies that leave on their own).
    void setStopped();
    void setName(const std::string& name);
    std::string getName() const;

    bool isRunning() const { return running_.load(); }
    bool isStopRequested() const { return stopRequested_.load(); }
    bool isDetached() const { return detached_.load(); }

protected:
    virtual void threadFunction() = 0;
    // The body of start with another entry: runs entry(arg) on the new thread
    // instead of this object's threadFunction.
    int startNative(platform::ThreadEntry entry, void* arg);

private:
    static void* threadEntry(void* self);
    // Takes the thread record out under its lock.
    bool takeThread(platform::NativeThread& thread);

    std::atomic<bool> running_{false};
    std::atomic<bool> detached_;
    std::atomic<bool> stopRequested_{false};
    std::mutex recordLock_;
    platform::NativeThread thread_;
    bool hasThread_ = false;
    mutable std::mutex nameLock_;
    std::string name_;
};

} // namespace utils
