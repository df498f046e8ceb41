// Writing a generated model (device sections with many target configuration
// entries and sequences of long texts, LIN sections with a long LDF source
// text, a LIN and a CAN bus description per step, each with bus protocols
// and an emulation setup) at 1x, 2x and 4x, and the
// bus descriptions alone: in file form, and in device form with the download
// CRC observed, into a sink that reuses one message buffer. MB/s of stream,
// heap allocations per message, and the link steps that the traversal runs
// around each section, timed apart.

#include <benchmark/benchmark.h>

#include <map>

#include "AllocationCounter.h"
#include "sdf/model/AbstractNode.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/BUSProtocol.h"
#include "sdf/model/BUSProtocolService.h"
#include "sdf/model/BUSProtocolServiceConstantReference.h"
#include "sdf/model/BUSProtocolServiceSignalReference.h"
#include "sdf/model/CommandPreparation.h"
#include "sdf/model/EmulationSetup.h"
#include "sdf/model/EventCommandLinker.h"
#include "sdf/model/Macro.h"
#include "sdf/model/ModelReferences.h"
#include "sdf/model/ServiceReferences.h"
#include "sdf/model/Sigfunc.h"
#include "sdf/model/VarRef.h"
#include "sdf/serialize/SDFDataSerialize.h"
#include "sdf/serialize/SDFSerializerFactory.h"
#include "support/CapturingSink.h"
#include "support/WriteModelGenerator.h"

namespace {

using namespace sdf::model;

// Per bus section: protocols of types 0 to 2 (every fourth a slave
// protocol, its services answered by the section's macros) with services of
// two signal mappings (one multiplexed) and two constant mappings each; an
// emulation setup that emulates the even nodes and monitors the odd ones,
// with signal functions of every type cycling over the section's frames.
void addProtocolsAndEmulation(const std::shared_ptr<SDFFile>& file, int protocols = 20, int services = 10,
                              int functions = 400)
{
    for (const auto& item : file->getChildrenCopy(typeid(AbstractSection))) {
        const auto section = std::static_pointer_cast<AbstractSection>(item);
        const auto d = section->getSimplified();
        if (!d)
            continue;
        const auto signals = d->getChildrenCopy(typeid(AbstractSignal));
        const auto frames = d->getChildrenCopy(typeid(AbstractFrame));
        const auto nodes = d->getChildrenCopy(typeid(AbstractNode));
        const auto macros = section->getMacros();
        auto signal = [&](size_t n) { return std::static_pointer_cast<AbstractSignal>(signals[n % signals.size()]); };
        size_t next = 0;
        for (int p = 0; p < protocols; ++p) {
            auto protocol = std::make_shared<BUSProtocol>();
            protocol->setName("Protocol_" + std::to_string(p));
            protocol->setProtocolType(uint32_t(p % 3));
            protocol->setSlaveMode(p % 4 == 3 ? 1 : 0);
            protocol->setParent(d);
            for (int s = 0; s < services; ++s, ++next) {
                auto service = std::make_shared<BUSProtocolService>();
                service->setName("Service_" + std::to_string(p) + "_" + std::to_string(s));
                service->getRequestFrameId()->setConstant(uint64_t(0x3C + s % 2));
                service->getResponseSlotTime()->setConstant(10);
                service->getResponseDelay()->setConstant(uint64_t(s));
                service->setParent(protocol);
                if (protocol->isSlave() && !macros.empty())
                    std::make_shared<ServiceMacroReference>(service, macros[next % macros.size()])->setParent(d);
                for (int m = 0; m < 2; ++m) {
                    auto mux = m == 0 ? std::make_shared<VarRef>(signal(next + 7), std::string()) : nullptr;
                    auto mapping = std::make_shared<BUSProtocolServiceSignalReference>(
                        service, signal(next * 2 + size_t(m)), 1, 0, 1, int16_t(m * 8), mux, int64_t(next));
                    if (mux)
                        mux->setParent(mapping);
                    mapping->setParent(d);
                    std::make_shared<BUSProtocolServiceConstantReference>(
                        service, 0, 1, 0, int16_t(16 + m * 8), std::vector<uint8_t>{uint8_t(next), 0x55}, 2)
                        ->setParent(d);
                }
            }
            protocol->updateSDFSupport(section);
        }

        const auto setup = section->getEmulationSetup();
        for (size_t n = 0; n < nodes.size(); ++n) {
            const auto node = std::static_pointer_cast<AbstractNode>(nodes[n]);
            if (n % 2 == 0)
                std::make_shared<EmulatedNodeReference>(setup, node)->setParent(section);
            else
                std::make_shared<MonitoredNodeReference>(setup, node)->setParent(section);
        }
        for (int f = 0; f < functions; ++f) {
            const int type = f % 10;
            auto parameters = Sigfunc::getTypeDescription(type)->defaults;
            const auto frame = int64_t(size_t(f) % frames.size());
            if (type < 2) {
                parameters[2] = int64_t(size_t(f) % signals.size());
                parameters[7] = type == 1 ? frame : 10;
            } else {
                parameters[9] = frame;
            }
            auto function = std::make_shared<Sigfunc>("Function_" + std::to_string(f));
            function->setParent(setup);
            function->setParameters(std::move(parameters));
            function->updateSDFSupport(section);
        }
    }
}

const std::shared_ptr<sdf::model::SDFFile>& model(int64_t scale, bool busOnly = false)
{
    static std::map<std::pair<int64_t, bool>, std::shared_ptr<sdf::model::SDFFile>> models;
    auto& file = models[{scale, busOnly}];
    if (!file) {
        kxtest::WriteModelSize size;
        if (busOnly)
            size.sections = 0;
        file = kxtest::generateWriteModel(int(scale), size);
        addProtocolsAndEmulation(file);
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
