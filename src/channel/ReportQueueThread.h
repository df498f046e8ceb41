#pragma once
// The report queues of a connection. Here only the polling queues that
// pushReport fills; delivery to subscribers and callbacks builds on it.

#include "channel/ReceivedReport.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

namespace kestrix {

class Connection;

class ReportQueueThread {
public:
    static constexpr std::size_t kQueueCount = 10;
    static constexpr std::size_t kMaxQueued = 2000;

    struct Queue {
        std::mutex mutex;
        std::deque<std::unique_ptr<ReceivedReportBase>> reports;
        std::condition_variable condition;
    };

    explicit ReportQueueThread(Connection* owner);
    ~ReportQueueThread();

    // Takes ownership; queues the report by its kind, dropping the oldest
    // beyond 2000.
    void pushReport(ReceivedReportBase* report);
    // Removes every queued report of the channel; negative: all reports.
    void flush(int channel);

    Queue& getQueue(ReportType type)
    {
        const std::size_t index = static_cast<std::size_t>(type);
        return queues_[index < kQueueCount ? index : 0];
    }

private:
    Queue queues_[kQueueCount];
};

} // namespace kestrix
