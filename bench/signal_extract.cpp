// Extracting the signals of one received frame: eight signals per frame,
// Intel and Motorola byte order, LIN and CAN (classic and FD payloads).
// The counter per_signal is the time of one getValueFromFrameData call.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "sdf/model/AbstractFrame.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/SignalMap.h"
#include "support/ModelBuilder.h"

namespace {

using kxtest::ModelBuilder;
using sdf::model::AbstractSignal;

struct Slot {
    const AbstractSignal* signal;
    uint32_t bit;
};

// The frame's mappings resolved once, as a decoder does when a section loads.
std::vector<Slot> slotsOf(const std::shared_ptr<sdf::model::AbstractSection>& section)
{
    std::vector<Slot> slots;
    for (const auto& map : section->getFrameByIndex(0)->getSignalMappings())
        slots.push_back({map->getSignal().get(), map->getBitPosition()});
    return slots;
}

// Eight signals of the given size and flags, placed one after another (for
// Motorola the start bit names each signal's most significant bit).
ModelBuilder withEightSignals(ModelBuilder b, int32_t size, uint32_t flags, bool motorola, int32_t frameBytes)
{
    static const char* const kNames[] = {"S0", "S1", "S2", "S3", "S4", "S5", "S6", "S7"};
    ModelBuilder::SignalPositions positions;
    for (int32_t i = 0; i < 8; ++i) {
        b.signal(kNames[i], size, flags);
        const int32_t lsb = i * size;
        positions.emplace_back(i, motorola ? lsb + size - 1 : lsb);
    }
    b.frame("F", 0x10, frameBytes, -1, positions);
    return b;
}

void runExtraction(benchmark::State& state, const std::shared_ptr<sdf::model::AbstractSection>& section,
                   uint32_t length)
{
    const std::vector<Slot> slots = slotsOf(section);
    std::vector<uint8_t> data(length);
    for (uint32_t i = 0; i < length; ++i)
        data[i] = static_cast<uint8_t>(0x5A ^ (i * 37));
    for (auto _ : state) {
        for (const Slot& slot : slots) {
            uint64_t value = 0;
            int rc = slot.signal->getValueFromFrameData(data.data(), length, slot.bit, value);
            benchmark::DoNotOptimize(rc);
            benchmark::DoNotOptimize(value);
        }
    }
    const double signals = static_cast<double>(slots.size());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * slots.size()));
    state.counters["per_signal"] = benchmark::Counter(
        signals, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ExtractLIN(benchmark::State& state)
{
    auto section = withEightSignals(ModelBuilder::lin(), 8, 0, false, 8).build();
    runExtraction(state, section, 8);
}

void BM_ExtractLINSigned(benchmark::State& state)
{
    auto section = withEightSignals(ModelBuilder::lin(), 7, ModelBuilder::kSigned, false, 8).build();
    runExtraction(state, section, 8);
}

void BM_ExtractCANIntel(benchmark::State& state)
{
    auto section = withEightSignals(ModelBuilder::can(), 8, ModelBuilder::kIntel, false, 8).build();
    runExtraction(state, section, 8);
}

void BM_ExtractCANMotorola(benchmark::State& state)
{
    auto section = withEightSignals(ModelBuilder::can(), 8, 0, true, 8).build();
    runExtraction(state, section, 8);
}

void BM_ExtractCANFD64Intel(benchmark::State& state)
{
    auto section = withEightSignals(ModelBuilder::can("FD", true), 64, ModelBuilder::kIntel, false, 64).build();
    runExtraction(state, section, 64);
}

void BM_ExtractCANFD64Motorola(benchmark::State& state)
{
    auto section = withEightSignals(ModelBuilder::can("FD", true), 64, 0, true, 64).build();
    runExtraction(state, section, 64);
}

} // namespace

BENCHMARK(BM_ExtractLIN);
BENCHMARK(BM_ExtractLINSigned);
BENCHMARK(BM_ExtractCANIntel);
BENCHMARK(BM_ExtractCANMotorola);
BENCHMARK(BM_ExtractCANFD64Intel);
BENCHMARK(BM_ExtractCANFD64Motorola);
