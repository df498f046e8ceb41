// LIN and CAN sections with bus descriptions: model -> file stream -> readers
// and model creator -> the same model, written again to the same bytes, at
// every version; and the generated benchmark model in both forms.

#include <gtest/gtest.h>

#include <sstream>

#include "sdf/model/AbstractEncodingType.h"
#include "sdf/model/AbstractNode.h"
#include "sdf/model/CANFrame.h"
#include "sdf/model/CANSection.h"
#include "sdf/model/CANSignal.h"
#include "sdf/model/LocalMacroSignal.h"
#include "sdf/model/PostProcessSection.h"
#include "sdf/model/SimplifiedDBC.h"
#include "sdf/model/Encoding.h"
#include "sdf/model/LINEventFrame.h"
#include "sdf/model/LINSchedule.h"
#include "sdf/model/LINScheduleFrame.h"
#include "sdf/model/LINSporadicFrame.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SDFFile.h"
#include "sdf/model/SDFSupportBase.h"
#include "sdf/writer/SDFDataSerialize.h"
#include "sdf/writer/SDFSerializerFactory.h"
#include "support/CapturingSink.h"
#include "support/DiagnosticsCapture.h"
#include "support/ModelBuilder.h"
#include "support/ModelCompare.h"
#include "support/SdfWriting.h"
#include "support/StreamDump.h"
#include "support/WriteModelGenerator.h"

using namespace sdf::model;
using sdf::serialize::EEncoding;

