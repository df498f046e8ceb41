// The DBC model conversion on generated models of 2,000 and 10,000 signals
// (10 per message, a transmitter per message, two receivers per signal,
// scaling on every other signal, value tables on every fourth, duplicated
// names on every tenth, frame format attributes per message): time per
// signal should stay flat between the sizes.

#include "sdf/creator/SDFModelCreator.h"
#include "sdf/model/SDFFile.h"
#include "support/DbcModelBuilder.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace {

kxtest::DbcModelBuilder generate(int signalCount)
{
    kxtest::DbcModelBuilder model;
    model.bitTiming(500000);
    model.enumeration("VFrameFormat", {"StandardCAN", "ExtendedCAN", "StandardCAN_FD", "ExtendedCAN_FD"});
    model.enumeration("CANFD_BRS", {"0", "1"});
    model.defaultIndex("VFrameFormat", 0);
    std::vector<std::shared_ptr<dbc::model::Node>> nodes;
    for (int n = 0; n < 32; ++n)
        nodes.push_back(model.node("Node_" + std::to_string(n)));
    const int messages = signalCount / 10;
    for (int m = 0; m < messages; ++m) {
        const uint64_t id = static_cast<uint64_t>(m) | (m % 3 == 0 ? 0x80000000u : 0u);
        const auto message = model.message(id, "Message_" + std::to_string(m), 64, nodes[m % 32]);
        model.messageIndex("VFrameFormat", id, m % 4);
        model.messageText("CANFD_BRS", id, m % 2 ? "1" : "0");
        for (int s = 0; s < 10; ++s) {
            const int number = 10 * m + s;
            const std::string name = number % 10 == 9 ? "Shared" : "Signal_" + std::to_string(number);
            auto signal = model.signal(name, message, 16, static_cast<uint64_t>(16 * s),
                                       {nodes[(m + 1) % 32], nodes[(m + 2) % 32]});
            if (number % 2) {
                signal->factor = 0.25;
                signal->offset = -40;
                signal->maximum = 1000;
                signal->unit = "rpm";
            }
            if (number % 4 == 0)
                model.valueTable(id, name, {{0, "off"}, {1, "on"}, {2, "error"}});
            model.signalAttribute("GenSigStartValue", name, 1);
        }
    }
    return model;
}

const kxtest::DbcModelBuilder& model(int signals)
{
    static std::map<int, kxtest::DbcModelBuilder> models;
    auto it = models.find(signals);
    if (it == models.end())
        it = models.emplace(signals, generate(signals)).first;
    return it->second;
}

void BM_ConvertDbc(benchmark::State& state)
{
    const int signals = static_cast<int>(state.range(0));
    const auto& root = model(signals).root();
    for (auto _ : state) {
        sdf::serialize::SDFModelCreator creator(root, {});
        benchmark::DoNotOptimize(creator.getFile().get());
    }
    state.counters["signals"] = signals;
    state.counters["ns_per_signal"] =
        benchmark::Counter(static_cast<double>(signals) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ConvertDbc)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
// One conversion per size, for counting instructions with callgrind
// (--toggle-collect='sdf::serialize::SDFModelCreator::SDFModelCreator*').
BENCHMARK(BM_ConvertDbc)->Name("BM_ConvertDbcOnce")->Arg(2000)->Arg(10000)->Iterations(1);

} // namespace
