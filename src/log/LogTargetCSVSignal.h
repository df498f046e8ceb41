#pragma once
// Log format 5, the CSV signal log: a table of signal values, one column
// per registered signal, written as rows when a value changes (or once per
// device time stamp), per frame, or per period. A header line names the
// columns in front of the writer's first output.
//
// The periodic trigger has a row thread of its own, which only asks the log
// writer thread for a row (a request queued like a report): every write,
// rotation and close stays on the writer thread.

#include "log/LogTargetAbstract.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kestrix {

class LogTargetCSVSignal final : public LogTargetAbstract {
public:
    explicit LogTargetCSVSignal(const LogConfig& config);
    // Stops and joins the row thread.
    ~LogTargetCSVSignal() override;

    // Adds a column for the number when it has none (value 0); sets its
    // name and channel in every case.
    void registerSignal(uint32_t number, const std::string& name, int32_t channel);

    void writeFrame(const _KXC_JUMBO_FRAME& frame) override;
    void writeSignal(const _KXC_SIGNAL& signal) override;

    // Starts the periodic row thread unless it was started before.
    void startThread();
    // A row of the time (microseconds since the epoch), on the writer thread.
    void writeRequestedRow(uint64_t wallTime);

private:
    struct Column {
        size_t position;
        std::string name;
        int32_t channel;
    };

    // The caller holds tableMutex_.
    void writeRow(std::string& buffer, uint64_t microseconds);
    void writeHeaderLine(std::string& buffer);
    void takeHeader(std::string& buffer);
    void runPeriodic();

    bool headerPending_ = true;
    uint32_t lastDeviceTime_ = 0;
    const std::string lineEnd_;
    const std::string separator_;

    std::mutex tableMutex_;
    std::map<uint32_t, Column> columns_;
    // In column order.
    std::vector<uint32_t> order_;
    std::vector<int64_t> values_;
    std::string line_;

    std::thread periodic_;
    std::mutex stopMutex_;
    std::condition_variable stopCondition_;
    bool stopFlag_ = false;
};

} // namespace kestrix
