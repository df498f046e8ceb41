// Model -> file stream -> reader and model creator -> the same model, and
// the model read back writes the same bytes again, at every version.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "sdf/model/CANSection.h"
#include "sdf/model/DeviceSection.h"
#include "sdf/model/LINSection.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SDFFile.h"
#include "sdf/model/SDFSupport.h"
#include "sdf/model/Sequence.h"
#include "sdf/model/SequenceCommand.h"
#include "sdf/reader/SDFDeserializer.h"
#include "sdf/writer/SDFSerializer_V3.h"
#include "support/CapturingSink.h"
#include "support/ModelCompare.h"
#include "support/RecordingSDFHandler.h"
#include "support/SdfWriting.h"

using namespace sdf::model;
using Lines = std::vector<std::string>;

namespace {

// The version a file written with minimum version v declares.
uint32_t writtenVersion(uint32_t v) { return v >= 308 && v <= 310 ? 310 : v; }

void note(const std::shared_ptr<utils::BaseItem>& item, int32_t flag, const std::string& text)
{
    std::make_shared<SDFComment>(flag, text)->setParent(item);
}

// Device sections with target configuration, commented sequences and
// commands, a commented LIN section with only its LDF text and a CAN section
// with only its DBC text, as the model creator makes them.
std::shared_ptr<SDFFile> model(uint32_t version, const std::string& creator)
{
    auto file = SDFFile::create(0x11, creator, version);
    auto device = DeviceSection::create("DEVICE", "the interface itself", 99, 0);
    device->setParent(file);
    SDFSupport<300>::create(device, device, "section is DEVICE-section");
    device->addTargetConfig(4, 1);
    device->addTargetConfig(9, 115200);
    for (int s = 0; s < 2; ++s) {
        auto sequence = std::make_shared<Sequence>("seq" + std::to_string(s), s == 0 ? "starts the bus" : "");
        sequence->setParent(device);
        for (int c = 0; c < 3; ++c) {
            auto command = std::make_shared<SequenceCommand>("cmd " + std::to_string(c), c == 1 ? "" : "ok");
            command->setParent(sequence);
            if (c == 2)
                note(command, 0, "last step");
        }
        note(sequence, 3, "sequence note " + std::to_string(s));
    }
    // The section's own comment follows its end, after the last sequence's.
    note(device, 0, "device note");

    auto lin = LINSection::create("LIN1", "", 0, 1);
    lin->setParent(file);
    lin->setSourceLines({"LIN_description_file;", "", "LIN_speed = 19.2 kbps;"});
    note(lin, 0, "lin note");
    note(lin, -5, "negative flag");

    auto can = CANSection::create("CAN1", "dbc", 1, 0);
    can->setParent(file);
    SDFSupport<300>::create(can, can, "section is CAN-section");
    can->setSourceLines({"VERSION \"\"", "BU_: A B"});

    auto empty = DeviceSection::create("EMPTY", "", 99, 0);
    empty->setParent(file);
    SDFSupport<300>::create(empty, empty, "section is DEVICE-section");
    return file;
}

class SDFWriteRoundTrip : public ::testing::TestWithParam<uint32_t> {};

TEST_P(SDFWriteRoundTrip, ReadsBackIntoTheSameModelAndWritesTheSameBytes)
{
    const uint32_t minimum = GetParam();
    for (const std::string& creator : {std::string(), std::string(256, 'c')}) {
        SCOPED_TRACE(creator.size());
        auto original = model(writtenVersion(minimum), creator);
        const auto trip = kxtest::roundTrip(original, minimum);
        ASSERT_FALSE(trip.written.error) << (trip.written.errors.empty() ? "" : trip.written.errors[0]);
        EXPECT_EQ(trip.written.version, writtenVersion(minimum));
        ASSERT_TRUE(trip.model);
        EXPECT_FALSE(trip.readError);
        // Format 3.00 writes no section comments: they do not come back.
        if (minimum == 300)
            for (auto& section : original->getChildrenCopy(typeid(AbstractSection)))
                section->removeChildrenIf(typeid(SDFComment), [](const auto&) { return true; });
        EXPECT_EQ(kxtest::compareModels(original, trip.model), "") << kxtest::describeModel(trip.model);
        EXPECT_EQ(trip.rewritten, trip.written.bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, SDFWriteRoundTrip, ::testing::ValuesIn(kxtest::kRoundTripVersions));

// Comments and aliases of the file and of a section, as the writer is called
// with them, come back as the same calls (the first "com" after "sdf_begin"
// is the version comment of the format and is taken by the reader).
TEST(SDFWriteRoundTripCalls, FileAndSectionCommentsAndAliasesReadBackAsTheSameCalls)
{
    kxtest::CapturingSink sink;
    sdf::serialize::SDFSerializer_V3 w(&sink, 0);
    w.setHeader(1, 2, "me", 0);
    w.comment(0, "303");
    w.comment(1, "file comment");
    w.alias(2, "file alias");
    w.sectionBegin(0, "D", "", 99, 0);
    w.targetConfig(3, 4);
    w.alias(-1, "config alias");
    w.sectionEnd();
    w.comment(0, "section comment");
    w.alias(7, "section alias");
    w.sdfEnd();
    ASSERT_FALSE(w.hasError());
    kxtest::RecordingSDFHandler recorder;
    auto reader = sdf::serialize::SDFDeserializer::createDeserializer(sink.bytes().data(),
                                                                     uint32_t(sink.bytes().size()), &recorder);
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->deserialize());
    EXPECT_FALSE(reader->hasError());
    EXPECT_EQ(recorder.lines,
              (Lines{"setHeader(1, 2, \"me\", 303)", "comment(1, \"file comment\")", "alias(2, \"file alias\")",
                     "sectionBegin(0, \"D\", \"\", 99, 0)", "targetConfig(3, 4)", "alias(-1, \"config alias\")",
                     "sectionEnd()", "comment(0, \"section comment\")", "alias(7, \"section alias\")", "sdfEnd()"}));
}

TEST(SDFWriteStreamFile, WritesOnlyAStreamWithoutErrors)
{
    const std::string folder = ::testing::TempDir();
    const std::string good = folder + "/w1_good.sdf";
    const std::string bad = folder + "/w1_bad.sdf";
    std::remove(good.c_str());
    std::remove(bad.c_str());
    ASSERT_TRUE(kxtest::writeStreamFile(good, model(306, "ok"), 306));
    std::ifstream in(good, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, kxtest::writeFileForm(model(306, "ok"), 306).bytes);
    EXPECT_FALSE(kxtest::writeStreamFile(bad, model(306, std::string(257, 'c')), 306));
    EXPECT_FALSE(std::ifstream(bad).good());
    EXPECT_FALSE(std::ifstream(bad + ".partial").good());
    std::remove(good.c_str());
}

} // namespace

namespace {

// Format 2 carries one LIN section and the sequences, without comments or
// target configuration: a device section "DEVICE" with sequences and a LIN
// section whose LDF text holds the longest line a section may hold.
TEST(SDFWriteRoundTripFormat2, DeviceSequencesAndTheLINTextReadBackAndWriteTheSameBytes)
{
    std::string longLine;
    for (int i = 0; longLine.size() < 16384; ++i)
        longLine += "signal_" + std::to_string(i) + ", ";
    longLine.resize(16384);
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named);
        auto file = SDFFile::create(0, "", 200);
        auto device = DeviceSection::create("DEVICE", "", 99, 0);
        device->setParent(file);
        for (int s = 0; s < 2; ++s) {
            auto sequence = std::make_shared<Sequence>("seq" + std::to_string(s), s == 0 ? "starts the bus" : "");
            sequence->setParent(device);
            for (int c = 0; c < 2; ++c)
                std::make_shared<SequenceCommand>("cmd " + std::to_string(c), c == 1 ? "" : "ok")->setParent(sequence);
        }
        auto lin = LINSection::create(named ? "LIN1" : "", named ? "body bus" : "", 0, 0);
        lin->setParent(file);
        lin->setSourceLines({"LIN_description_file;", longLine, "\\", ""});

        const auto trip = kxtest::roundTrip(file, 200);
        ASSERT_FALSE(trip.written.error) << (trip.written.errors.empty() ? "" : trip.written.errors[0]);
        EXPECT_EQ(trip.written.version, 200u);
        ASSERT_TRUE(trip.model);
        EXPECT_FALSE(trip.readError);
        // The creator marks every device section as needing 3.00, so the
        // model read back would be written at 3.00 with that record.
        const auto read = trip.model->getSectionByIndex(0);
        EXPECT_EQ(read->getChildrenCopy(typeid(SDFSupportBase)).size(), 1u);
        EXPECT_NE(trip.rewritten, trip.written.bytes);
        read->removeChildrenIf(typeid(SDFSupportBase), [](const auto&) { return true; });
        EXPECT_EQ(kxtest::compareModels(file, trip.model), "") << kxtest::describeModel(trip.model);
        EXPECT_EQ(kxtest::writeFileForm(trip.model, 200).bytes, trip.written.bytes);
    }
}

} // namespace
