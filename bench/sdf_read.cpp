// SDF loading on generated version 3 files: device sections of about 2, 4
// and 8 MB, a LIN and a CAN section at 1x, 2x and 4x their size, and LIN
// sections with protocols, macros, selections and events at 1x, 2x and 4x;
// and on generated version 2 files with every block at 1x, 2x and 4x:
// (a) the reader alone into a handler that does nothing, (b) the whole load
// into the model with the link steps. Throughput in bytes per second,
// allocations per message and bytes per model item; the whole load also
// reports the peak RSS of the process. For the instruction counts per byte,
// run under callgrind with --toggle-collect='*readOnce*' (or '*loadOnce*').

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "support/NullSDFHandler.h"
#include "support/SdfBusGenerator.h"
#include "support/SdfFileGenerator.h"
#include "support/SdfFormat2Content.h"
#include "support/SdfSetupBlocks.h"

#include "sdf/creator/SDFModelCreator.h"
#include "sdf/model/SDFFile.h"
#include "sdf/reader/SDFDeserializer.h"

#include <map>
#include <sys/resource.h>

namespace {

using Generator = kxtest::GeneratedSdf (*)(int scale);

// The generated file of a generator at a scale, made once.
template <Generator Make>
const kxtest::GeneratedSdf& generated(int64_t scale)
{
    static std::map<int64_t, kxtest::GeneratedSdf> files;
    auto& f = files[scale];
    if (f.bytes.empty())
        f = Make(static_cast<int>(scale));
    return f;
}


[[gnu::noinline]] bool readOnce(const std::vector<uint8_t>& bytes)
{
    kxtest::NullSDFHandler handler;
    auto reader = sdf::serialize::SDFDeserializer::createDeserializer(
        bytes.data(), static_cast<uint32_t>(bytes.size()), &handler);
    return reader && reader->deserialize() && !reader->hasError();
}

[[gnu::noinline]] std::shared_ptr<sdf::model::SDFFile> loadOnce(const std::vector<uint8_t>& bytes)
{
    std::shared_ptr<sdf::model::SDFFile> model;
    if (!sdf::serialize::loadSDFFromBuffer(model, bytes.data(), bytes.size()))
        model.reset();
    return model;
}

double peakRssMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void report(benchmark::State& state, const kxtest::GeneratedSdf& f, uint64_t allocations)
{
    const double runs = static_cast<double>(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.bytes.size()));
    state.counters["MB"] = static_cast<double>(f.bytes.size()) / 1e6;
    state.counters["messages"] = f.messages;
    state.counters["allocs_per_msg"] = static_cast<double>(allocations) / runs / f.messages;
}

template <Generator Make>
void readBenchmark(benchmark::State& state)
{
    const auto& f = generated<Make>(state.range(0));
    if (!readOnce(f.bytes)) {
        state.SkipWithError("generated file does not read");
        return;
    }
    const uint64_t a0 = kxbench::allocations();
    for (auto _ : state)
        benchmark::DoNotOptimize(readOnce(f.bytes));
    report(state, f, kxbench::allocations() - a0);
}

template <Generator Make>
void loadBenchmark(benchmark::State& state)
{
    const auto& f = generated<Make>(state.range(0));
    uint64_t allocations = 0;
    int64_t kept = 0;
    for (auto _ : state) {
        const uint64_t n0 = kxbench::allocations();
        const uint64_t a0 = kxbench::allocatedBytes(), f0 = kxbench::freedBytes();
        auto model = loadOnce(f.bytes);
        allocations += kxbench::allocations() - n0;
        kept += static_cast<int64_t>(kxbench::allocatedBytes() - a0) - static_cast<int64_t>(kxbench::freedBytes() - f0);
        if (!model) {
            state.SkipWithError("generated file does not load");
            return;
        }
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
    report(state, f, allocations);
    state.counters["items"] = static_cast<double>(f.items);
    state.counters["bytes_per_item"] = static_cast<double>(kept) / static_cast<double>(state.iterations()) /
                                       static_cast<double>(f.items);
    state.counters["peak_rss_MiB"] = peakRssMiB();
}

// Device sections.
void BM_ReadIntoNullHandler(benchmark::State& state)
{
    readBenchmark<kxtest::generateSdfFile>(state);
}
void BM_LoadModel(benchmark::State& state)
{
    loadBenchmark<kxtest::generateSdfFile>(state);
}
// A LIN and a CAN section with 10,000 signals and 2,000 frames per scale.
void BM_ReadBusIntoNullHandler(benchmark::State& state)
{
    readBenchmark<kxtest::generateBusSdfFile>(state);
}
void BM_LoadBusModel(benchmark::State& state)
{
    loadBenchmark<kxtest::generateBusSdfFile>(state);
}

// Per scale a LIN section with protocols, 500 macros of 50 commands,
// selections and two event blocks.
void BM_ReadBusBlocksIntoNullHandler(benchmark::State& state)
{
    readBenchmark<kxtest::generateBusBlocksFile>(state);
}
void BM_LoadBusBlocksModel(benchmark::State& state)
{
    loadBenchmark<kxtest::generateBusBlocksFile>(state);
}

// Per scale a LIN section with signal functions, 100 tables, a menu and the
// handheld blocks.
void BM_ReadSetupBlocksIntoNullHandler(benchmark::State& state)
{
    readBenchmark<kxtest::generateSetupBlocksFile>(state);
}
void BM_LoadSetupBlocksModel(benchmark::State& state)
{
    loadBenchmark<kxtest::generateSetupBlocksFile>(state);
}

// Format 2 files with every block: per scale 4,000 signals, 1,000 frames,
// 200 macros of 40 commands, 400 events and a menu of 200 entries.
void BM_ReadFormat2IntoNullHandler(benchmark::State& state)
{
    readBenchmark<kxtest::generateFormat2File>(state);
}
void BM_LoadFormat2Model(benchmark::State& state)
{
    loadBenchmark<kxtest::generateFormat2File>(state);
}

} // namespace

BENCHMARK(BM_ReadIntoNullHandler)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadModel)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBusIntoNullHandler)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBusModel)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBusBlocksIntoNullHandler)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBusBlocksModel)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSetupBlocksIntoNullHandler)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSetupBlocksModel)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFormat2IntoNullHandler)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFormat2Model)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
