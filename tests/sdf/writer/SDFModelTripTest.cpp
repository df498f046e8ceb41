// Models built through the model API, written, read back and written again:
// the items a trip used to corrupt or lose come back as they were, and a
// refused file says why.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "sdf/model/ProtocolFixtures.h"
#include "sdf/model/AbstractEncodingType.h"
#include "sdf/model/BUSProtocolServiceConstantReference.h"
#include "sdf/model/BUSProtocolServiceSignalReference.h"
#include "sdf/model/CANSection.h"
#include "sdf/model/DeviceSection.h"
#include "sdf/model/LocalMacroSignal.h"
#include "sdf/model/PostProcessSection.h"
#include "sdf/model/SimplifiedDBC.h"
#include "sdf/model/Encoding.h"
#include "sdf/model/EventAction.h"
#include "sdf/model/EventDefinition.h"
#include "sdf/model/EventDevice.h"
#include "sdf/model/LINSchedule.h"
#include "sdf/model/LINSection.h"
#include "sdf/model/LINSignal.h"
#include "sdf/model/EventCommandLinker.h"
#include "sdf/model/Macro.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SDFFile.h"
#include "sdf/model/SDFSupportBase.h"
#include "sdf/writer/SDFDataSerialize.h"
#include "sdf/reader/SDFDeserializer.h"
#include "sdf/creator/SDFModelCreator.h"
#include "sdf/writer/SDFSerializerFactory.h"
#include "support/CapturingSink.h"
#include "support/DiagnosticsCapture.h"
#include "support/ModelBuilder.h"
#include "support/ModelCompare.h"
#include "support/SdfBusSection.h"
#include "support/SdfWriting.h"
#include "support/StreamDump.h"

using namespace sdf::model;
using sdf::AbstractCommands;
using sdf::serialize::EEncoding;
using Lines = std::vector<std::string>;

