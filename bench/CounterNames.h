#pragma once
// The counters of a benchmark program, given to every run of it: the CSV
// output takes its columns from the first run and refuses a counter that a
// later run brings, so each run carries them all. A counter a run does not
// measure reads NaN.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <limits>

namespace kxbench {

// At the start of a run, before it can end early.
template <std::size_t N>
void declareCounters(benchmark::State& state, const char* const (&names)[N])
{
    for (const char* name : names)
        state.counters[name] = std::numeric_limits<double>::quiet_NaN();
}

} // namespace kxbench
