// A CSV frame writer that has run for 10 s (its writes thrown away, so that
// its queue has filled and emptied many times) before 1,500,000 frames are
// timed into a file on tmpfs, with the queue's huge-page regions and
// without: 6 rounds side by side, the order alternating, each run in a
// process of its own. Frames/s, the process's processor seconds and minor
// page faults of the timed part, and the medians of the rounds' ratios.

#include "core/MemoryPlatform.h"
#include "log/LogConfig.h"
#include "log/LogFileSystem.h"
#include "log/LogTargetAbstract.h"
#include "log/LogTargetThread.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

using namespace kestrix;

ssize_t discard(int, const void*, size_t count)
{
    return static_cast<ssize_t>(count);
}

struct Result {
    double wall = 0;   // M frames/s
    double cpu = 0;    // CPU seconds of the process for the frames
    double faults = 0; // minor page faults meanwhile
};

double cpuSeconds(const rusage& usage)
{
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

Result run(bool regions, double warmSeconds, uint32_t frames)
{
    utils::platform::setHugeRegionsRefused(!regions);
    LogConfig::setGlobalMaxLogMemory(LogConfig::kMaxGlobalMemory);
    LogConfig config;
    config.filePath = "/dev/shm/";
    config.logFormat = 4;
    config.blockOnDestruction = true;
    config.setMaxMemorysize(LogConfig::kMaxMemorysize);
    config.setMaxFilesize(LogConfig::kMaxFilesize);
    LogTargetAbstract* writer = LogTargetAbstract::create(config);
    for (int32_t channel = 1; channel <= 4; ++channel)
        writer->registerChannel(channel, 1, {});
    writer->updateClock();
    writer->enableAllReportTypes();
    logfs::setWriteFunction(&discard);
    writer->setFileName("/dev/shm/kx_warm_" + std::to_string(::getpid()) + ".csv");
    _KXC_FRAME frame{};
    frame.length = 8;
    uint32_t i = 0;
    const auto warmEnd = std::chrono::steady_clock::now() + std::chrono::duration<double>(warmSeconds);
    while (std::chrono::steady_clock::now() < warmEnd) {
        for (int k = 0; k < 100000; ++k, ++i) {
            frame.channel = 1 + i % 4;
            frame.timestamp += 50;
            frame.frameId = 0x100 + (i & 0xFF);
            frame.data[0] = static_cast<uint8_t>(i);
            writer->queueFrame(frame, static_cast<int32_t>(frame.channel));
        }
    }
    while (writer->getQueuedCount() != 0)
        ::usleep(200);
    ::usleep(20000);
    logfs::setWriteFunction(nullptr);
    const uint64_t droppedBefore = writer->getCountDropped();
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    const auto begin = std::chrono::steady_clock::now();
    for (uint32_t n = 0; n < frames; ++n, ++i) {
        frame.channel = 1 + i % 4;
        frame.timestamp += 50;
        frame.frameId = 0x100 + (i & 0xFF);
        frame.data[0] = static_cast<uint8_t>(i);
        writer->queueFrame(frame, static_cast<int32_t>(frame.channel));
    }
    writer->stop();
    while (writer->getState() != LogTargetClearToDelete)
        ::usleep(200);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    const uint64_t dropped = writer->getCountDropped() - droppedBefore;
    std::remove(writer->getCurrentFileName().c_str());
    delete writer;
    utils::platform::setHugeRegionsRefused(false);
    if (dropped != 0)
        return Result{-1, -1, -1};
    return Result{frames / seconds / 1e6, cpuSeconds(after) - cpuSeconds(before),
                  static_cast<double>(after.ru_minflt - before.ru_minflt)};
}

// A run in a process of its own, so that one run's heap does not shape the
// next.
Result runApart(bool regions, double warmSeconds, uint32_t frames)
{
    Result result{-1, -1, -1};
    int ends[2];
    if (::pipe(ends) != 0)
        return result;
    const pid_t child = ::fork();
    if (child == 0) {
        result = run(regions, warmSeconds, frames);
        const ssize_t sent = ::write(ends[1], &result, sizeof result);
        ::_exit(sent == static_cast<ssize_t>(sizeof result) ? 0 : 1);
    }
    ::close(ends[1]);
    if (child > 0) {
        if (::read(ends[0], &result, sizeof result) != static_cast<ssize_t>(sizeof result))
            result = Result{-1, -1, -1};
        ::waitpid(child, nullptr, 0);
    }
    ::close(ends[0]);
    return result;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_WarmRounds(benchmark::State& state)
{
    std::vector<double> wallRatios, cpuRatios;
    for (auto _ : state) {
        for (int round = 0; round < 6; ++round) {
            const bool first = round % 2 == 0;
            Result a = runApart(first, 10.0, 1500000);
            Result b = runApart(!first, 10.0, 1500000);
            if (!first)
                std::swap(a, b);
            wallRatios.push_back(a.wall / b.wall);
            cpuRatios.push_back(b.cpu / a.cpu);
            std::printf("round %d: with regions %.3f M/s %.3f cpu s %.0f faults; without %.3f M/s %.3f cpu s %.0f faults; "
                        "speed with/without: wall %.3f, cpu %.3f\n",
                        round, a.wall, a.cpu, a.faults, b.wall, b.cpu, b.faults, a.wall / b.wall, b.cpu / a.cpu);
            std::fflush(stdout);
        }
    }
    state.counters["wall ratio"] = median(wallRatios);
    state.counters["cpu ratio"] = median(cpuRatios);
}

BENCHMARK(BM_WarmRounds)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
