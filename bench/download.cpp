// Downloads into the simulated device over the pseudo-terminal and TCP
// (messages per second, the time per message next to the round trip of one
// command on the same link), the text-line connection's command and answer,
// and the processor time of a discovery run.

#include "CounterNames.h"
#include "device/ConnectionASCII.h"
#include "device/NetworkDiscovery.h"
#include "device/SimFixture.h"
#include "simdevice/SimAsciiServer.h"
#include "simdevice/SimDiscovery.h"
#include "support/WriteModelGenerator.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Every run of this program carries all of its counters.
constexpr const char* kCounters[] = {"messages", "messages_per_s", "us_per_message", "roundtrip_p50_us",
                                      "ratio_to_roundtrip", "held_bytes", "failures", "p50_us", "p99_us", "wall_s",
                                      "cpu_ms"};

// Returned by value, so each benchmark run opens its device with a fresh copy.
kxsim::DeviceConfig protocol6()
{
    kxsim::DeviceConfig config;
    config.hardwareType = 0x501;
    config.firmwareVersion = 617;
    config.name = "Kestrix-HX-II";
    config.sdfVersion = 321;
    config.channels = {{0, 99, "DEVICE"}, {1, 0, "LIN1"}, {2, 1, "CAN1"}};
    return config;
}

// Sorts the caller's vector in place, so the order in which samples were taken is lost. Rounds the
// index down: 500 samples at 0.5 give index 249, 1000 at 0.99 give 989. Without samples the result
// is 0.
double percentile(std::vector<double>& samples, double q)
{
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? 0 : samples[static_cast<std::size_t>(q * static_cast<double>(samples.size() - 1))];
}

// The yardstick for BM_Download: the median of 500 status commands on the very connection that
// then carries the download. A median keeps a few slow outliers from shifting the ratio.
double roundTripP50(kestrix::Connection& connection)
{
    std::vector<double> samples;
    for (int i = 0; i < 500; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        connection.getProtocolHandler().status(1);
        samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
    }
    return percentile(samples, 0.5);
}

void BM_Download(benchmark::State& state)
{
    kxbench::declareCounters(state, kCounters);
    const auto kind = static_cast<kxsim::LinkKind>(state.range(0));
    kxtest::OpenedDevice open(kind, protocol6());
    // The counters are already declared, so a skipped run still has every CSV column, reading NaN.
    if (!open.connection) {
        state.SkipWithError("no connection");
        return;
    }
    // Both are zero at every scale, so the scale argument alone sets the size of the model.
    kxtest::WriteModelSize size;
    size.sequences = 0;
    size.sourceLines = 0;
    auto file = kxtest::generateWriteModel(static_cast<int>(state.range(1)), size);
    // Taken before the first download, while the link carries nothing else.
    const double p50 = roundTripP50(*open.connection);
    uint32_t messages = 0;
    int failures = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        failures += open.connection->downloadSDF(file, 1) != 0;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        // Overwritten, not summed: the figures below use the message count of the last download
        // with the mean time of one download.
        messages = open.device->downloadMessages();
    }
    // Total time over iterations, then over messages: one download of 0.5 s with 1000 messages
    // gives 500 us per message.
    const double perMessageUs = seconds * 1e6 / static_cast<double>(state.iterations()) / messages;
    state.counters["messages"] = messages;
    state.counters["messages_per_s"] = messages / (seconds / static_cast<double>(state.iterations()));
    state.counters["us_per_message"] = perMessageUs;
    state.counters["roundtrip_p50_us"] = p50;
    // Near 1, a message costs about one command round trip; below 1, messages go out faster than
    // one full round trip each. 500 us against a median of 250 us gives 2.
    state.counters["ratio_to_roundtrip"] = perMessageUs / p50;
    // May be null, in which case held_bytes reads 0.
    const auto image = open.device->downloadImage();
    // What the sink holds: the stream bytes and 16 bytes per message.
    state.counters["held_bytes"] = image ? image->size + 16.0 * messages : 0;
    state.counters["failures"] = failures;
}
// Two links by three scales make six runs, each of a single download.
BENCHMARK(BM_Download)
    ->ArgNames({"link", "scale"})
    ->ArgsProduct({{static_cast<int>(kxsim::LinkKind::Pty), static_cast<int>(kxsim::LinkKind::Tcp)}, {1, 2, 4}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_AsciiCommand(benchmark::State& state)
{
    kxbench::declareCounters(state, kCounters);
    // Declared before the connection, so it is destroyed after it and the peer is there for the
    // connection's whole life. The answer is set before anything connects.
    kxsim::SimAsciiServer server;
    server.setAnswer("version", {{":3.2.1\r\n"}});
    auto* transport = new kestrix::NetDeviceConnection("127.0.0.1", server.port(), kestrix::ConnectionType::Ascii);
    // The cast gives null both when create returns nothing and when it returns another kind of
    // connection; either way the run is skipped.
    auto connection = std::dynamic_pointer_cast<kestrix::ConnectionASCII>(kestrix::ConnectionBase::create(transport, 3));
    if (!connection) {
        state.SkipWithError("no connection");
        return;
    }
    std::vector<double> samples;
    char buffer[64];
    int failures = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        // Drops whatever an earlier command left behind, so that the wait below can't be satisfied
        // by an old answer. This is part of the measured time.
        connection->clearAnswers();
        // If sending fails, the wait is skipped, so an iteration adds one failure at most and does
        // not sit out the time-out.
        failures += connection->sendCommand("version") != 0 || connection->waitForAnswer(buffer, 64, 1000) != 0;
        samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
    }
    state.counters["p50_us"] = percentile(samples, 0.5);
    state.counters["p99_us"] = percentile(samples, 0.99);
    state.counters["failures"] = failures;
}
BENCHMARK(BM_AsciiCommand)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// User and system time of the calling thread alone; work done on other threads does not show.
// Whole seconds and microseconds are added up: 2 s and 500000 us give 2.5.
double cpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A run that finds one device that never answers its follow-up: both
// phases last their whole time-out.
void BM_DiscoveryProcessorTime(benchmark::State& state)
{
    kxbench::declareCounters(state, kCounters);
    kxsim::SimDiscovery responder;
    responder.setReplies({"KESTRIX-DX-II; IP: 127.0.0.1; MAC: 00-11-22-33-44-55;"});
    kestrix::DiscoveryPlace place;
    place.broadcastAddress = "127.0.0.1";
    place.port = responder.port();
    // A fixed set in place of the machine's own adapters keeps the run on the loopback address,
    // whatever network the machine has.
    place.adapters = [] { return std::set<std::string>{"127.0.0.1"}; };
    std::vector<_KXC_PORTINFO> records(4);
    // Must match the size of records, as the call gets only a bare pointer and this number.
    const int32_t capacity = 4;
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        // Read before the wall clock starts and again after it stops, so the processor time
        // encloses the whole call.
        const double before = cpuSeconds();
        const auto begin = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(kestrix::discoverNetworkDevices(records.data(), &capacity, 2000, place));
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        cpu += cpuSeconds() - before;
    }
    // Both are means per run. A cpu_ms far below wall_s shows that discovery sleeps through its
    // time-outs instead of spinning.
    state.counters["wall_s"] = wall / static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpu * 1000 / static_cast<double>(state.iterations());
}
// One iteration is enough, since the time-outs fix how long a run lasts.
BENCHMARK(BM_DiscoveryProcessorTime)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
