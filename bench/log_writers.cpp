// Every log writer end to end: from the first queue operation of one
// producer to the file closed on tmpfs (/dev/shm), 2,000,000 CAN frames of
// 8 bytes on 4 channels (the CSV signal log with trigger 1 and 8 columns).
// The memory budget is raised so that nothing is dropped; a run that drops
// fails. Frames/s, file MB/s and the process's minor page faults while the
// writer ran (a writer that follows another takes the memory the one before
// freed, or faults its pages in anew).

#include "core/LogsFolderCache.h"
#include "log/LogConfig.h"
#include "log/LogTargetAbstract.h"
#include "log/LogTargetCSVSignal.h"
#include "log/LogTargetThread.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace kestrix;

constexpr uint32_t kFrames = 2000000;
constexpr int32_t kChannels = 4;

const std::string& folder()
{
    static const std::string made = [] {
        char pattern[] = "/dev/shm/kx_log_writers_XXXXXX";
        const char* created = ::mkdtemp(pattern);
        std::string path = created ? std::string(created) + "/" : std::string("/tmp/");
        utils::setLogsFolderOverride(path);
        // The folder goes at exit (the files are removed as they are read).
        static char kept[sizeof pattern];
        std::memcpy(kept, pattern, sizeof pattern);
        std::atexit([] { ::rmdir(kept); });
        return path;
    }();
    return made;
}

void BM_Writer(benchmark::State& state)
{
    const auto format = static_cast<uint32_t>(state.range(0));
    LogConfig::setGlobalMaxLogMemory(LogConfig::kMaxGlobalMemory);
    uint64_t bytes = 0;
    uint64_t dropped = 0;
    double producerSeconds = 0;
    double faults = 0;
    for (auto _ : state) {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        faults -= static_cast<double>(usage.ru_minflt);
        LogConfig config;
        config.filePath = folder();
        config.logFormat = format;
        config.blockOnDestruction = true;
        config.setMaxMemorysize(LogConfig::kMaxMemorysize);
        config.setMaxFilesize(LogConfig::kMaxFilesize);
        config.signalTrigger = 1;
        const auto begin = std::chrono::steady_clock::now();
        LogTargetAbstract* writer = LogTargetAbstract::create(config);
        for (int32_t channel = 1; channel <= kChannels; ++channel)
            writer->registerChannel(channel, 1, {});
        if (auto* signals = dynamic_cast<LogTargetCSVSignal*>(writer))
            for (uint32_t column = 0; column < 8; ++column)
                signals->registerSignal(column, "signal" + std::to_string(column), 1);
        writer->updateClock();
        writer->enableAllReportTypes();
        writer->setFileName("");
        _KXC_FRAME frame{};
        frame.length = 8;
        for (uint32_t i = 0; i < kFrames; ++i) {
            frame.channel = 1 + i % kChannels;
            frame.timestamp += 50;
            frame.frameId = 0x100 + (i & 0xFF);
            frame.data[0] = static_cast<uint8_t>(i);
            writer->queueFrame(frame, static_cast<int32_t>(frame.channel));
        }
        producerSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        writer->stop();
        while (writer->getState() != LogTargetClearToDelete)
            ::usleep(200);
        const auto end = std::chrono::steady_clock::now();
        ::getrusage(RUSAGE_SELF, &usage);
        faults += static_cast<double>(usage.ru_minflt);
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        bytes += writer->getBytesWritten();
        dropped += writer->getCountDropped();
        std::remove(writer->getCurrentFileName().c_str());
        delete writer;
    }
    if (dropped != 0)
        state.SkipWithError("reports were dropped");
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrames, benchmark::Counter::kIsRate);
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsRate);
    state.counters["dropped"] = static_cast<double>(dropped);
    // How long the producer took to queue every frame, in seconds.
    state.counters["producer s"] = producerSeconds;
    state.counters["minor faults"] = faults;
}

BENCHMARK(BM_Writer)
    ->ArgName("format")
    ->DenseRange(0, 5)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