namespace {

// The versions the writer factory offers, format 2 first.
const std::vector<uint32_t> kVersions = {200, 300, 316, 321};

// A file with a device section (as format 2 always has one) and a LIN
// section with four signals; the LIN section is returned.
std::shared_ptr<AbstractSection> linFile(std::shared_ptr<SDFFile>& file, uint32_t version)
{
    file = SDFFile::create(0, "", version);
    kxtest::ModelBuilder::device().inFile(file).build();
    return kxtest::ModelBuilder::lin("LIN1")
        .inFile(file)
        .master("Master")
        .signal("A", 8)
        .signal("B", 8)
        .signal("C", 8)
        .signal("D", 8)
        .build();
}

std::shared_ptr<EventAction> action(const std::shared_ptr<AbstractSection>& section, AbstractCommands type,
                                    const std::vector<int64_t>& parameters)
{
    auto definition = std::make_shared<EventDefinition>(1, 5, 0, 0);
    definition->setParent(section->getEventDeviceByCategory(0));
    auto made = std::make_shared<EventAction>(type, parameters, std::vector<uint8_t>{});
    made->setParent(definition);
    linkEventCommands(section);
    return made;
}

std::string eventLine(const std::vector<uint8_t>& stream)
{
    for (const auto& line : kxtest::plainStream(stream))
        if (line.rfind("event_def ", 0) == 0)
            return line.substr(line.find("action="));
    return "<none>";
}

// The device form of a model, as a download sends it.
std::vector<uint8_t> deviceForm(const std::shared_ptr<SDFFile>& file, uint32_t version)
{
    kxtest::CapturingSink sink(65536);
    auto writer = sdf::serialize::createSerializer(&sink, 0, file->getChildrenCopy(typeid(AbstractSection)), true,
                                                   0xFFFFFFFF, version);
    sdf::serialize::SDFDataSerialize(file, writer.get()).serialize();
    EXPECT_FALSE(writer->hasError());
    return sink.bytes();
}

// The model read back from a stream (the creator marks the device section
// of a format 2 file as needing 3.00; without that record the model is
// written at 2.00 again).
std::shared_ptr<SDFFile> readBack(const std::vector<uint8_t>& bytes, uint32_t version)
{
    const auto read = kxtest::readFileForm(bytes);
    EXPECT_TRUE(read.model && !read.error);
    if (read.model && version < 300)
        read.model->getSectionByIndex(0)->removeChildrenIf(typeid(SDFSupportBase), [](const auto&) { return true; });
    return read.model;
}

TEST(SDFModelTrip, SignalActionsKeepTheirValuesThroughWriteReadWriteAndDownload)
{
    struct Case {
        const char* what;
        AbstractCommands type;
        std::vector<int64_t> parameters;
        const char* file; // the values after "action="
    };
    const Case cases[] = {
        {"set", AbstractCommands::SetSignal, {1, 100}, "action=3 0 1 100 0 0 0"},
        {"add", AbstractCommands::AddSignal, {1, 5}, "action=3 1 1 5 0 0 0"},
        {"subtract", AbstractCommands::AddSignal, {1, -5}, "action=3 2 1 5 0 0 0"},
        {"add within limits", AbstractCommands::AddSignal, {2, 3, 0, 200}, "action=3 1 2 3 0 200 0"},
        {"minimum", AbstractCommands::SetSignalMin, {1, 7}, "action=3 3 1 7 0 0 0"},
        {"maximum", AbstractCommands::SetSignalMax, {1, 200}, "action=3 4 1 200 0 0 0"},
        {"set from", AbstractCommands::SetSignalFrom, {1, 3}, "action=3 5 1 3 0 0 0"},
        {"set bit", AbstractCommands::SetSignalBit, {1, 6}, "action=3 6 1 6 0 0 0"},
        {"clear", AbstractCommands::SetSignalClear, {3, 0}, "action=3 7 3 0 0 0 0"},
    };
    for (const uint32_t version : kVersions) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(version));
            std::shared_ptr<SDFFile> file;
            const auto section = linFile(file, version);
            action(section, c.type, c.parameters);
            const auto first = kxtest::writeFileForm(file, version);
            ASSERT_FALSE(first.error) << first.errors.front();
            EXPECT_EQ(eventLine(first.bytes), c.file);

            const auto model = readBack(first.bytes, version);
            ASSERT_TRUE(model);
            const auto definitions = model->getSectionByIndex(1)->getEventDeviceByCategory(0)->getEventDefinitions();
            ASSERT_EQ(definitions.size(), 1u);
            const auto read = definitions[0]->getEventActionByIndex(0);
            ASSERT_TRUE(read);
            EXPECT_EQ(read->getCommandType(), c.type);
            EXPECT_EQ(read->getParameters(), c.parameters);
            EXPECT_EQ(kxtest::writeFileForm(model, version).bytes, first.bytes);
            // The device receives the file's values.
            EXPECT_EQ(eventLine(deviceForm(model, version)), c.file);
        }
    }
}

// Values of a signal action that the file form cannot tell from its padding.
TEST(SDFModelTrip, TrailingZerosOfASignalActionAreThePadding)
{
    std::shared_ptr<SDFFile> file;
    const auto section = linFile(file, 300);
    action(section, AbstractCommands::SetSignal, {1, 0, 0, 0});
    action(section, AbstractCommands::SetSignalClear, {2});
    const auto model = readBack(kxtest::writeFileForm(file, 300).bytes, 300);
    ASSERT_TRUE(model);
    const auto definitions = model->getSectionByIndex(1)->getEventDeviceByCategory(0)->getEventDefinitions();
    ASSERT_EQ(definitions.size(), 2u);
    EXPECT_EQ(definitions[0]->getEventActionByIndex(0)->getParameters(), (std::vector<int64_t>{1, 0}));
    EXPECT_EQ(definitions[1]->getEventActionByIndex(0)->getParameters(), (std::vector<int64_t>{2, 0}));
}

