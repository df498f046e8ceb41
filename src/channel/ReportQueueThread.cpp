#include "channel/ReportQueueThread.h"

#include <algorithm>

namespace kestrix {

// The connection is not read until delivery to its subscribers is built.
ReportQueueThread::ReportQueueThread(Connection*) {}

ReportQueueThread::~ReportQueueThread() = default;

void ReportQueueThread::pushReport(ReceivedReportBase* report)
{
    std::unique_ptr<ReceivedReportBase> owned(report);
    if (!owned || owned->getType() >= kQueueCount - 1)
        return;
    Queue& queue = queues_[owned->getType()];
    std::lock_guard<std::mutex> guard(queue.mutex);
    queue.reports.push_back(std::move(owned));
    while (queue.reports.size() > kMaxQueued)
        queue.reports.pop_front();
    queue.condition.notify_one();
}

void ReportQueueThread::flush(int channel)
{
    for (Queue& queue : queues_) {
        std::lock_guard<std::mutex> guard(queue.mutex);
        auto& reports = queue.reports;
        reports.erase(std::remove_if(reports.begin(), reports.end(),
                                     [channel](const std::unique_ptr<ReceivedReportBase>& r) {
                                         return channel < 0 ||
                                                r->getChannel() == static_cast<uint32_t>(channel);
                                     }),
                      reports.end());
        queue.condition.notify_all();
    }
}

} // namespace kestrix
