#pragma once
// One time-limited wait in milliseconds: a device command's deadline, started
// when the command is sent, extended when the device asks for more time.
// Times come from the steady clock, so a step of the wall clock neither
// expires nor prolongs a pending command.
//
// The mutex and condition variable are for the owner's waits; the timeout's
// own operations do not take them.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace utils {

class Timeout {
public:
    // Milliseconds on some monotonic scale.
    using Clock = int64_t (*)();
    static int64_t steadyMilliseconds();

    explicit Timeout(int64_t timeoutMs, Clock clock = &steadyMilliseconds);

    // start = now; a stop time stays until reset.
    void start();
    // stop = now, only when started.
    void stop();
    void reset();
    void extend(int64_t ms);

    // (stop when stopped, else now) - start; callers ask after start.
    int64_t elapsed() const;
    // timeout - elapsed, never below 0.
    int64_t remaining() const;
    // false when not started; otherwise elapsed >= timeout.
    bool isTimeout() const;
    // "Timeout data: Start=…, Stop=…, Timeout=…, Elapsed=…, IsTimeout=…"
    std::string toString() const;

    int64_t getTimeout() const { return timeout_.load(); }
    std::mutex& getMutex() { return mutex_; }
    std::condition_variable& getCondition() { return condition_; }

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    std::atomic<int64_t> start_{-1};
    std::atomic<int64_t> stop_{-1};
    std::atomic<int64_t> timeout_;
    Clock clock_;
};

} // namespace utils