std::shared_ptr<Encoding> lin(EEncoding kind, const std::string& text, std::vector<int32_t> values = {})
{
    return std::make_shared<Encoding>(kind, text, values);
}
std::shared_ptr<Encoding> can(EEncoding kind, const std::string& text, std::vector<int32_t> values = {})
{
    return std::make_shared<DBCEncoding>(kind, text, values);
}

// BCD and ASCII encodings with a text in both section kinds, and a CAN
// section's range in the six-value form next to one in the eight-value form.
TEST(SDFModelTrip, EncodingsWithTextsAndBothPhysicalFormsReadBack)
{
    for (const uint32_t version : {300u, 316u, 321u}) {
        SCOPED_TRACE(version);
        auto file = SDFFile::create(0, "", version);
        kxtest::ModelBuilder::lin("LIN1")
            .inFile(file)
            .signal("A", 8)
            .encodingType("Digits", {lin(EEncoding::BCD, "digits"), lin(EEncoding::ASCII, "chars"),
                                     lin(EEncoding::BCD, ""), lin(EEncoding::Physical, "V", {0, 9, 1, 0, 0, 0})})
            .build();
        auto section = CANSection::create("CAN1", "", 1, 0);
        section->setParent(file);
        auto dbc = std::make_shared<SimplifiedDBC>("CAN1", 500000, 0, 0, 1, 2, 1, 13, 2);
        LocalMacroSignal::createAll(dbc);
        section->setSimplified(dbc);
        auto type = std::make_shared<AbstractEncodingType>("Mixed");
        type->setParent(dbc);
        for (const auto& encoding : {can(EEncoding::BCD, "digits"), can(EEncoding::ASCII, "chars"),
                                     lin(EEncoding::Physical, "V", {0, 9, 1, 0, 0, 0}),
                                     can(EEncoding::Physical, "A", {0, 0, 10, 0, 1, -1, 0, 0}),
                                     can(EEncoding::Logical, "on", {1})})
            encoding->setParent(type);
        dbc->updateSDFSupport(section);
        postProcessSection(section, {});
        EXPECT_EQ(kxtest::roundTripDifference(file, version), "");
    }
    // Format 2 has LIN sections only.
    auto file = SDFFile::create(0, "", 200);
    kxtest::ModelBuilder::device().inFile(file).build();
    kxtest::ModelBuilder::lin("LIN1")
        .inFile(file)
        .signal("A", 8)
        .encodingType("Digits", {lin(EEncoding::BCD, "digits"), lin(EEncoding::ASCII, "chars")})
        .build();
    EXPECT_EQ(kxtest::roundTripDifference(file, 200), "");
}

