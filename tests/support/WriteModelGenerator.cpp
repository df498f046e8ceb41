#include "support/WriteModelGenerator.h"

#include <string>

#include "sdf/model/AbstractEncodingType.h"
#include "sdf/model/CANFrame.h"
#include "sdf/model/CANSection.h"
#include "sdf/model/CANSignal.h"
#include "sdf/model/DeviceSection.h"
#include "sdf/model/Encoding.h"
#include "sdf/model/LINEventFrame.h"
#include "sdf/model/LINFrame.h"
#include "sdf/model/LINNode.h"
#include "sdf/model/LINSchedule.h"
#include "sdf/model/LINScheduleFrame.h"
#include "sdf/model/LINSection.h"
#include "sdf/model/LINSignal.h"
#include "sdf/model/LINSporadicFrame.h"
#include "sdf/model/LocalMacroSignal.h"
#include "sdf/model/PostProcessSection.h"
#include "sdf/model/SimplifiedDBC.h"
#include "sdf/model/SimplifiedLDF.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SDFSupport.h"
#include "sdf/model/Sequence.h"
#include "sdf/model/SequenceCommand.h"

namespace kxtest {

using namespace sdf::model;
using sdf::serialize::EEncoding;

namespace {

std::string numbered(const char* stem, int n) { return stem + std::to_string(n); }

// Frames of the description, each carrying mapsPerFrame consecutive signals.
template <class MakeFrame>
void addFrames(const std::shared_ptr<AbstractSimplified>& d, int frames, int signals, int maps, MakeFrame make)
{
    for (int f = 0; f < frames; ++f) {
        std::shared_ptr<AbstractFrame> frame = make(f);
        for (int m = 0; m < maps; ++m)
            frame->addSignalEntry((f * maps + m) % signals, m * 8);
        frame->setParent(d);
    }
}

void addEncodingTypes(const std::shared_ptr<AbstractSimplified>& d, int types, int encodings, bool can)
{
    for (int t = 0; t < types; ++t) {
        auto type = std::make_shared<AbstractEncodingType>(numbered("Encoding_", t));
        type->setParent(d);
        for (int e = 0; e < encodings; ++e) {
            std::shared_ptr<Encoding> encoding;
            if (can && e == 0)
                encoding = std::make_shared<DBCEncoding>(EEncoding::Float, "m/s", 0.5, 1.0, 0, 1000, 1.0, 501.0);
            else if (can)
                encoding = std::make_shared<DBCEncoding>(EEncoding::Logical, numbered("state ", e), std::vector<int32_t>{e});
            else if (e == 0)
                encoding = std::make_shared<Encoding>(EEncoding::Physical, "km/h", std::vector<int32_t>{0, 250, 5, -1, 0, 0});
            else
                encoding = std::make_shared<Encoding>(EEncoding::Logical, numbered("state ", e), std::vector<int32_t>{e});
            encoding->setParent(type);
        }
    }
}

// The version records of the items, as the model creator makes them, and
// the links and signal maps.
std::shared_ptr<AbstractSection> finish(const std::shared_ptr<AbstractSection>& section,
                                        const std::shared_ptr<AbstractSimplified>& d)
{
    for (const auto& type : {std::cref(typeid(AbstractSignal)), std::cref(typeid(AbstractFrame))})
        for (const auto& item : d->getChildrenCopy(type.get()))
            std::static_pointer_cast<SDFBaseItem>(item)->updateSDFSupport(section);
    d->updateSDFSupport(section);
    postProcessSection(section, {});
    return section;
}

std::shared_ptr<AbstractSection> linBus(int n, const WriteModelSize& size)
{
    auto section = LINSection::create(numbered("LINBUS", n), "generated bus", 0, 0);
    auto d = std::make_shared<SimplifiedLDF>("2.1", "2.1", 19200, numbered("LINBUS", n));
    LocalMacroSignal::createAll(d);
    section->setSimplified(d);
    std::make_shared<LINNode>(0, "Master", 5, 0)->setParent(d);
    for (int i = 1; i < size.busNodes; ++i)
        std::make_shared<LINNode>(uint32_t(i), numbered("Slave_", i), i)->setParent(d);
    const int signals = size.busSignals / 2;
    d->setCreatedSignalCount(uint32_t((signals + 49) / 50)); // the virtual ones, as the model creator counts
    for (int i = 0; i < signals; ++i)
        std::make_shared<LINSignal>(i, numbered("LinSignal_", i), 8 + i % 9, (i % 50 == 0) ? 0x160 : 0, uint64_t(i % 200),
                                    uint32_t(i % 7 == 0 ? i % size.encodingTypes : AbstractSignal::NO_CODING))
            ->setParent(d);
    const int frames = size.busFrames / 2;
    addFrames(d, frames, signals, size.mapsPerFrame, [&](int f) {
        return std::make_shared<LINFrame>(uint32_t(f), numbered("LinFrame_", f), uint32_t(f % 60), uint32_t(f % size.busNodes), 8, 0, 2);
    });
    for (int i = 0; i < 20; ++i) {
        std::make_shared<LINSporadicFrame>(i, numbered("Sporadic_", i), std::vector<int32_t>{i, i + 1, i + 2})->setParent(d);
        std::make_shared<LINEventFrame>(uint32_t(i), numbered("Event_", i), 0xFFFFFFFFu, uint32_t(i),
                                        std::vector<uint32_t>{uint32_t(i), uint32_t(i + 3)})
            ->setParent(d);
    }
    const std::vector<int32_t> data{1, 2, 3, 4, 5, 6, 7, 8};
    for (int t = 0; t < size.schedules; ++t) {
        auto table = std::make_shared<LINSchedule>(t, numbered("Table_", t));
        table->setParent(d);
        for (int e = 0; e < size.scheduleEntries; ++e) {
            // Frame slots carry a frame number, commands their parameters.
            const int32_t kind = e % 11;
            const auto count = LINScheduleFrame::parameterCount(kind);
            std::make_shared<LINScheduleFrame>(kind, kind < 3 ? e % frames : -1,
                                               std::vector<int32_t>(data.begin(), data.begin() + count), 10)
                ->setParent(table);
        }
    }
    addEncodingTypes(d, size.encodingTypes, size.encodings, false);
    return finish(section, d);
}

std::shared_ptr<AbstractSection> canBus(int n, const WriteModelSize& size)
{
    auto section = CANSection::create(numbered("CANBUS", n), "generated bus", 1, 0);
    auto d = std::make_shared<SimplifiedDBC>(numbered("CANBUS", n), 500000, 2000000, SimplifiedDBC::FLAG_CANFD, 1, 2, 1, 13, 2);
    LocalMacroSignal::createAll(d);
    section->setSimplified(d);
    for (int i = 0; i < size.busNodes; ++i)
        std::make_shared<AbstractNode>(uint32_t(i), numbered("Ecu_", i))->setParent(d);
    const int signals = size.busSignals / 2;
    for (int i = 0; i < signals; ++i) {
        // Every tenth signal is a multiplexer for the nine after it.
        const bool multiplexer = i % 10 == 0;
        const uint32_t flags = multiplexer ? AbstractSignal::FLAG_MULTIPLEXER : AbstractSignal::FLAG_MULTIPLEXED;
        std::make_shared<CANSignal>(i, numbered("CanSignal_", i), 1 + i % 32, uint64_t(i % 2),
                                    uint32_t(i % 7 == 0 ? i % size.encodingTypes : AbstractSignal::NO_CODING), flags,
                                    multiplexer ? -1 : i - i % 10, multiplexer ? -1 : i % 10, std::vector<int32_t>{i % size.busNodes, (i + 1) % size.busNodes})
            ->setParent(d);
    }
    addFrames(d, size.busFrames / 2, signals, size.mapsPerFrame, [&](int f) {
        return std::make_shared<CANFrame>(uint32_t(f), numbered("CanFrame_", f), uint32_t(0x100 + f), uint32_t(f % size.busNodes),
                                          8, 100, 500, AbstractFrame::FLAG_CYCLIC | AbstractFrame::FLAG_TIMEOUT | (f % 2 != 0 ? AbstractFrame::FLAG_EXTENDED : 0));
    });
    addEncodingTypes(d, size.encodingTypes, size.encodings, true);
    return finish(section, d);
}

} // namespace

std::shared_ptr<SDFFile> generateWriteModel(int scale, const WriteModelSize& size)
{
    // CAN-FD needs 3.15.
    auto file = SDFFile::create(1, "generated by the writer benchmark", 315);
    const std::string padding(48, '-');
    for (int s = 0; s < size.sections * scale; ++s) {
        auto device = DeviceSection::create("DEVICE" + std::to_string(s), "generated device section", 99, 0);
        device->setParent(file);
        SDFSupport<300>::create(device, device, "section is DEVICE-section");
        for (int t = 0; t < size.targetConfigs; ++t)
            device->addTargetConfig(uint32_t(t), uint32_t(t * 7919));
        for (int q = 0; q < size.sequences; ++q) {
            auto sequence = std::make_shared<Sequence>("sequence " + std::to_string(q), "steps " + padding);
            sequence->setParent(device);
            for (int c = 0; c < size.commands; ++c) {
                const std::string n = std::to_string(c);
                std::make_shared<SequenceCommand>("setsignal " + n + " " + padding + padding, "ok " + n + padding)
                    ->setParent(sequence);
            }
            std::make_shared<SDFComment>(0, "sequence " + std::to_string(q))->setParent(sequence);
        }

        auto lin = LINSection::create("LIN" + std::to_string(s), "", 0, 1);
        lin->setParent(file);
        std::vector<std::string> lines;
        lines.reserve(size_t(size.sourceLines));
        for (int l = 0; l < size.sourceLines; ++l)
            lines.push_back("    Signal_" + std::to_string(l) + ": 8, 0, Master, Slave1, Slave2; // " + padding);
        lin->setSourceLines(std::move(lines));
    }
    for (int s = 0; s < scale; ++s) {
        linBus(s, size)->setParent(file);
        canBus(s, size)->setParent(file);
    }
    return file;
}

} // namespace kxtest
