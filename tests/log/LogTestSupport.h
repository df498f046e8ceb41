#pragma once
// Shared pieces of the logging tests: a private folder per test below a
// temporary root (which also stands in for the default log folder, so no
// test writes below the real home), a fixed wall clock and UTC local time,
// and waits with a limit.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kxlogtest {

// The default log folder of the test program (ends with "/").
const std::string& defaultFolder();
// A new empty folder below the temporary root (ends with "/").
std::string makeFolder(const std::string& name);
std::vector<std::string> listFiles(const std::string& folder);
std::string readFile(const std::string& path);
std::vector<std::string> readLines(const std::string& path);
bool fileExists(const std::string& path);

// The wall clock fixed at a time (microseconds), with local time as UTC;
// restored by the destructor.
class FixedClock {
public:
    explicit FixedClock(uint64_t microseconds);
    ~FixedClock();
    void set(uint64_t microseconds);
};

// The log files' writes, while it lives, take this many more bytes and then
// fail as a full disk does (a write cut short, then ENOSPC); below 0: no
// limit.
class WriteBudget {
public:
    explicit WriteBudget(int64_t bytes);
    ~WriteBudget();
    WriteBudget(const WriteBudget&) = delete;
    WriteBudget& operator=(const WriteBudget&) = delete;
    void set(int64_t bytes);
    // Each write first waits this long (a slow disk).
    void slowDown(std::chrono::microseconds wait);
    // The refusals-th write refused takes the limit away: the disk is full
    // for that many tries (once by default).
    void recoverAfterFailure(uint32_t refusals = 1);
    // Writes refused since it was made.
    uint64_t refusals() const;
};

// The log files' retry clock, moved by the test only: whether a retry is
// due never depends on how long a run takes. Restored by the destructor.
class RetryClock {
public:
    RetryClock();
    ~RetryClock();
    RetryClock(const RetryClock&) = delete;
    RetryClock& operator=(const RetryClock&) = delete;
    static void advance(std::chrono::nanoseconds by);
};

// Waits up to the limit for the condition; true when it held.
bool waitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

} // namespace kxlogtest
