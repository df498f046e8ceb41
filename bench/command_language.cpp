// The device command language: cutting and parsing a short line (statements
// per second, allocations per line), parsing inject lines with data arrays of
// 1 KiB and 64 KiB (time per data byte stays flat when parsing is linear),
// and whole command lines run by the command table against the simulated
// device over a pseudo-terminal and UDP, beside the bare command round trip.

#include "AllocationCounter.h"
#include "CounterNames.h"
#include "channel/CommandParser.h"
#include "channel/KXCCommandsHandler.h"
#include "device/SimFixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

// Every run of this program carries all of its counters.
constexpr const char* kCounters[] = {"statements/s", "allocs/line", "ns/data byte", "p50_us", "p99_us", "commands/s",
                                      "failures"};

using kestrix::utility::EmptyLogger;

// Both steps run for every line: the cut yields the ranges, and each range is parsed from the same
// unchanged string. Statements are counted as they come, not assumed from the text.
void BM_CutAndParse(benchmark::State& state)
{
    kxbench::declareCounters(state, kCounters);
    const std::string line = "setsig 3 0x1F; start";
    EmptyLogger quiet;
    std::size_t statements = 0;
    // Read after the line and the logger exist, so that only the loop's allocations count. The
    // figure covers all threads of the program.
    const uint64_t before = kxbench::allocations();
    for (auto _ : state) {
        auto cut = kestrix::splitCommandLine(quiet, line.c_str(), kestrix::kNoLengthLimit);
        for (const kestrix::StatementRange& range : cut.second) {
            auto parsed = kestrix::parseCommandLine(quiet, line, range.first, range.second, kestrix::kChannelFromCall);
            benchmark::DoNotOptimize(parsed);
            ++statements;
        }
    }
    // The library divides a rate counter by the time of the run, so the plain total is handed over
    // here.
    state.counters["statements/s"] = benchmark::Counter(static_cast<double>(statements), benchmark::Counter::kIsRate);
    state.counters["allocs/line"] =
        static_cast<double>(kxbench::allocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CutAndParse);

// Builds the statement with decimal data values that wrap after 255. For 3 bytes it gives "inject
// 1 0x3C [0 1 2 ] 0 0 fill 0xFF"; the blank before the bracket stays.
std::string injectLine(std::size_t bytes)
{
    std::string line = "inject 1 0x3C [";
    for (std::size_t i = 0; i < bytes; ++i) {
        line += std::to_string(i & 0xFF);
        line += ' ';
    }
    line += "] 0 0 fill 0xFF";
    return line;
}

// The line is built once, outside the loop, so only cutting and parsing are timed.
void BM_ParseInject(benchmark::State& state)
{
    kxbench::declareCounters(state, kCounters);
    const std::size_t bytes = static_cast<std::size_t>(state.range(0));
    const std::string line = injectLine(bytes);
    EmptyLogger quiet;
    for (auto _ : state) {
        auto cut = kestrix::splitCommandLine(quiet, line.c_str(), kestrix::kNoLengthLimit);
        // The line has no semicolon, so its one statement is the first range.
        auto parsed =
            kestrix::parseCommandLine(quiet, line, cut.second[0].first, cut.second[0].second, kestrix::kChannelFromCall);
        benchmark::DoNotOptimize(parsed);
    }
    // Counts characters of text, not data bytes: 1024 values take 3656 characters with their
    // blanks, and the rest of the line adds 30.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
    // Rate and invert together give time divided by data bytes, in seconds: 1024 bytes parsed in
    // 10.24 us give 1e-8, which is 10 ns per byte.
    state.counters["ns/data byte"] = benchmark::Counter(
        static_cast<double>(bytes) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// The sizes differ by a factor of 64, so a quadratic step in the parser would show clearly in the
// time per byte.
BENCHMARK(BM_ParseInject)->ArgName("data")->Arg(1024)->Arg(65536)->Unit(benchmark::kMicrosecond);

// Median and 99th percentile of the round trips, in microseconds.
template <class Fn> void roundTrips(benchmark::State& state, Fn&& run)
{
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(state.max_iterations));
    int failures = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        // run returns a result code, and every nonzero one counts as a failure. Its time is kept
        // like the others.
        failures += run() != 0;
        const auto end = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
    }
    std::sort(samples.begin(), samples.end());
    // Rounds the index down: of 3000 sorted samples it takes number 1499 for the median and 2969
    // for the 99th percentile, counted from zero. An empty vector has no valid index.
    const auto at = [&](double q) { return samples[static_cast<std::size_t>(q * (samples.size() - 1))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["commands/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["failures"] = failures;
}

// The baseline for BM_CommandLine: the same status command asked of the protocol handler directly,
// without text to cut, parse or look up. The difference between the two medians is the cost of the
// command table.
void BM_BareCommand(benchmark::State& state)
{
    kxbench::declareCounters(state, kCounters);
    kxtest::LinkedDevice link(static_cast<kxsim::LinkKind>(state.range(0)), 4);
    roundTrips(state, [&] { return link.handler().status(1)->getResultCode(); });
}

void BM_CommandLine(benchmark::State& state)
{
    kxbench::declareCounters(state, kCounters);
    kxtest::LinkedDevice link(static_cast<kxsim::LinkKind>(state.range(0)), 4);
    // Looked up once, so that the search for the channel is not part of the round trip.
    kestrix::Channel* channel = link.connection->getChannelByNumber(1);
    EmptyLogger quiet;
    roundTrips(state, [&] {
        // Fresh arguments for each command, so that no result code carries over from the one
        // before. Building them is part of the measured time.
        kestrix::KXCCommandsHandlerArgs args(channel);
        kestrix::KXCCommandsHandler::getInstance().executeCommandLine("status", args, quiet);
        return args.getResultCode();
    });
}

// Shared by both benchmarks so that their figures compare. Real time matters because the thread
// mostly waits for the device: by processor time, commands/s would come out far too high.
void linkKinds(benchmark::internal::Benchmark* b)
{
    b->ArgName("link")
        ->Arg(static_cast<int>(kxsim::LinkKind::Pty))
        ->Arg(static_cast<int>(kxsim::LinkKind::Udp))
        ->Iterations(3000)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_BareCommand)->Apply(linkKinds);
BENCHMARK(BM_CommandLine)->Apply(linkKinds);

} // namespace
