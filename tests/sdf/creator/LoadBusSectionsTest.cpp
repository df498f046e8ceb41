// End to end: a version 3 file with a device, a LIN and a CAN-FD section
// loads into the model that the same sections built by hand make, linked,
// and signal values decode from frames through the loaded model.

#include <gtest/gtest.h>

#include "support/BusBlockStream.h"
#include "support/ModelBuilder.h"
#include "support/ModelCompare.h"
#include "support/SdfFileGenerator.h"
#include "support/SdfStreamBuilder.h"

#include "sdf/creator/SDFModelCreator.h"
#include "sdf/model/AbstractEncodingType.h"
#include "sdf/model/AbstractNode.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/LINEventFrame.h"
#include "sdf/model/LINSchedule.h"
#include "sdf/model/LINScheduleFrame.h"
#include "sdf/model/LINSporadicFrame.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SDFFile.h"
#include "sdf/model/SDFSupport.h"
#include "sdf/model/SignalMap.h"
#include "sdf/reader/SDFDeserializer.h"

namespace {

using namespace kxtest;
using namespace sdf::model;
using sdf::serialize::EEncoding;

// The schedule entries of the LIN section: every kind once.
const std::vector<bus::LinEntry> kEntries = {
    {0, 0, {}, 10},
    {1, 0, {}, 10},
    {2, 0, {}, 10},
    {3, -1, {0x10, 0x7F, 0x1E, 0x01}, 20},
    {4, -1, {1, 2, 3, 4, 5, 6, 7, 8}, 20},
    {5, -1, {0x10, 0, 0x11, 0x12, 0xFF, 0xFF}, 20},
    {6, -1, {0x7F, 1, 3, 1, 0xFF, 0x01}, 20},
    {7, -1, {0x10, 1, 2, 3, 4, 5}, 20},
    {8, -1, {0x10}, 20},
    {9, -1, {0x10, 0, 0x33, 1}, 20},
    {10, -1, {0x10, 0x11, 2}, 20},
};

// Elements refer to each other by number: the mapping {1, 8} of frame Status puts signal 1, Temp,
// at bit 8. expectedModel repeats this content by hand, so a change here needs the same change
// there. The decoding test also relies on the section order: device 0, LIN 1, CAN 2.
std::vector<uint8_t> busFile()
{
    SdfStreamBuilder s;
    // "3.21" is expected to load as version 321, and the 3 after it matches the three sections
    // that follow.
    s.header("3.21", 3, 0, "e2e");
    s.sectionBegin(0, "Device", "", 99).message("targetcfg", {SdfElement::i32(1), SdfElement::i32(19200)}).sectionEnd();

    s.sectionBegin(1, "LIN1", "", 0);
    bus::linBegin(s, "2.1", "2.1", 19200, "LIN1");
    bus::linNodeHead(s, 2);
    bus::linMaster(s, 0, "Master", 5, 0);
    bus::linSlave(s, 1, "Door", 0x10);
    // A comment belongs to the element written just before it, so "door" lands on node 1. Moved
    // elsewhere in the stream, it would attach to another element and the comparison would fail.
    s.comment(0, "door");
    bus::linSignalHead(s, 3, 0);
    // The last argument names the encoding type by its number: Speed takes 0 (OnOff), Level takes
    // 1 (Phys), and Temp's -1 means none.
    bus::linSignal(s, 0, "Speed", 8, 0, 0, 0);
    bus::linSignal(s, 1, "Temp", 12, 0, 3, -1);
    bus::linSignal(s, 2, "Level", 4, 0, 0, 1);
    // The head announces what follows: 2 frames, and 3 signal mappings over both of them, 2 in
    // Status and 1 in Count. The CAN frame head below counts the same way, 3 + 1 = 4.
    bus::linFrameHead(s, 2, 3);
    // Speed fills bits 0 to 7 and Temp's 12 bits run from 8 to 19. These 20 bits need the 3 bytes
    // the frame is given.
    bus::linFrame(s, 0, "Status", 0x10, 1, 3, 0, 2, {{0, 0}, {1, 8}}, 1);
    s.comment(0, "status");
    bus::linFrame(s, 1, "Count", 0x11, 0, 1, 0, 2, {{2, 0}});
    bus::linSporadicHead(s, 1, 2);
    bus::linSporadic(s, 0, "Spor", {0, 1});
    bus::linEventHead(s, 1, 1);
    bus::linEvent(s, 0, "Evt", 0, 0x3C, {1});
    // The count comes from the table itself, so the number announced and the entries written stay
    // equal when kEntries grows.
    bus::linScheduleHead(s, 1, static_cast<int32_t>(kEntries.size()));
    bus::linSchedule(s, 0, "Normal", kEntries, 4);
    bus::linEncTypeHead(s, 2);
    bus::linEncType(s, 0, "OnOff", {{0, {0}, "Off"}, {0, {1}, "On"}}, 1);
    bus::linEncType(s, 1, "Phys", {{1, {0, 200, 5, -1, -40, 0}, "km/h"}});
    bus::linEnd(s);
    s.sectionEnd();

    s.sectionBegin(2, "CAN1", "", 1);
    bus::canBegin(s, "CAN1", 500000, 2, {-1, 0, 0, 0, 0}, 2000000);
    bus::canNodeHead(s, 2);
    bus::canNode(s, 0, "Engine");
    bus::canNode(s, 1, "Brake");
    bus::canSignalHead(s, 3, 0);
    bus::canSignal(s, 0, "Rpm", 16, 1, 0, 0, -1, -1, {});
    // The flags separate the two signals: 0x20 must load as FLAG_MULTIPLEXER, and 0x40 as a
    // multiplexed signal that keeps the pair 1 and 3, where 1 is the number of Mux.
    bus::canSignal(s, 1, "Mux", 4, 0x20, 0, -1, -1, -1, {});
    bus::canSignal(s, 2, "Muxed", 8, 0x40, 0, -1, 1, 3, {});
    s.comment(0, "muxed");
    bus::canFrameHead(s, 2, 4);
    // Rpm takes bits 0 to 15, Mux 16 to 19 and Muxed 24 to 31, so the signals do not overlap and
    // fit into the 8 bytes.
    bus::canFrame(s, 0, "EngineData", 0x123, 0, 8, 0, 100, 0, {{0, 0}, {1, 16}, {2, 24}}, 2);
    // The top bit of the stored id marks an extended frame: 0x80000200 must load as id 0x200 with
    // FLAG_EXTENDED. The cast is needed because the value is above the largest int32_t; it keeps
    // the bit pattern. The 64 bytes are a length that classic CAN does not have.
    bus::canFrame(s, 1, "Long", static_cast<int32_t>(0x80000200u), 1, 64, 0x21, 100, 0, {{0, 0}});
    bus::canScheduleHead(s, 1);
    bus::canSchedule(s, 0, "Fast", 0, {0, 1});
    bus::canEncTypeHead(s, 1);
    bus::canEncType(s, 0, "RpmType", "", {{1, {0, 0, 8000, 0, 25, -2, 0, 0}, "rpm"}});
    bus::canEnd(s);
    s.sectionEnd();
    return s.fileEnd().bytes();
}

// Builds the content of busFile through the model classes, without the reader. The builder numbers
// elements in the order they are added, so the order of the calls below has to follow the numbers
// in the stream.
std::shared_ptr<SDFFile> expectedModel()
{
    auto file = SDFFile::create(0, "e2e", 321);
    auto device = ModelBuilder::device("Device").targetConfig(1, 19200);
    // The loaded model carries a version record for this section, so the expected one needs the
    // same record, down to its text.
    SDFSupport<300>::create(device.section(), device.section(), "section is DEVICE-section");
    device.inFile(file).build(false);

    auto lin = ModelBuilder::lin("LIN1", 19200)
                   .master("Master", 5, 0)
                   .slave("Door", 0x10)
                   .signal("Speed", 8, 0, 0, 0)
                   .signal("Temp", 12, 0, 3)
                   .signal("Level", 4, 0, 0, 1)
                   .frame("Status", 0x10, 3, 1, {{0, 0}, {1, 8}})
                   .frame("Count", 0x11, 1, 0, {{2, 0}})
                   .encodingType("OnOff", {std::make_shared<Encoding>(EEncoding::Logical, "Off", std::vector<int32_t>{0}),
                                           std::make_shared<Encoding>(EEncoding::Logical, "On", std::vector<int32_t>{1})})
                   .encodingType("Phys", {std::make_shared<Encoding>(EEncoding::Physical, "km/h",
                                                                     std::vector<int32_t>{0, 200, 5, -1, -40, 0})})
                   .inFile(file);
    // Sporadic frames, event frames and schedules hang below the description, not directly below
    // the section, so they are added by hand to this item.
    const auto ldf = lin.description();
    // Node 0 is the master, so position 1 is Door. The new comment is held by no other pointer
    // here and lives on through the parent it is put into.
    std::make_shared<SDFComment>(0, "door")->setParent(lin.section()->getNodes().at(1));
    std::make_shared<SDFComment>(0, "status")->setParent(lin.section()->getFrames().at(0));
    std::make_shared<LINSporadicFrame>(0, "Spor", std::vector<int32_t>{0, 1})->setParent(ldf);
    std::make_shared<LINEventFrame>(0, "Evt", 0, 0x3C, std::vector<uint32_t>{1})->setParent(ldf);
    auto schedule = std::make_shared<LINSchedule>(0, "Normal");
    schedule->setParent(ldf);
    for (const auto& e : kEntries)
        std::make_shared<LINScheduleFrame>(e.kind, e.number, e.parameters, static_cast<uint32_t>(e.delay))
            ->setParent(schedule);
    // Comes after the items added by hand, so that the build step finds the section complete.
    lin.build();

    auto can = ModelBuilder::can("CAN1", true, 500000, 2000000);
    SDFSupport<300>::create(can.section(), can.section(), "section is CAN-section");
    can.node("Engine")
        .node("Brake")
        .signal("Rpm", 16, ModelBuilder::kIntel, 0, 0)
        .signal("Mux", 4, AbstractSignal::FLAG_MULTIPLEXER)
        .multiplexedSignal("Muxed", 8, 0, 1, 3)
        .frame("EngineData", 0x123, 8, 0, {{0, 0}, {1, 16}, {2, 24}})
        .frame("Long", 0x200, 64, 1, {{0, 0}}, AbstractFrame::FLAG_EXTENDED)
        .schedule("Fast", {0, 1})
        .encodingType("RpmType", {std::make_shared<DBCEncoding>(EEncoding::Physical, "rpm",
                                                                std::vector<int32_t>{0, 0, 8000, 0, 25, -2, 0, 0})})
        .inFile(file);
    std::make_shared<SDFComment>(0, "muxed")->setParent(can.section()->getSignalByNumber(2));
    can.build();
    return file;
}

TEST(LoadBusSections, FileLoadsIntoTheModelBuiltByHand)
{
    // Stays in a variable of its own because the load reads through a plain pointer and a size,
    // which must remain valid during the call.
    const auto bytes = busFile();
    std::shared_ptr<SDFFile> loaded;
    ASSERT_TRUE(sdf::serialize::loadSDFFromBuffer(loaded, bytes.data(), bytes.size()));
    // compareModels answers with a text that is empty when the models agree, so a failure prints
    // the difference itself.
    EXPECT_EQ(compareModels(expectedModel(), loaded), "");
}

// The raw value of the signal at position number in the frame data, found
// through its signal map.
uint64_t valueOf(const std::shared_ptr<AbstractSection>& section, int number, const std::vector<uint8_t>& data)
{
    const auto signal = section->getSignalByNumber(number);
    // Without a signal or a mapping the result is all ones, which matches none of the values the
    // tests expect. The caller's check then fails instead of a null pointer being used here.
    if (!signal || signal->getMappings().empty())
        return ~uint64_t{0};
    uint64_t value = 0;
    const auto map = signal->getMappings().front();
    // An EXPECT is used since a gtest ASSERT returns without a value and cannot stand in a
    // function that returns one. After a failure the function still goes on and returns value.
    EXPECT_EQ(signal->getValueFromFrameData(data.data(), static_cast<uint32_t>(data.size()), map->getBitPosition(),
                                            value),
              0);
    return value;
}

TEST(LoadBusSections, SignalsDecodeFromFramesOfTheLoadedModel)
{
    const auto bytes = busFile();
    std::shared_ptr<SDFFile> loaded;
    ASSERT_TRUE(sdf::serialize::loadSDFFromBuffer(loaded, bytes.data(), bytes.size()));
    const auto lin = loaded->getSectionByIndex(1);
    const auto can = loaded->getSectionByIndex(2);
    ASSERT_TRUE(lin && can);

    EXPECT_EQ(valueOf(lin, 0, {0x2A, 0x53, 0x01}), 0x2Au);
    // Temp starts at bit 8 with 12 bits: byte 1 gives the low part 0x53 and the low half of byte 2
    // gives 1 above it, so 0x100 + 0x53 = 0x153.
    EXPECT_EQ(valueOf(lin, 1, {0x2A, 0x53, 0x01}), 0x153u);
    // Speed's encoding type is OnOff: raw 1 reads "On".
    char text[32];
    char unit[32];
    // 31 of the 32 bytes are offered, which leaves one for the terminating zero that EXPECT_STREQ
    // depends on.
    uint64_t textSize = sizeof text - 1;
    uint64_t unitSize = sizeof unit - 1;
    EXPECT_EQ(lin->getSignalByNumber(0)->encode(1, text, textSize, unit, unitSize), 0);
    EXPECT_STREQ(text, "On");

    // Rpm: 16 bits, least significant byte first.
    const std::vector<uint8_t> data = {0x34, 0x12, 0x05, 0x07, 0, 0, 0, 0};
    // 0x34 is the low byte and 0x12 the high one: 0x12 * 256 + 0x34 = 0x1234.
    EXPECT_EQ(valueOf(can, 0, data), 0x1234u);
    const auto longFrame = can->getFrames().at(1);
    // The marker bit of 0x80000200 must be gone from the id and show up in isExtended instead.
    EXPECT_EQ(longFrame->frameId().id, 0x200u);
    EXPECT_TRUE(longFrame->isExtended());
}

} // namespace

namespace {

// The benchmark's generated bus file loads whole: what its figures measure.
TEST(LoadBusSections, GeneratedBenchmarkFileLoads)
{
    const auto generated = kxtest::generateBusSdfFile(1);
    std::shared_ptr<sdf::model::SDFFile> loaded;
    ASSERT_TRUE(sdf::serialize::loadSDFFromBuffer(loaded, generated.bytes.data(), generated.bytes.size()));
    // This file has no device section in front, so LIN is at index 0 and CAN at index 1.
    const auto lin = loaded->getSectionByIndex(0);
    const auto can = loaded->getSectionByIndex(1);
    ASSERT_TRUE(lin && can);
    // The totals are spread over both sections, so they are checked as sums.
    EXPECT_EQ(lin->getSignalCount() + can->getSignalCount(), 10000u);
    EXPECT_EQ(lin->getFrameCount() + can->getFrameCount(), 2000u);
    // Looks at the last frame of the last section checked, so a load that stops early inside the
    // frames shows up here.
    EXPECT_EQ(can->getFrames().back()->getSignalMappings_Count(), 5u);
}

} // namespace
