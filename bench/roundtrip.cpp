// The round trip of one device command (sent, answered by the simulated
// device, matched by the receiver, the waiter woken) over the serial
// transport on a pseudo-terminal and over UDP: median and 99th percentile.

#include "device/SimFixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

void BM_CommandRoundTrip(benchmark::State& state)
{
    const auto kind = static_cast<kxsim::LinkKind>(state.range(0));
    kxtest::LinkedDevice link(kind, 4);
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(state.max_iterations));
    int failures = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        failures += link.handler().status(1)->getResultCode() != 0;
        const auto end = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
    }
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) { return samples[static_cast<std::size_t>(q * (samples.size() - 1))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["failures"] = failures;
}
BENCHMARK(BM_CommandRoundTrip)
    ->ArgName("link")
    ->Arg(static_cast<int>(kxsim::LinkKind::Pty))
    ->Arg(static_cast<int>(kxsim::LinkKind::Udp))
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

} // namespace
