// Writing a generated model (device sections with many target configuration
// entries and sequences of long texts, LIN sections with a long LDF source
// Writing a generated model (device sections with many target configuration
// entries and sequences of long texts, LIN sections with a long LDF source
// text, a LIN and a CAN bus description per step, each bus section with bus
// protocols, an emulation setup, a menu tree, JORQ setup, logger and
// keyboard, the LIN one also cooling and a source setup) at 1x, 2x and 4x,
// and the bus descriptions alone: in file form, and in device form with the
// download CRC observed, into a sink that reuses one message buffer. MB/s of
// stream, heap allocations per message, and the link steps that the
// traversal runs around each section, timed apart.

#include <benchmark/benchmark.h>

#include <map>

#include "AllocationCounter.h"
#include "CounterNames.h"
#include "sdf/model/AbstractNode.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/BUSProtocol.h"
#include "sdf/model/BUSProtocolService.h"
#include "sdf/model/BUSProtocolServiceConstantReference.h"
#include "sdf/model/BUSProtocolServiceSignalReference.h"
#include "sdf/model/CommandPreparation.h"
#include "sdf/model/CoolingNode.h"
#include "sdf/model/CoolingResponse.h"
#include "sdf/model/EmulationSetup.h"
#include "sdf/model/EventCommandLinker.h"
#include "sdf/model/JORQSetup.h"
#include "sdf/model/JORQSignalVisibility.h"
#include "sdf/model/LINSection.h"
#include "sdf/model/Macro.h"
#include "sdf/model/MacroSelection.h"
#include "sdf/model/ModelReferences.h"
#include "sdf/model/ServiceReferences.h"
#include "sdf/model/Sigfunc.h"
#include "sdf/model/SourceSetup.h"
#include "sdf/model/SourceSetupCAN.h"
#include "sdf/model/SourceSetupFreq.h"
#include "sdf/model/TovrinUIEditableSignal.h"
#include "sdf/model/TovrinUIMacro.h"
#include "sdf/model/TovrinUIMacroSelection.h"
#include "sdf/model/TovrinUISignal.h"
#include "sdf/model/TovrinUISubmenuEntry.h"
#include "sdf/model/VarRef.h"
#include "sdf/model/VeskKeyboard.h"
#include "sdf/model/VeskKeyboardButton.h"
#include "sdf/model/VeskLogger.h"
#include "sdf/writer/SDFDataSerialize.h"
#include "sdf/writer/SDFSerializerFactory.h"
#include "support/CapturingSink.h"
#include "support/WriteModelGenerator.h"

