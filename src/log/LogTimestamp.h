#pragma once
// A log writer's clock. Ties the device's wrapping 32-bit counter to the
// wall clock at the first device time, follows it across wrap-arounds, and
// stamps reports without a device time with the wall clock. All times are
// microseconds; absolute ones count from 1970-01-01 UTC.
//
// No lock of its own: the writer guards it. The start time is atomic, since
// the log file reads it without the writer's locks. Each base keeps a "set"
// flag, so that a device time of 0 is a valid base.

#include <atomic>
#include <cstdint>
#include <string>

namespace kestrix {

class LogTimestamp {
public:
    static constexpr uint64_t kWrapThreshold = 30000000;          // 30 s
    static constexpr uint64_t kMicrosecondWrap = 4294967296ull;    // 2^32
    static constexpr uint64_t kMillisecondWrap = 4294967296000ull; // 2^32 * 1000

    LogTimestamp() = default;
    LogTimestamp(const LogTimestamp&) = delete;
    LogTimestamp& operator=(const LogTimestamp&) = delete;

    void reset();
    // Updates the clock from a device time (microseconds).
    void unwrap(uint64_t deviceTime);
    // current becomes the wall clock; so does start while unset.
    void setNow();
    // current becomes the time; so does start while unset.
    void setCurrent(uint64_t time);

    uint64_t getCurrent() const { return current_; }
    uint64_t getStart() const { return start_.load(std::memory_order_relaxed); }
    bool hasStart() const { return startSet_; }
    // current - start, modulo 2^64.
    uint64_t getElapsed() const { return current_ - getStart(); }
    uint64_t getDeviceBase() const { return deviceBase_; }
    uint64_t getHostBase() const { return hostBase_; }
    uint64_t getLastDevice() const { return lastDevice_; }

    static uint64_t nowMicroseconds();

private:
    void takeStart();

    uint64_t deviceBase_ = 0;
    uint64_t hostBase_ = 0;
    uint64_t lastDevice_ = 0;
    uint64_t current_ = 0;
    std::atomic<uint64_t> start_{0};
    bool deviceSet_ = false;
    bool hostSet_ = false;
    bool startSet_ = false;
};

// Formats an absolute time (microseconds) in local time with strftime's
// specifiers; afterwards the first "%fm" of the result becomes the
// milliseconds and the first "%fu" the microseconds within the millisecond
// (three digits each), so a format writes them as "%%fm" and "%%fu". Empty
// when the result does not fit 1023 characters or the time cannot be
// converted.
std::string formatDateTime(uint64_t microseconds, const std::string& format);

// The help text listing the time format specifiers, one line each.
std::string getTimeFormatHelp();

} // namespace kestrix