// From 3.16 a value reference to a signal that is gone is written as no
// reference and an empty constant as an empty byte string; a mapping of a
// gone signal is a writer error naming the service.
TEST(SDFModelTrip, ProtocolReferencesToNothingReadBack)
{
    for (const uint32_t version : {316u, 321u}) {
        SCOPED_TRACE(version);
        kxtest::ProtocolSection s(kxtest::ProtocolBus::LIN, 1);
        auto file = SDFFile::create(0, "", version);
        s.section->setParent(file);
        s.service->setName("Req");
        {
            auto gone = std::make_shared<LINSignal>(9, "Gone", 8, 0, 0, AbstractSignal::NO_CODING);
            s.service->getResponseFrameId()->setSignal(gone);
        }
        std::make_shared<BUSProtocolServiceConstantReference>(s.service, 0, 0, 0, 2, std::vector<uint8_t>{}, 0)
            ->setParent(s.section->getSimplified());
        // The records the model creator makes, which choose the flag layouts.
        s.protocol->updateSDFSupport(s.section);
        s.service->updateSDFSupport(s.section);
        const auto trip = kxtest::roundTrip(file, version);
        ASSERT_FALSE(trip.written.error) << trip.written.errors.front();
        ASSERT_FALSE(trip.readError);
        const auto services = trip.model->getSectionByIndex(0)->getBUSProtocols().at(0)->getChildrenCopy(
            typeid(BUSProtocolService));
        ASSERT_EQ(services.size(), 1u);
        const auto& read = static_cast<BUSProtocolService&>(*services[0]);
        EXPECT_EQ(read.getResponseFrameId()->getKind(), VarRef::KIND_EMPTY);
        const auto constants = kxtest::linksOf<BUSProtocolServiceConstantReference>(
            trip.model->getSectionByIndex(0)->getSimplified());
        ASSERT_EQ(constants.size(), 1u);
        EXPECT_TRUE(constants[0]->getConstant().empty());
        EXPECT_EQ(constants[0]->getOffset(), 2u);
        // No response frame ID needs 3.16 (the gone signal needed nothing), so
        // the model read back is the one that writes alike from then on.
        const auto again = kxtest::roundTrip(trip.model, version);
        EXPECT_EQ(again.rewritten, again.written.bytes);

        {
            auto gone = std::make_shared<LINSignal>(9, "Gone", 8, 0, 0, AbstractSignal::NO_CODING);
            std::make_shared<BUSProtocolServiceSignalReference>(s.service, gone, 0, 0, 0, 0, nullptr, 0)
                ->setParent(s.section->getSimplified());
        }
        const auto refused = kxtest::writeFileForm(file, version);
        EXPECT_TRUE(refused.error);
        ASSERT_FALSE(refused.errors.empty());
        EXPECT_NE(refused.errors.front().find("Protocol Service \"Req\""), std::string::npos) << refused.errors.front();
    }
}

// From 3.16 an empty byte array in a protocol or service field reads back as
// written, and the protocol and service keep their options. (A container
// size that is no constant reads back as the protocol's default, whatever it
// holds, except in raw K-Line protocols.)
TEST(SDFModelTrip, EmptyByteArraysInProtocolFieldsReadBackAsWritten)
{
    using Field = VarRef& (*)(BUSProtocol&, BUSProtocolService&);
    struct Case {
        const char* what;
        uint32_t type;
        bool slave;
        Field field;
    };
    const Case cases[] = {
        {"active of a slave protocol", 1, true,
         [](BUSProtocol& p, BUSProtocolService&) -> VarRef& { return *p.getActive(); }},
        {"protocol request slot time", 1, false,
         [](BUSProtocol& p, BUSProtocolService&) -> VarRef& { return *p.getRequestSlotTime(); }},
        {"protocol response delay", 1, false,
         [](BUSProtocol& p, BUSProtocolService&) -> VarRef& { return *p.getResponseDelay(); }},
        {"fill byte", 1, false, [](BUSProtocol& p, BUSProtocolService&) -> VarRef& { return *p.getFillByte(); }},
        {"request frame ID", 1, false,
         [](BUSProtocol&, BUSProtocolService& s) -> VarRef& { return *s.getRequestFrameId(); }},
        {"response payload size", 1, false,
         [](BUSProtocol&, BUSProtocolService& s) -> VarRef& { return *s.getResponsePayloadSize(); }},
        {"response slot time", 1, false,
         [](BUSProtocol&, BUSProtocolService& s) -> VarRef& { return *s.getResponseSlotTime(); }},
        {"service response delay", 1, false,
         [](BUSProtocol&, BUSProtocolService& s) -> VarRef& { return *s.getResponseDelay(); }},
        {"request container size of a raw K-Line service", 6, false,
         [](BUSProtocol&, BUSProtocolService& s) -> VarRef& { return *s.getRequestContainerSize(); }},
    };
    for (const uint32_t version : {316u, 321u}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(version));
            const auto make = [&] {
                kxtest::ProtocolSection s(kxtest::ProtocolBus::LIN, c.type);
                auto file = SDFFile::create(0, "", version);
                s.section->setParent(file);
                s.service->setName("Req");
                s.protocol->setSlaveMode(c.slave ? 1 : 0);
                c.field(*s.protocol, *s.service).setByteArray(std::vector<uint8_t>{});
                s.protocol->updateSDFSupport(s.section);
                return file;
            };
            kxtest::DiagnosticsCapture diagnostics;
            EXPECT_EQ(kxtest::fileFormTripDifference(make, version), "");
            const auto trip = kxtest::roundTrip(make(), version);
            ASSERT_TRUE(trip.model);
            const auto protocol = trip.model->getSectionByIndex(0)->getBUSProtocols().at(0);
            const auto services = SDFBaseItem::childrenOf<BUSProtocolService>(protocol);
            ASSERT_EQ(services.size(), 1u);
            const VarRef& read = c.field(*protocol, *services[0]);
            EXPECT_EQ(read.getKind(), VarRef::KIND_BYTE_ARRAY);
            EXPECT_TRUE(read.getBytes().empty());
            EXPECT_EQ(diagnostics.warnings(), std::vector<std::string>{});
        }
    }
}

