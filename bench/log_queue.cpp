// The frame queue operation of a log writer as the report delivery path
// calls it: nanoseconds and heap allocations per report with one and with
// four producers while the log writer thread drains the queue into the null
// format, and the cost of a report whose type is disabled.

#include "core/LogsFolderCache.h"
#include "log/LogConfig.h"
#include "log/LogTargetAbstract.h"
#include "log/LogTargetThread.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "AllocationCounter.h"

namespace {

using namespace kestrix;

const std::string& folder()
{
    static const std::string made = [] {
        char pattern[] = "/tmp/kx_log_bench_XXXXXX";
        const char* created = ::mkdtemp(pattern);
        std::string path = created ? std::string(created) + "/" : std::string("/tmp/");
        utils::setLogsFolderOverride(path);
        return path;
    }();
    return made;
}

// One writer of the null format with its file open; shared by the threads
// of a run.
LogTargetAbstract* gWriter = nullptr;

LogTargetAbstract* openWriter(bool signals)
{
    LogConfig config;
    config.logFormat = 99; // the null format: opens its file, writes nothing
    config.filePath = folder();
    config.enableSignals = signals;
    config.blockOnDestruction = true;
    LogTargetAbstract* writer = LogTargetAbstract::create(config);
    writer->updateClock();
    writer->enableAllReportTypes();
    writer->setFileName("");
    while (writer->getState() != LogTargetWriting)
        ::usleep(1000);
    return writer;
}

void closeWriter(LogTargetAbstract* writer)
{
    writer->stop();
    while (writer->getState() != LogTargetClearToDelete)
        ::usleep(1000);
    delete writer;
}

void BM_QueueFrame(benchmark::State& state)
{
    if (state.thread_index() == 0)
        gWriter = openWriter(false);
    _KXC_FRAME frame{};
    frame.channel = 1;
    frame.length = 8;
    frame.frameId = 0x10 + static_cast<uint32_t>(state.thread_index());
    const uint64_t allocationsBefore = kxbench::allocations();
    for (auto _ : state) {
        frame.timestamp += 100;
        gWriter->queueFrame(frame, 1);
    }
    state.counters["allocs/report"] = benchmark::Counter(static_cast<double>(kxbench::allocations() - allocationsBefore),
                                                         benchmark::Counter::kAvgIterations);
    state.counters["reports/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (state.thread_index() == 0) {
        state.counters["dropped"] = static_cast<double>(gWriter->getCountDropped());
        closeWriter(gWriter);
    }
}
BENCHMARK(BM_QueueFrame)->Threads(1)->UseRealTime();
BENCHMARK(BM_QueueFrame)->Threads(4)->UseRealTime();

void BM_QueueDisabledType(benchmark::State& state)
{
    LogTargetAbstract* writer = openWriter(false);
    _KXC_SIGNAL signal{};
    const uint64_t allocationsBefore = kxbench::allocations();
    for (auto _ : state) {
        signal.timestamp += 100;
        writer->queueSignal(signal, 1);
        benchmark::ClobberMemory();
    }
    state.counters["allocs/report"] = benchmark::Counter(static_cast<double>(kxbench::allocations() - allocationsBefore),
                                                         benchmark::Counter::kAvgIterations);
    closeWriter(writer);
}
BENCHMARK(BM_QueueDisabledType);

} // namespace
