// The link steps after loading (command links, event commands,
// post-processing of frames, signals and services) and the preparation for
// writing, on a generated section of 10,000 signals, 2,000 frames and 10,000
// macro commands, and on one twice that size: the time per item should stay
// flat. The allocation counters give the bytes allocated per item during the
// steps, and what of it stays allocated (the links).

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "sdf/model/CommandPreparation.h"
#include "sdf/model/EventCommandLinker.h"
#include "sdf/model/PostProcessSection.h"
#include "sdf/model/SectionLinker.h"
#include "support/SectionGenerator.h"

namespace {

kxtest::SectionSize sizeFor(int64_t scale)
{
    const int n = static_cast<int>(scale);
    return {10000 * n, 2000 * n, 10000 * n};
}

void linkAfterLoading(const std::shared_ptr<sdf::model::AbstractSection>& section)
{
    sdf::model::linkSectionMacros(section);
    sdf::model::linkEventCommands(section);
    sdf::model::postProcessSection(section, {});
}

void prepareForWriting(const std::shared_ptr<sdf::model::AbstractSection>& section)
{
    sdf::model::prepareEventCommandsV3(section);
    sdf::model::prepareMacroCommandsForSerialization(section);
    sdf::model::unlinkSectionForSerialization(section);
}

template <class Step, class Setup>
void run(benchmark::State& state, Setup&& setup, Step&& step)
{
    const kxtest::SectionSize size = sizeFor(state.range(0));
    const int64_t items = size.signals + size.frames + size.commands;
    uint64_t allocated = 0;
    int64_t kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto section = kxtest::generateSection(size);
        setup(section);
        const uint64_t a0 = kxbench::allocatedBytes(), f0 = kxbench::freedBytes();
        state.ResumeTiming();
        step(section);
        state.PauseTiming();
        allocated += kxbench::allocatedBytes() - a0;
        kept += static_cast<int64_t>(kxbench::allocatedBytes() - a0) - static_cast<int64_t>(kxbench::freedBytes() - f0);
        section.reset();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations()) * static_cast<double>(items);
    state.SetItemsProcessed(state.iterations() * items);
    state.counters["items"] = static_cast<double>(items);
    state.counters["bytes_per_item"] = static_cast<double>(allocated) / runs;
    state.counters["kept_bytes_per_item"] = static_cast<double>(kept) / runs;
    state.counters["ns_per_item"] = benchmark::Counter(static_cast<double>(state.iterations() * items),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                       benchmark::Counter::kIs1000);
}

void BM_PostProcessAndLink(benchmark::State& state)
{
    run(state, [](const auto&) {}, linkAfterLoading);
}

void BM_PrepareForWriting(benchmark::State& state)
{
    run(state, linkAfterLoading, [](const auto& section) {
        prepareForWriting(section);
        sdf::model::linkEventCommands(section); // what the writer runs after writing
    });
}

} // namespace

BENCHMARK(BM_PostProcessAndLink)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareForWriting)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
