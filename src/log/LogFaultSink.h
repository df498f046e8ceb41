#pragma once
// Where a log writer reports that it cannot create or write its file. The
// writer reports once per burst of failures: when the first failure comes
// after a time in which the file worked (or at the first attempt).

#include <cstdint>

namespace kestrix {

class LogFaultSink {
public:
    // The statuses of the library's log file error reports.
    static constexpr uint16_t kCreateFailed = 100; // "Could not create log file."
    static constexpr uint16_t kWriteFailed = 106;  // "Could not write to file."

    virtual ~LogFaultSink() = default;
    // Called on the log writer thread with none of the writer's locks held.
    virtual void reportFault(uint16_t status) = 0;
};

} // namespace kestrix