namespace {

void note(const std::shared_ptr<utils::BaseItem>& item, const std::string& text)
{
    std::make_shared<SDFComment>(0, text)->setParent(item);
}

template <class T>
std::shared_ptr<T> child(const std::shared_ptr<AbstractSimplified>& d, size_t index)
{
    return std::static_pointer_cast<T>(d->getChildrenCopy(typeid(T)).at(index));
}

// A LIN section with nodes of both kinds, virtual and signed signals, a frame
// with more mappings than one message holds, sporadic and event-triggered
// frames, every schedule entry kind in a table longer than one message and
// encodings of every LIN kind; a CAN(-FD) section with bit timing,
// multiplexed signals, extended identifiers and float encodings.
//
// Format 2 (version 200) carries neither the creator text, comments, signed
// signals nor a CAN section; its reader makes up the device section "DEVICE".
std::shared_ptr<SDFFile> busModel(uint32_t version, bool fd)
{
    const bool format2 = version < 300;
    auto file = SDFFile::create(0, format2 ? "" : "bus round trip", version);
    if (format2)
        kxtest::ModelBuilder::device().inFile(file).build();
    auto lin = kxtest::ModelBuilder::lin("LIN1", 19200).inFile(file);
    lin.master("Master", 5, 1).slave("Door", 0x10).slave("Seat", 0x11);
    const uint32_t sign = format2 ? 0 : kxtest::ModelBuilder::kSigned;
    for (int i = 0; i < 120; ++i)
        lin.signal("S" + std::to_string(i), 1 + i % 16, i % 3 == 0 ? sign : 0, uint64_t(i % 2));
    lin.signal("Virtual", 8, 0x160, 7);
    kxtest::ModelBuilder::SignalPositions many;
    for (int i = 0; i < 120; ++i)
        many.emplace_back(i, i);
    lin.frame("Wide", 0x10, 8, 1, many).frame("Small", 0x11, 2, 2, {{0, 0}, {1, 8}});
    lin.encodingType("Kinds", {std::make_shared<Encoding>(EEncoding::Logical, "off", std::vector<int32_t>{0}),
                               std::make_shared<Encoding>(EEncoding::Physical, "V", std::vector<int32_t>{0, 9, 1, 0, 0, 0}),
                               std::make_shared<Encoding>(EEncoding::ASCII, "", std::vector<int32_t>{}),
                               std::make_shared<Encoding>(EEncoding::BCD, "", std::vector<int32_t>{})});
    const auto linSection = lin.build();
    const auto d = lin.description();
    d->setCreatedSignalCount(1); // the virtual signal, as the creator counts it
    std::make_shared<LINSporadicFrame>(0, "Spor", std::vector<int32_t>{0, 1})->setParent(d);
    std::make_shared<LINEventFrame>(0, "Evt", 0u, 0x3A, std::vector<uint32_t>{1})->setParent(d);
    auto table = std::make_shared<LINSchedule>(0, "Main");
    table->setParent(d);
    const std::vector<std::vector<int32_t>> data{{}, {}, {}, {1, 2, 3, 4}, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6},
                                                 {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, {1}, {1, 2, 3, 4}, {1, 2, 3}};
    for (int e = 0; e < 44; ++e)
        std::make_shared<LINScheduleFrame>(e % 11, e % 11 < 3 ? 0 : -1, data[size_t(e % 11)], 10)->setParent(table);
    if (format2) { // no comments either
        (void)linSection;
        return file;
    }
    note(child<AbstractNode>(d, 1), "door");
    note(child<AbstractSignal>(d, 2), "signal");
    note(child<AbstractFrame>(d, 1), "frame");

    // The CAN description with bit timing; cycle times travel only with
    // their flag.
    auto can = CANSection::create("CAN1", "", 1, 0);
    can->setParent(file);
    auto dbc = std::make_shared<SimplifiedDBC>("CAN1", 500000, fd ? 2000000 : 0, fd ? SimplifiedDBC::FLAG_CANFD : 0, 1,
                                               2, 1, 13, 2);
    LocalMacroSignal::createAll(dbc);
    can->setSimplified(dbc);
    std::make_shared<AbstractNode>(0, "Engine")->setParent(dbc);
    std::make_shared<AbstractNode>(1, "Brake")->setParent(dbc);
    std::make_shared<CANSignal>(0, "Mux", 4, 0, AbstractSignal::NO_CODING, AbstractSignal::FLAG_MULTIPLEXER, -1, -1,
                                std::vector<int32_t>{0})->setParent(dbc);
    std::make_shared<CANSignal>(1, "A", 8, 3, 0, AbstractSignal::FLAG_MULTIPLEXED, 0,
                                version >= 307 ? 4294967296 : 5, std::vector<int32_t>{0, 1})
        ->setParent(dbc);
    std::make_shared<CANSignal>(2, "Rpm", 16, 0, AbstractSignal::NO_CODING, AbstractSignal::FLAG_INTEL, -1, -1,
                                std::vector<int32_t>{1})->setParent(dbc);
    auto dataFrame = std::make_shared<CANFrame>(0, "Data", 0x123, 0, 8, 100, 0, AbstractFrame::FLAG_CYCLIC);
    dataFrame->setSignalList({{0, 0}, {1, 8}, {2, 16}});
    dataFrame->setParent(dbc);
    auto ext = std::make_shared<CANFrame>(1, "Ext", 0x1234567, 1, fd ? 64 : 8, 0, 300,
                                          AbstractFrame::FLAG_EXTENDED | AbstractFrame::FLAG_TIMEOUT |
                                              (fd ? AbstractFrame::FLAG_FD : 0));
    ext->setSignalList({{2, 0}});
    ext->setParent(dbc);
    auto type = std::make_shared<AbstractEncodingType>("Float");
    type->setParent(dbc);
    std::make_shared<DBCEncoding>(EEncoding::Float, "m", 0.5, 1.0, 0, 100, 1.0, 51.0)->setParent(type);
    std::make_shared<DBCEncoding>(EEncoding::Logical, "on", std::vector<int32_t>{1})->setParent(type);
    dbc->updateSDFSupport(can);
    postProcessSection(can, {});
    note(child<AbstractSignal>(dbc, 1), "muxed");
    (void)linSection;
    return file;
}

// The model as text without what the file form derives: the version
// records, which the creator makes, and the sections' flags, whose bit 0 the
// traversal sets for a LIN section without records.
std::string content(const std::shared_ptr<SDFFile>& model)
{
    std::istringstream in(kxtest::describeModel(model));
    std::string out, line;
    while (std::getline(in, line))
        if (line.find("SDFSupport<") == std::string::npos && line.find("Section \"") == std::string::npos)
            out += line + "\n";
    return out;
}

// The model comes back with all its bus items; the model read back reads
// back into an equal model and that one writes the same bytes again.
void expectRoundTrip(const std::shared_ptr<SDFFile>& model, uint32_t version)
{
    kxtest::DiagnosticsCapture diagnostics;
    const auto first = kxtest::roundTrip(model, version);
    ASSERT_FALSE(first.written.error) << (first.written.errors.empty() ? "" : first.written.errors.back());
    ASSERT_FALSE(first.readError) << (diagnostics.errors().empty() ? "" : diagnostics.errors().back());
    EXPECT_EQ(content(first.model), content(model));
    // The creator marks the device section that the format 2 reader makes
    // as needing 3.00; without that record the model is written at 2.00.
    const auto dropDeviceRecord = [version](const std::shared_ptr<SDFFile>& read) {
        if (version < 300)
            read->getSectionByIndex(0)->removeChildrenIf(typeid(sdf::model::SDFSupportBase),
                                                         [](const auto&) { return true; });
    };
    dropDeviceRecord(first.model);
    const auto second = kxtest::roundTrip(first.model, version);
    ASSERT_FALSE(second.readError);
    EXPECT_EQ(content(second.model), content(first.model));
    dropDeviceRecord(second.model);
    EXPECT_EQ(kxtest::writeFileForm(second.model, version).bytes, second.written.bytes);
}

TEST(SDFBusRoundTrip, LINAndCANSectionsAtEveryVersion)
{
    std::vector<uint32_t> versions = kxtest::kRoundTripVersions;
    versions.insert(versions.begin(), 200);
    for (const uint32_t version : versions) {
        for (const bool fd : {false, true}) {
            if (fd && version < 315)
                continue;
            SCOPED_TRACE(std::to_string(version) + (fd ? " fd" : ""));
            const auto model = busModel(version, fd);
            expectRoundTrip(model, version);
            // The wide frame and the long table took several messages.
            const auto dump = kxtest::dumpStream(kxtest::writeFileForm(model, version, 512).bytes);
            EXPECT_GT(std::count_if(dump.begin(), dump.end(),
                                    [](auto& l) { return l.rfind("lframe frame_nr=i16:0 ", 0) == 0; }),
                      1);
            EXPECT_GT(std::count_if(dump.begin(), dump.end(),
                                    [](auto& l) { return l.rfind("lschedule schedule_nr=i16:0 ", 0) == 0; }),
                      1);
        }
    }
}

// The benchmark model, small: every message of it in both forms stays in a
// 512-byte room, and the file form reads back into the same model.
TEST(SDFBusRoundTrip, GeneratedModelInBothFormsAndBack)
{
    kxtest::WriteModelSize size;
    size.sections = 1;
    size.targetConfigs = 4;
    size.sequences = 1;
    size.commands = 2;
    size.sourceLines = 2;
    size.busSignals = 600;
    size.busFrames = 120;
    size.encodingTypes = 10;
    size.macros = 4;
    size.macroCommands = 11;
    size.selections = 2;
    size.tables = 0; // no reader of tables yet
    size.eventDefinitions = 3;
    const auto model = kxtest::generateWriteModel(1, size);
    const auto sections = model->getChildrenCopy(typeid(AbstractSection));
    for (const bool device : {false, true}) {
        kxtest::CapturingSink sink(512);
        auto writer = sdf::serialize::createSerializer(&sink, 0, sections, device, 0xFFFFFFFF, 300);
        sdf::serialize::SDFDataSerialize(model, writer.get()).serialize();
        ASSERT_FALSE(writer->hasError()) << sink.errors().back().text;
        const auto dump = kxtest::dumpStream(sink.bytes());
        const auto encodingTypes = std::count_if(dump.begin(), dump.end(), [](auto& l) {
            return l.rfind("lenctype", 0) == 0 || l.rfind("denctype", 0) == 0;
        });
        EXPECT_EQ(encodingTypes == 0, device);
    }
    expectRoundTrip(model, 300);
}

} // namespace
