/*
 * Keeps the latest value of each registered signal in a table and writes the whole table as text
 * rows. A signal report stores its value and, by the configured trigger, may write a row or start
 * the thread that queues row requests; with the per-frame trigger, frames write the rows.
 * tableMutex_ guards the table and line_, the buffer in which each output is built. The header is
 * taken once, before the first output, so signals need registering before reports arrive.
 */
#include "log/LogTargetCSVSignal.h"

#include "log/LogText.h"

#include <chrono>

namespace kestrix {

namespace {

enum SignalTrigger : uint32_t { kOnChange = 0, kPerFrame = 1, kPeriodic = 2 };

// Carries the time at which the row was asked for, so waiting in the queue does not shift it. The
// cast holds because runPeriodic queues the request on its own LogTargetCSVSignal.
class RowRequest final : public ReportWrapperRequest {
public:
    explicit RowRequest(uint64_t wallTime) : ReportWrapperRequest(sizeof(uint64_t)), wallTime_(wallTime) {}
    void run(LogTargetAbstract& writer) override
    {
        static_cast<LogTargetCSVSignal&>(writer).writeRequestedRow(wallTime_);
    }

private:
    const uint64_t wallTime_;
};

} // namespace

using namespace logtext;

LogTargetCSVSignal::LogTargetCSVSignal(const LogConfig& config)
    : LogTargetAbstract(config), lineEnd_("\n"), separator_(getConfig().separator)
{
    line_.reserve(1024);
}

LogTargetCSVSignal::~LogTargetCSVSignal()
{
    if (periodic_.joinable()) {
        {
            // The flag changes under the mutex the row thread waits with; otherwise the
            // notification could fall between its test of the flag and its sleep, and be missed.
            std::lock_guard<std::mutex> guard(stopMutex_);
            stopFlag_ = true;
        }
        stopCondition_.notify_all();
        periodic_.join();
    }
}

void LogTargetCSVSignal::registerSignal(uint32_t number, const std::string& name, int32_t channel)
{
    std::lock_guard<std::mutex> guard(tableMutex_);
    // The position is the number of columns so far, which is the index of the entries pushed
    // below. A number registered again keeps its position and value.
    auto [found, added] = columns_.try_emplace(number, Column{order_.size(), name, channel});
    if (added) {
        order_.push_back(number);
        values_.push_back(0);
    } else {
        found->second.name = name;
        found->second.channel = channel;
    }
}

void LogTargetCSVSignal::writeHeaderLine(std::string& buffer)
{
    buffer.append("time index");
    for (const uint32_t number : order_)
        buffer.append(separator_).append(columns_.at(number).name);
    buffer.append(lineEnd_);
}

void LogTargetCSVSignal::takeHeader(std::string& buffer)
{
    if (!headerPending_)
        return;
    headerPending_ = false;
    writeHeaderLine(buffer);
}

void LogTargetCSVSignal::writeRow(std::string& buffer, uint64_t microseconds)
{
    // Room for the longest row, so that the cells are put without a
    // capacity test each; the line keeps its capacity from row to row.
    const size_t at = buffer.size();
    buffer.resize(at + kMaxDecimalChars + values_.size() * (separator_.size() + kMaxDecimalChars) + lineEnd_.size());
    // Time is cut to whole milliseconds: 1234567 with values 5 and -3 and separator ";" gives
    // 1234;5;-3.
    char* out = putDec(buffer.data() + at, microseconds / 1000u);
    const auto putCells = [this, &out](auto putSeparator) {
        for (const int64_t value : values_)
            out = putDec(putSeparator(out), value);
    };
    // The usual separator is one character: no copy call per cell.
    if (separator_.size() == 1)
        putCells([c = separator_[0]](char* cell) {
            *cell = c;
            return cell + 1;
        });
    else
        putCells([this](char* cell) { return putText(cell, separator_); });
    out = putText(out, lineEnd_);
    buffer.resize(static_cast<size_t>(out - buffer.data()));
}

void LogTargetCSVSignal::writeSignal(const _KXC_SIGNAL& signal)
{
    const LogConfig& config = getConfig();
    std::lock_guard<std::mutex> guard(tableMutex_);
    line_.clear();
    takeHeader(line_);
    const auto found = columns_.find(signal.index);
    // Such a signal leaves the table and lastDeviceTime_ unchanged, but a header taken above must
    // still go out.
    if (found == columns_.end() || found->second.channel != static_cast<int32_t>(signal.channel)) {
        writeString(line_, true);
        return;
    }
    const uint64_t time = getClock().getCurrent();
    const bool aggregated = config.signalTrigger == kOnChange && config.isTimestampAggregated;
    // Written before the new value is stored, so the row shows the state the previous time stamp
    // left: after A=5 and B=7 at stamp 10, A=6 at stamp 11 first writes 5 and 7.
    if (aggregated && signal.timestamp != lastDeviceTime_)
        writeRow(line_, time);
    int64_t& value = values_[found->second.position];
    const int64_t old = value;
    value = static_cast<int64_t>(signal.value);
    if (config.signalTrigger == kOnChange && !config.isTimestampAggregated && value != old)
        writeRow(line_, time);
    else if (config.signalTrigger == kPeriodic)
        startThread();
    writeString(line_, true);
    lastDeviceTime_ = signal.timestamp;
}

void LogTargetCSVSignal::writeFrame(const _KXC_JUMBO_FRAME&)
{
    if (getConfig().signalTrigger != kPerFrame)
        return;
    std::lock_guard<std::mutex> guard(tableMutex_);
    line_.clear();
    takeHeader(line_);
    writeRow(line_, getClock().getCurrent());
    writeString(line_, true);
}

void LogTargetCSVSignal::writeRequestedRow(uint64_t wallTime)
{
    std::lock_guard<std::mutex> guard(tableMutex_);
    line_.clear();
    takeHeader(line_);
    writeRow(line_, wallTime);
    writeString(line_, true);
}

void LogTargetCSVSignal::startThread()
{
    // A thread that has ended stays joinable until joined, so it is not started a second time.
    if (!periodic_.joinable())
        periodic_ = std::thread([this] { runPeriodic(); });
}

void LogTargetCSVSignal::runPeriodic()
{
    // A row about one millisecond after each period has passed, measured
    // from the end of the previous wait.
    const auto wait = std::chrono::milliseconds(getConfig().logPeriod) + std::chrono::milliseconds(1);
    std::unique_lock<std::mutex> lock(stopMutex_);
    while (!stopFlag_) {
        if (stopCondition_.wait_for(lock, wait, [this] { return stopFlag_; }))
            break;
        // Unlocked while queueing, so that the destructor can set the stop flag meanwhile.
        lock.unlock();
        const bool taken = queueRequest(std::make_unique<RowRequest>(LogTimestamp::nowMicroseconds()));
        lock.lock();
        // A stopped writer takes no more requests: nothing left to do.
        if (!taken)
            break;
    }
}

} // namespace kestrix