// A LIN section with macros but no bus description keeps them, at every
// version; a device section's comment stays on the device section.
TEST(SDFModelTrip, MacrosWithoutABusDescriptionAndDeviceCommentsReadBack)
{
    for (const uint32_t version : kVersions) {
        SCOPED_TRACE(version);
        auto file = SDFFile::create(0, "", version);
        const auto device = kxtest::ModelBuilder::device().inFile(file).build();
        auto section = LINSection::create("LIN1", "", 0, 0);
        section->setParent(file);
        section->setSourceLines({"LIN_description_file;"});
        std::make_shared<Macro>("Start")->setParent(section);
        std::make_shared<Macro>("Stop")->setParent(section);
        if (version > 300)
            std::make_shared<SDFComment>(0, "device note")->setParent(device);
        EXPECT_EQ(kxtest::roundTripDifference(file, version), "");
        const auto trip = kxtest::roundTrip(file, version);
        ASSERT_TRUE(trip.model);
        EXPECT_EQ(trip.model->getSectionByIndex(1)->getMacros().size(), 2u);
    }
}

// The writer numbers schedules by position in the file and leaves the
// caller's numbers as they are; the LIN flag bit 0 follows what the items
// need, so a model without records and the model read back write alike.
TEST(SDFModelTrip, WritingLeavesTheModelAndTwoWritesAgree)
{
    auto file = SDFFile::create(0, "", 300);
    auto builder = kxtest::ModelBuilder::lin("LIN1").inFile(file);
    builder.master("Master").signal("Temp", 8, kxtest::ModelBuilder::kSigned).frame("F", 1, 1, 0, {{0, 0}});
    builder.schedule("First", {0}).schedule("Second", {0});
    const auto section = builder.build();
    const auto schedules = section->getSimplified()->getChildrenCopy(typeid(AbstractSchedule));
    static_cast<AbstractSchedule&>(*schedules[0]).setNumber(5);
    static_cast<AbstractSchedule&>(*schedules[1]).setNumber(9);
    section->removeChildrenIf(typeid(SDFSupportBase), [](const auto&) { return true; });
    const std::string before = kxtest::describeModel(file);

    const auto first = kxtest::writeFileForm(file, 300);
    ASSERT_FALSE(first.error);
    EXPECT_EQ(kxtest::describeModel(file), before);
    const auto lines = kxtest::plainStream(first.bytes);
    const auto count = [&](const std::string& start) {
        return std::count_if(lines.begin(), lines.end(), [&](const auto& l) { return l.rfind(start, 0) == 0; });
    };
    EXPECT_EQ(count("lschedule schedule_nr=0 "), 1);
    EXPECT_EQ(count("lschedule schedule_nr=1 "), 1);
    // The signed signal needs a record: bit 0 clear in both writes.
    EXPECT_EQ(count("sdf_section_begin sec_nr=0 name=str:\"LIN1\" description=str:\"\" sec_type=0 flags=0"), 1);
    const auto model = readBack(first.bytes, 300);
    ASSERT_TRUE(model);
    EXPECT_EQ(kxtest::writeFileForm(model, 300).bytes, first.bytes);
}

