// Lookups per second through the SDF model's faces from an SDF file handle:
// a signal's "length" by index and by name in sections of 1,000 and 10,000
// signals, a node's frame by index with 200 and 2,000 frames (the node's
// frame list is gathered at each step), and the full listing of a signal.
// The last item is asked for, so name lookups walk the whole list.

#include <benchmark/benchmark.h>

#include <string>

#include "core/SharedObject.h"
#include "kestrix/kestrix.h"
#include "support/ModelBuilder.h"

namespace {

struct Model {
    std::shared_ptr<sdf::model::SDFFile> file = sdf::model::SDFFile::create(0, "", 321);
    KXC_HANDLE handle = nullptr;

    Model(int signals, int frames)
    {
        auto builder = kxtest::ModelBuilder::lin("LIN1");
        builder.inFile(file).master("Master");
        for (int i = 0; i < signals; ++i)
            builder.signal("Signal" + std::to_string(i), 8);
        for (int i = 0; i < frames; ++i)
            builder.frame("Frame" + std::to_string(i), static_cast<uint32_t>(i % 60), 8, 0, {{0, 0}});
        builder.build();
        handle = SharedObject::getHandle(file->getPropertyManager());
    }
    ~Model() { KXC_releaseHandle(handle); }
};

void read(benchmark::State& state, const Model& model, const std::string& path, uint64_t expected)
{
    uint64_t value = 0;
    for (auto _ : state) {
        const int rc = KXC_getUnsignedNumber(model.handle, path.c_str(), &value);
        benchmark::DoNotOptimize(rc);
        benchmark::DoNotOptimize(value);
    }
    if (value != expected)
        state.SkipWithError("wrong value");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void SignalByIndex(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    const Model model(n, 1);
    read(state, model, "section=0 signal=" + std::to_string(n - 1) + " length", 8);
}
BENCHMARK(SignalByIndex)->Arg(1000)->Arg(10000);

void SignalByName(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    const Model model(n, 1);
    read(state, model, "section=0 signal=\"Signal" + std::to_string(n - 1) + "\" length", 8);
}
BENCHMARK(SignalByName)->Arg(1000)->Arg(10000);

void NodeFrameByIndex(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    const Model model(1, n);
    read(state, model, "section=0 node=0 frame=" + std::to_string(n - 1) + " index", static_cast<uint64_t>(n - 1));
}
BENCHMARK(NodeFrameByIndex)->Arg(200)->Arg(2000);

void DiscoverSignal(benchmark::State& state)
{
    const Model model(10, 1);
    char buffer[512];
    for (auto _ : state) {
        uint32_t size = sizeof buffer;
        const int rc = KXC_discover(model.handle, "section=0 signal=5 all", buffer, &size);
        benchmark::DoNotOptimize(rc);
        benchmark::DoNotOptimize(buffer);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(DiscoverSignal);

} // namespace