namespace {

// Every run of this program carries all of its counters.
constexpr const char* kCounters[] = {"stream_bytes", "messages", "allocs_per_message", "sections"};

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

// Each bus section of the generated model gains a menu of 20 submenus, each
// holding a submenu of its own and entries of every kind its section can
// link (macros and selections in the LIN section), a JORQ setup of 500
// entries, a logger of 1000 signals and a keyboard with five keys and eight
// buttons; each LIN bus section also 200 cooling responses and nodes and a
// source setup of 50 inputs of each kind.
void addSetupBlocks(const std::shared_ptr<SDFFile>& file)
{
    for (const auto& item : file->getChildrenCopy(typeid(AbstractSection))) {
        const auto section = std::static_pointer_cast<AbstractSection>(item);
        const auto signals = section->getSimplified() ? section->getSignalCount() : 0;
        if (signals == 0)
            continue;
        const auto signal = [&](int n) { return section->getSignalByIndex(uint64_t(n) % signals); };
        const auto macros = section->getMacros();
        const auto selections = section->getMacroSelections();
        for (int s = 0; s < 20; ++s) {
            auto submenu = std::make_shared<TovrinUISubmenuEntry>("Page " + std::to_string(s));
            submenu->setParent(section->getMenuRoot());
            auto inner = std::make_shared<TovrinUISubmenuEntry>("Details");
            inner->setParent(submenu);
            for (int e = 0; e < 10; ++e) {
                const std::string name = "Entry " + std::to_string(e);
                std::shared_ptr<TovrinUIElementBase> entry;
                if (e % 4 == 2 && !macros.empty())
                    entry = std::make_shared<TovrinUIMacro>(name, macros[size_t(e) % macros.size()]);
                else if (e % 4 == 3 && !selections.empty()) {
                    const auto& selection = selections[size_t(s) % selections.size()];
                    auto pick = std::make_shared<TovrinUIMacroSelection>(name, selection);
                    pick->setAlias(0, "first");
                    pick->setAlias(1, "second");
                    entry = pick;
                } else if (e % 2 == 0)
                    entry = std::make_shared<TovrinUISignal>(name, signal(s * 10 + e));
                else
                    entry = std::make_shared<TovrinUIEditableSignal>(name, signal(s * 10 + e));
                entry->setParent(e < 5 ? submenu : inner);
            }
        }
        auto setup = section->getJORQSetup();
        setup->setName("Visibility");
        setup->setComment("generated");
        for (int v = 0; v < 500; ++v)
            std::make_shared<JORQSignalVisibility>(signal(v), std::vector<int32_t>{v % 3, 1, 0})->setParent(setup);
        for (int l = 0; l < 1000; ++l)
            std::make_shared<LoggerSignalReference>(section->getVeskLogger(), signal(l))->setParent(section);
        auto keyboard = section->getVeskKeyboard();
        for (int key = 1; key <= VeskKeyboard::kKeyCount; ++key) {
            keyboard->setShowValueSignal(key, key);
            keyboard->setKeyName(key, "Key " + std::to_string(key));
        }
        for (int b = 0; b < 8; ++b)
            std::make_shared<VeskKeyboardButton>(uint32_t(b), "Button " + std::to_string(b))->setParent(keyboard);
        if (!std::dynamic_pointer_cast<LINSection>(section))
            continue;
        for (int c = 0; c < 200; ++c) {
            std::make_shared<CoolingResponse>(0x22, uint32_t(c % 4), uint32_t(c), std::vector<uint8_t>(8, uint8_t(c)))
                ->setParent(section);
            std::make_shared<CoolingNode>(uint32_t(c), 1, "Cooler " + std::to_string(c))->setParent(section);
        }
        auto source = std::make_shared<SourceSetup>(1, 500000);
        source->setParent(section);
        for (int i = 0; i < 50; ++i) {
            std::make_shared<SourceSetupFreq>(uint32_t(i), uint32_t(i % 4), 100, 1, 0, uint32_t(i))->setParent(source);
            std::make_shared<SourceSetupCAN>(uint32_t(i), uint32_t(0x100 + i), 11, 0, 16, 10, 1, 0, uint32_t(i))
                ->setParent(source);
        }
    }
}

enum class Part { Whole, Bus, Setup };

// The whole model; its bus descriptions alone; or the setup blocks of
// addSetupBlocks in bus sections with small descriptions.
const std::shared_ptr<SDFFile>& model(int64_t scale, Part part = Part::Whole)
{
    static std::map<std::pair<int64_t, Part>, std::shared_ptr<SDFFile>> models;
    auto& file = models[{scale, part}];
    if (!file) {
        kxtest::WriteModelSize size;
        if (part != Part::Whole)
            size.sections = 0;
        if (part == Part::Setup) {
            size.busSignals = 2000;
            size.busFrames = 20;
            size.busNodes = 2;
            size.schedules = 0;
            size.encodingTypes = 1;
            size.encodings = 1;
            size.macros = 20;
            size.macroCommands = 1;
            size.selections = 5;
            size.tables = 0;
            size.eventDefinitions = 0;
        }
        file = kxtest::generateWriteModel(int(scale), size);
        if (part != Part::Setup)
            addProtocolsAndEmulation(file);
        if (part != Part::Bus)
            addSetupBlocks(file);
    }
    return file;
}

void write(benchmark::State& state, bool toDevice, Part part = Part::Whole)
{
    kxbench::declareCounters(state, kCounters);
    const auto& file = model(state.range(0), part);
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
void BM_WriteBusFileForm(benchmark::State& state) { write(state, false, Part::Bus); }
void BM_WriteBusDeviceForm(benchmark::State& state) { write(state, true, Part::Bus); }
// The menu, JORQ setup, logger, keyboard, cooling and source setup, with
// small bus descriptions.
void BM_WriteSetupFileForm(benchmark::State& state) { write(state, false, Part::Setup); }
void BM_WriteSetupDeviceForm(benchmark::State& state) { write(state, true, Part::Setup); }

// The link steps of the traversal alone, on the same model.
void BM_LinkStepsOfTheTraversal(benchmark::State& state)
{
    kxbench::declareCounters(state, kCounters);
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
BENCHMARK(BM_WriteSetupFileForm)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSetupDeviceForm)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkStepsOfTheTraversal)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
