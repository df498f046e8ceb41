// The frame queue operation of a log writer as the report delivery path
// calls it, with one and with four producers, on a quiet machine and while
// a second process keeps every core busy (so that the log writer thread is
// starved): nanoseconds and heap allocations per report (every allocation
// of the process, the writer thread's included), the reports dropped, and
// what is not accounted for (received - written - dropped, which must be
// 0). Each configuration keeps one writer from its warm-up to its last run,
// so the figures are those of a writer in steady state. Last, the cost of a
// report whose type is disabled.

#include "core/LogsFolderCache.h"
#include "log/LogConfig.h"
#include "log/LogTargetAbstract.h"
#include "log/LogTargetThread.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "AllocationCounter.h"

namespace {

using namespace kestrix;

// The load: one process with a spinning thread per core. It is forked while
// the program still has one thread, and spins while told to on a pipe.
class CoreLoad {
public:
    CoreLoad()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[1]);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            serve(fds[0]);
        }
        ::close(fds[0]);
        if (pid > 0) {
            pid_ = pid;
            control_ = fds[1];
        } else {
            ::close(fds[1]);
        }
    }
    ~CoreLoad()
    {
        if (pid_ <= 0)
            return;
        ::close(control_);
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    void set(bool busy)
    {
        const char command = busy ? '1' : '0';
        if (control_ >= 0 && ::write(control_, &command, 1) != 1)
            std::abort();
    }

private:
    [[noreturn]] static void serve(int control)
    {
        std::atomic<bool> busy{false};
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        std::vector<std::thread> spinners;
        for (unsigned i = 0; i < cores; ++i)
            spinners.emplace_back([&busy] {
                for (;;) {
                    while (busy.load(std::memory_order_relaxed)) {
                    }
                    ::usleep(1000);
                }
            });
        char command = 0;
        while (::read(control, &command, 1) == 1)
            busy.store(command == '1');
        std::_Exit(0);
    }

    pid_t pid_ = -1;
    int control_ = -1;
};

CoreLoad gLoad;

// The benchmark's own log folder, removed at the end.
std::string gFolder;

const std::string& folder()
{
    if (gFolder.empty()) {
        char pattern[] = "/tmp/kx_log_bench_XXXXXX";
        const char* created = ::mkdtemp(pattern);
        gFolder = created ? std::string(created) + "/" : std::string("/tmp/");
        utils::setLogsFolderOverride(gFolder);
    }
    return gFolder;
}

// A format that writes nothing and counts the frames it was handed: with
// the writer's drop count it shows that every received report is accounted
// for.
class CountingFormat final : public LogTargetAbstract {
public:
    explicit CountingFormat(const LogConfig& config) : LogTargetAbstract(config) {}
    void writeFrame(const _KXC_JUMBO_FRAME&) override { written.fetch_add(1, std::memory_order_relaxed); }
    std::atomic<uint64_t> written{0};
};

CountingFormat* openWriter(bool signals)
{
    LogConfig config;
    config.filePath = folder();
    config.enableSignals = signals;
    config.blockOnDestruction = true;
    auto* writer = new CountingFormat(config);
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

// The writer of each configuration, from its warm-up to the program's end.
std::map<std::pair<int, bool>, CountingFormat*> gWriters;
CountingFormat* gWriter = nullptr;

struct Totals {
    uint64_t received;
    uint64_t written;
    uint64_t dropped;
};

Totals totals(const CountingFormat& writer)
{
    return {writer.getReportCount(LogReportFrame), writer.written.load(), writer.getCountDropped()};
}

// Until the writer thread has taken every report: written and dropped no
// longer change and nothing is queued (at most a few seconds).
void drain(const CountingFormat& writer)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        const Totals now = totals(writer);
        if (now.written + now.dropped == now.received && const_cast<CountingFormat&>(writer).getQueuedCount() == 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void BM_QueueFrame(benchmark::State& state)
{
    const bool loaded = state.range(0) != 0;
    Totals before{};
    uint64_t allocationsBefore = 0;
    if (state.thread_index() == 0) {
        CountingFormat*& writer = gWriters[{state.threads(), loaded}];
        if (writer == nullptr)
            writer = openWriter(false);
        gWriter = writer;
        drain(*gWriter);
        before = totals(*gWriter);
        if (loaded)
            gLoad.set(true);
    }
    _KXC_FRAME frame{};
    frame.channel = 1;
    frame.length = 8;
    frame.frameId = 0x10 + static_cast<uint32_t>(state.thread_index());
    // Counted from the first report on: by then (the loop starts behind a
    // barrier) every thread of the run has set itself up, which allocates.
    bool first = state.thread_index() == 0;
    for (auto _ : state) {
        if (first) {
            allocationsBefore = kxbench::allocations();
            first = false;
        }
        frame.timestamp += 100;
        gWriter->queueFrame(frame, 1);
    }
    // Thread 0 alone sets the counters, after its count of allocations: a
    // counter's first setting allocates.
    if (state.thread_index() == 0) {
        drain(*gWriter);
        const uint64_t allocations = kxbench::allocations() - allocationsBefore;
        if (loaded)
            gLoad.set(false);
        const Totals after = totals(*gWriter);
        const uint64_t received = after.received - before.received;
        const uint64_t written = after.written - before.written;
        const uint64_t dropped = after.dropped - before.dropped;
        state.counters["reports/s"] = benchmark::Counter(static_cast<double>(received), benchmark::Counter::kIsRate);
        state.counters["allocs"] = static_cast<double>(allocations);
        state.counters["allocs/report"] = static_cast<double>(allocations) / static_cast<double>(received ? received : 1);
        state.counters["received"] = static_cast<double>(received);
        state.counters["dropped"] = static_cast<double>(dropped);
        state.counters["unaccounted"] = static_cast<double>(received) - static_cast<double>(written + dropped);
    }
}
BENCHMARK(BM_QueueFrame)->ArgName("loaded")->Arg(0)->Arg(1)->Threads(1)->Threads(4)->UseRealTime()->MinWarmUpTime(0.3)->MinTime(0.5);

void BM_QueueDisabledType(benchmark::State& state)
{
    CountingFormat* writer = openWriter(false);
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

// The writers and their folder go at the end.
struct Cleanup {
    ~Cleanup()
    {
        for (auto& [config, writer] : gWriters)
            closeWriter(writer);
        if (gFolder.size() > 5 && gFolder.rfind("/tmp/kx_log_bench_", 0) == 0)
            std::filesystem::remove_all(gFolder);
    }
} gCleanup;

} // namespace
