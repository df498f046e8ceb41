// The SDF-facing C API: by-name lookups (KXC_SDF_getSignalNr,
// KXC_getSignalValueByName) on sections of 1,000 and 10,000 signals, which
// must cost about the same per call; KXC_getSignalValue of a stored value;
// and KXC_loadLDF with download of the project's LDF and of every corpus
// file over UDP.

#include "CounterNames.h"
#include "api/SdfApiFixture.h"
#include "device/Connection.h"
#include "simdevice/SimReports.h"
#include "support/ModelBuilder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Every run of this program carries all of its counters.
constexpr const char* kCounters[] = {"misses", "calls_in_process", "failures", "bytes"};

// A LIN section of count signals named "Signal_<n>", one frame of the first.
struct LargeSection : kxtest::ApiDevice {
    explicit LargeSection(int count)
    {
        auto file = sdf::model::SDFFile::create(0, "bench", 300);
        auto builder = kxtest::ModelBuilder::lin("LIN1");
        builder.inFile(file).master("M").slave("S", 1);
        for (int i = 0; i < count; ++i) {
            names.push_back("Signal_" + std::to_string(i));
            builder.signal(names.back(), 8);
        }
        builder.frame("F", 0x10, 1, 0, {{0, 0}});
        builder.build();
        object().setSdfFile(file);
        object().assignSections(file);
    }
    std::vector<std::string> names;
};

// Calls of the lookup over every run of the benchmark in this process, for
// instruction counts per call under callgrind.
int64_t lookupCalls = 0;

void BM_SignalNrByName(benchmark::State& state)
{
    kxbench::declareCounters(state, kCounters);
    LargeSection api(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    int64_t misses = 0;
    for (auto _ : state) {
        const int number = KXC_SDF_getSignalNr(api.lin, api.names[i].c_str());
        misses += number != static_cast<int>(i);
        benchmark::DoNotOptimize(number);
        i = i + 1 == api.names.size() ? 0 : i + 1;
    }
    lookupCalls += static_cast<int64_t>(state.iterations());
    state.counters["misses"] = static_cast<double>(misses);
    state.counters["calls_in_process"] = static_cast<double>(lookupCalls);
}
BENCHMARK(BM_SignalNrByName)->ArgName("signals")->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);

void BM_SignalValueByName(benchmark::State& state)
{
    kxbench::declareCounters(state, kCounters);
    LargeSection api(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    uint64_t value = 0;
    for (auto _ : state) {
        // No value is stored: the lookup and the read of the store are timed.
        benchmark::DoNotOptimize(KXC_getSignalValueByName(api.lin, api.names[i].c_str(), &value));
        i = i + 1 == api.names.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_SignalValueByName)->ArgName("signals")->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);

void BM_GetSignalValue(benchmark::State& state)
{
    kxbench::declareCounters(state, kCounters);
    kxtest::LoadedDevice api;
    // The device's own report of signal 0.
    api.device->send(kxsim::reports::srep(1, 500, 0, kxsim::Element::u32(0x1234)));
    uint64_t value = 0;
    bool stored = false;
    for (int i = 0; i < 400 && !stored; ++i) {
        stored = KXC_getSignalValue(api.lin, 0, &value) == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    int failures = 0;
    for (auto _ : state)
        failures += KXC_getSignalValue(api.lin, 0, &value) != 0;
    state.counters["failures"] = failures + (stored ? 0 : 1000000);
}
BENCHMARK(BM_GetSignalValue)->Unit(benchmark::kNanosecond);

// One load with download of an LDF file over UDP.
void loadAndDownload(benchmark::State& state, const std::string& path)
{
    kxbench::declareCounters(state, kCounters);
    kxtest::ApiDevice api(kxsim::LinkKind::Udp, [](kxsim::DeviceConfig& config) {
        kxsim::configureForProtocolVersion(config, 6);
        config.sdfVersion = 321;
        config.channels = {{0, 99, "DEVICE"}, {1, 0, "LIN1"}};
    });
    int failures = 0;
    for (auto _ : state)
        failures += KXC_loadLDF(api.connection, path.c_str(), 1) != 0;
    state.counters["failures"] = failures;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

const bool registered = [] {
    std::vector<std::string> files{kxtest::kDemoLdf};
    const std::filesystem::path corpus = std::filesystem::path(KX_CORPUS_DIR) / "ldf";
    if (std::filesystem::is_directory(corpus)) {
        for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
            if (entry.path().extension() == ".ldf")
                files.push_back(entry.path().string());
        }
    }
    for (const std::string& file : files) {
        const std::string name = "BM_LoadLDFWithDownload/" + std::filesystem::path(file).filename().string();
        benchmark::RegisterBenchmark(name.c_str(), [file](benchmark::State& state) { loadAndDownload(state, file); })
            ->Iterations(20)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
