// Writing a generated model (device sections with many target configuration
// entries and sequences of long texts, LIN sections with a long LDF source
// text, a LIN and a CAN bus description per step) at 1x, 2x and 4x, and the
// bus descriptions alone: in file form, and in device form with the download
// CRC observed, into a sink that reuses one message buffer. MB/s of stream,
// heap allocations per message, and the link steps that the traversal runs
// around each section, timed apart.

#include <benchmark/benchmark.h>

#include <map>

#include "AllocationCounter.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/CommandPreparation.h"
#include "sdf/model/EventCommandLinker.h"
#include "sdf/serialize/SDFDataSerialize.h"
#include "sdf/serialize/SDFSerializerFactory.h"
#include "support/CapturingSink.h"
#include "support/WriteModelGenerator.h"

namespace {

const std::shared_ptr<sdf::model::SDFFile>& model(int64_t scale, bool busOnly = false)
{
    static std::map<std::pair<int64_t, bool>, std::shared_ptr<sdf::model::SDFFile>> models;
    auto& file = models[{scale, busOnly}];
    if (!file) {
        kxtest::WriteModelSize size;
        if (busOnly)
            size.sections = 0;
        file = kxtest::generateWriteModel(int(scale), size);
    }
    return file;
}

void write(benchmark::State& state, bool toDevice, bool busOnly = false)
{
    const auto& file = model(state.range(0), busOnly);
    const auto sections = file->getChildrenCopy(typeid(sdf::model::AbstractSection));
    kxtest::CapturingSink sink(5120, false);
    uint64_t allocations = 0;
    for (auto _ : state) {
        sink.clear();
        const uint64_t before = kxbench::allocations();
        auto writer = sdf::serialize::createSerializer(&sink, 0, sections, toDevice, 0xFFFFFFFF, 300);
        auto download = std::make_shared<utils::crc>();
        if (toDevice)
            writer->addCrcObserver(download);
        sdf::serialize::SDFDataSerialize(file, writer.get()).serialize();
        writer->removeCrcObserver(download);
        allocations += kxbench::allocations() - before;
        if (writer->hasError())
            state.SkipWithError("the writer failed");
        benchmark::DoNotOptimize(download->getValue());
    }
    const double messages = double(sink.messageCount()) * double(state.iterations());
    state.SetBytesProcessed(int64_t(sink.byteCount()) * state.iterations());
    state.counters["stream_bytes"] = double(sink.byteCount());
    state.counters["messages"] = double(sink.messageCount());
    state.counters["allocs_per_message"] = double(allocations) / messages;
}

void BM_WriteFileForm(benchmark::State& state) { write(state, false); }
void BM_WriteDeviceForm(benchmark::State& state) { write(state, true); }
// The LIN and CAN bus descriptions alone.
void BM_WriteBusFileForm(benchmark::State& state) { write(state, false, true); }
void BM_WriteBusDeviceForm(benchmark::State& state) { write(state, true, true); }

// The link steps of the traversal alone, on the same model.
void BM_LinkStepsOfTheTraversal(benchmark::State& state)
{
    const auto& file = model(state.range(0));
    const auto sections = file->getChildrenCopy(typeid(sdf::model::AbstractSection));
    for (auto _ : state) {
        for (const auto& item : sections) {
            auto section = std::static_pointer_cast<sdf::model::AbstractSection>(item);
            sdf::model::prepareEventCommandsV3(section);
            sdf::model::prepareMacroCommandsForSerialization(section);
            sdf::model::unlinkSectionForSerialization(section);
            sdf::model::linkEventCommands(section);
        }
    }
    state.counters["sections"] = double(sections.size());
}

} // namespace

BENCHMARK(BM_WriteFileForm)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteDeviceForm)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteBusFileForm)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteBusDeviceForm)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkStepsOfTheTraversal)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