// A refused file says why: what kept a reader from starting, or the reader's
// own texts (the message and the element, then the section).
TEST(SDFLoadErrors, TheReasonSaysWhatAndWhere)
{
    std::shared_ptr<SDFFile> file;
    linFile(file, 306);
    const auto good = kxtest::writeFileForm(file, 306).bytes;
    auto reasonOf = [](const std::vector<uint8_t>& bytes) {
        kxtest::DiagnosticsCapture quiet;
        std::shared_ptr<SDFFile> model;
        std::string reason;
        EXPECT_FALSE(sdf::serialize::loadSDFFromBuffer(model, bytes.data(), bytes.size(), &reason));
        return reason;
    };
    EXPECT_EQ(reasonOf({}), "the file holds 0 bytes, fewer than the 21 of the smallest SDF file");
    for (const auto& refused : kxtest::refusedStreams(good, "LIN1")) {
        SCOPED_TRACE(refused.what);
        const std::string reason = reasonOf(refused.bytes);
        EXPECT_TRUE(kxtest::isLoadFailureText(sdf::serialize::loadFailureText("a.sdf", reason), "a.sdf", refused))
            << reason;
    }
    // The flipped byte: the message and the element first, the section last.
    const std::string flipped = reasonOf(kxtest::refusedStreams(good, "LIN1").back().bytes);
    EXPECT_EQ(flipped.rfind("required lsignal ", 0), 0u) << flipped;
    EXPECT_EQ(flipped.substr(flipped.rfind('\n') + 1), "Could not load Section : LIN1.");
    EXPECT_EQ(sdf::serialize::loadFailureText("a.sdf", ""), "could not load sdf a.sdf");
}

} // namespace

namespace {

void writeSeed(const std::string& name, const std::shared_ptr<SDFFile>& file, uint32_t version)
{
    const auto written = kxtest::writeFileForm(file, version);
    ASSERT_FALSE(written.error) << name;
    ASSERT_FALSE(kxtest::readFileForm(written.bytes).error) << name;
    std::ofstream out(std::string(KX_SOURCE_DIR) + "/fuzz/seeds/sdf_rewrite/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(written.bytes.data()), std::streamsize(written.bytes.size()));
    ASSERT_TRUE(out.good()) << name;
}

// Writes the seeds of fuzz/sdf_rewrite that hold the items above; run by
// hand with --gtest_also_run_disabled_tests --gtest_filter=SDFModelTripSeeds.*
TEST(SDFModelTripSeeds, DISABLED_Write)
{
    std::shared_ptr<SDFFile> actions;
    const auto section = linFile(actions, 321);
    action(section, AbstractCommands::SetSignal, {1, 100});
    action(section, AbstractCommands::AddSignal, {1, -5});
    action(section, AbstractCommands::SetSignalFrom, {2, 3});
    const auto type = std::make_shared<AbstractEncodingType>("Digits");
    type->setParent(section->getSimplified());
    lin(EEncoding::BCD, "digits")->setParent(type);
    lin(EEncoding::ASCII, "chars")->setParent(type);
    std::make_shared<SDFComment>(0, "device note")->setParent(actions->getSectionByIndex(0));
    writeSeed("actions_encodings_321", actions, 321);

    kxtest::ProtocolSection s(kxtest::ProtocolBus::LIN, 1);
    auto protocols = SDFFile::create(0, "", 316);
    s.section->setParent(protocols);
    std::make_shared<BUSProtocolServiceConstantReference>(s.service, 0, 0, 0, 2, std::vector<uint8_t>{}, 0)
        ->setParent(s.section->getSimplified());
    s.service->getResponseContainerSize()->clear();
    auto bare = LINSection::create("LIN2", "", 0, 0);
    bare->setParent(protocols);
    std::make_shared<Macro>("Start")->setParent(bare);
    writeSeed("protocol_macros_316", protocols, 316);
}

} // namespace
