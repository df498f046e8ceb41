// The work of one quiet KXC_sendCommand("status") round trip in the program
// itself: heap allocations per command on the calling thread and on all
// threads (the simulated device's own included, the same for every build),
// over a pseudo-terminal and UDP. Instructions per command: run it under
// callgrind with --toggle-collect=KXC_sendCommand (and the receiver's pass).

#include "AllocationCounter.h"
#include "api/ApiFixture.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SendCommandAllocations(benchmark::State& state)
{
    const auto kind = static_cast<kxsim::LinkKind>(state.range(0));
    kxtest::ApiDevice api(kind);
    // The first commands fill the buffers that are kept.
    for (int i = 0; i < 100; ++i)
        KXC_sendCommand(api.lin, "status");
    int failures = 0;
    uint64_t commands = 0;
    const uint64_t callerBefore = kxbench::threadAllocations();
    const uint64_t allBefore = kxbench::allocations();
    for (auto _ : state) {
        failures += KXC_sendCommand(api.lin, "status") != KXC_OK;
        ++commands;
    }
    const double perCommand = 1.0 / static_cast<double>(commands ? commands : 1);
    state.counters["caller_allocs_per_cmd"] =
        static_cast<double>(kxbench::threadAllocations() - callerBefore) * perCommand;
    state.counters["all_allocs_per_cmd"] = static_cast<double>(kxbench::allocations() - allBefore) * perCommand;
    state.counters["failures"] = failures;
}
BENCHMARK(BM_SendCommandAllocations)
    ->ArgName("link")
    ->Arg(static_cast<int>(kxsim::LinkKind::Pty))
    ->Arg(static_cast<int>(kxsim::LinkKind::Udp))
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

} // namespace
