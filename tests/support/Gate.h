#pragma once
// A one-shot gate for threaded tests: threads wait on it until the test opens
// it. A wait is bounded, so a gate that is never opened fails the test
// instead of hanging it.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kxtest {

class Gate {
public:
    void open()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        open_ = true;
        condition_.notify_all();
    }
    // True once the gate is open; false when limit passed first.
    bool wait(std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return condition_.wait_for(lock, limit, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    bool open_ = false;
};

} // namespace kxtest
