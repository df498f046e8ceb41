// The conversion of DBC models built in code into SDF models, checked on
// the converted model's canonical lines: speed, names of shared signals,
// start values, encodings from scaling and value tables, frame flags from
// identifiers and attributes, multiplexing, transmitters and progress.

#include "ConversionSupport.h"

#include "sdf/creator/SDFModelCreator.h"
#include "sdf/model/SDFFile.h"
#include "support/DbcModelBuilder.h"
#include "support/DiagnosticsCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using kxtest::DbcModelBuilder;
using kxtest::linesOf;
using testing::HasSubstr;

struct Converted {
    std::shared_ptr<sdf::model::SDFFile> file;
    std::vector<std::string> lines(const std::string& className) const { return linesOf(file, className); }
};

Converted convert(const DbcModelBuilder& model,
                  const sdf::serialize::SDFModelCreator::ConversionProgress& progress = {})
{
    sdf::serialize::SDFModelCreator creator(model.root(), progress);
    return {creator.getFile()};
}

TEST(DBCConversion, EmptyModelGivesTheSectionsAndOnlyTheLocalMacroSignals)
{
    DbcModelBuilder model;
    int calls = 0;
    const auto converted = convert(model, [&](int32_t, int32_t, const std::string&) { ++calls; });
    ASSERT_TRUE(converted.file);
    EXPECT_EQ(converted.file->getVersionMajor(), 3u);
    EXPECT_EQ(converted.lines("sdf::model::DeviceSection").size(), 1u);
    EXPECT_EQ(converted.lines("sdf::model::CANSection").size(), 1u);
    EXPECT_EQ(converted.lines("SDFComment"), std::vector<std::string>{"SDFComment \"\" flag=1 text=\"0\""});
    EXPECT_TRUE(converted.lines("sdf::model::CANSignal").empty());
    EXPECT_FALSE(converted.lines("sdf::model::LocalMacroSignal").empty());
    EXPECT_EQ(calls, 0);
}

TEST(DBCConversion, SpeedFromBitTimingOverBaudrate)
{
    struct Case {
        bool timing;
        bool baudrate;
        const char* speed;
    };
    for (const Case& c : {Case{true, true, "500000"}, Case{false, true, "250000"}, Case{false, false, "0"}}) {
        DbcModelBuilder model;
        if (c.baudrate) {
            model.busAttribute("Baudrate", 125000);
            model.busAttribute("Baudrate", 250000);
        }
        if (c.timing)
            model.bitTiming(500000);
        const auto converted = convert(model);
        EXPECT_THAT(converted.lines("sdf::model::SimplifiedDBC").at(0), HasSubstr(std::string("speed=") + c.speed));
        EXPECT_EQ(converted.lines("SDFComment").at(0), std::string("SDFComment \"\" flag=1 text=\"") + c.speed + "\"");
    }
}

TEST(DBCConversion, SharedNamesGetTheirMessageAndNoStartValue)
{
    DbcModelBuilder model;
    const auto m1 = model.message(1, "M1", 8);
    const auto m2 = model.message(2, "M2", 8);
    model.signal("A", m1);
    model.signal("A", m2, 8, 8);
    model.signal("A", nullptr);
    model.signal("B", m1, 8, 16);
    model.signalAttribute("GenSigStartValue", "A", 7);
    model.signalAttribute("GenSigStartValue", "B", 9);
    const auto converted = convert(model);
    const auto signals = converted.lines("sdf::model::CANSignal");
    ASSERT_EQ(signals.size(), 4u);
    EXPECT_THAT(signals[0], HasSubstr("\"A@M1\" size=8 flags=1 init=0 "));
    EXPECT_THAT(signals[1], HasSubstr("\"A@M2\" size=8 flags=1 init=0 "));
    EXPECT_THAT(signals[2], HasSubstr("\"A@NoFrameLinked?!\" size=8 flags=1 init=0 "));
    EXPECT_THAT(signals[3], HasSubstr("\"B\" size=8 flags=1 init=9 "));
    const auto frames = converted.lines("sdf::model::CANFrame");
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_THAT(frames[0], HasSubstr("map=sdf::model::CANSignal \"A@M1\" #0@0 map=sdf::model::CANSignal \"B\" #3@16"));
    EXPECT_THAT(frames[1], HasSubstr("map=sdf::model::CANSignal \"A@M2\" #1@8"));
}

TEST(DBCConversion, EncodingTypesFromScalingAndValueTables)
{
    DbcModelBuilder model;
    const auto message = model.message(0x10, "M", 8);
    model.signal("Plain", message);
    const auto scaled = model.signal("Scaled", message, 8, 8);
    scaled->factor = 2;
    scaled->offset = 10;
    scaled->minimum = 10;
    scaled->maximum = 100;
    scaled->unit = "km";
    model.signal("Table", message, 8, 16);
    model.valueTable(0x10, "Table", {{2.7, "up"}, {-2.7, "down"}, {4294967295.0, "all"}, {std::nan(""), "none"},
                                     {1e30, "huge"}});
    // Another message's table for the same name is not this signal's.
    model.valueTable(0x11, "Plain", {{1, "one"}});
    kxtest::DiagnosticsCapture capture;
    const auto converted = convert(model);
    const auto signals = converted.lines("sdf::model::CANSignal");
    ASSERT_EQ(signals.size(), 3u);
    EXPECT_THAT(signals[0], HasSubstr("coding=4294967295 "));
    EXPECT_THAT(signals[1], HasSubstr("coding=0 "));
    EXPECT_THAT(signals[2], HasSubstr("coding=1 "));
    const auto types = converted.lines("sdf::model::AbstractEncodingType");
    ASSERT_EQ(types.size(), 2u);
    EXPECT_THAT(types[0], HasSubstr("\"Scaled\""));
    EXPECT_THAT(types[1], HasSubstr("\"Table\""));
    const auto encodings = converted.lines("sdf::model::DBCEncoding");
    ASSERT_EQ(encodings.size(), 4u);
    EXPECT_THAT(encodings[0], HasSubstr("kind=1 text=\"km\""));
    EXPECT_THAT(encodings[0], HasSubstr("values=[1,1,1,2,2,0,1,1]"));
    EXPECT_THAT(encodings[1], HasSubstr("kind=0 text=\"up\""));
    EXPECT_THAT(encodings[1], HasSubstr("values=[2]"));
    EXPECT_THAT(encodings[2], HasSubstr("values=[-2]"));
    EXPECT_THAT(encodings[3], HasSubstr("values=[-1]"));
    const auto warnings = capture.ofKind(debug::MessageKindWarning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_THAT(warnings[0], HasSubstr("default: Loading DBC: value description \"none\" of signal Table skipped"));
}

TEST(DBCConversion, FrameFlagsFromIdentifierAndAttributes)
{
    struct Case {
        const char* what;
        uint64_t id;
        int defaultFormat;  // index into the enumeration, -1 none
        int messageFormat;  // index, -1 none
        const char* brsText; // message CANFD_BRS text, null none
        const char* expected;
    };
    const Case cases[] = {
        {"bit 31", 0x80000123u, -1, -1, nullptr, "id=291 node=255 size=8 flags=1 "},
        {"standard", 0x123, -1, -1, nullptr, "id=291 node=255 size=8 flags=0 "},
        {"extended CAN FD", 0x123, -1, 2, nullptr, "flags=33 "},
        {"extended CAN FD with BRS", 0x123, -1, 2, "1", "flags=97 "},
        {"default extended", 0x123, 1, -1, nullptr, "flags=1 "},
        {"index outside keeps the default", 0x123, 1, 9, nullptr, "flags=1 "},
        {"message overrides the default", 0x123, 2, 0, nullptr, "flags=0 "},
    };
    for (const Case& c : cases) {
        DbcModelBuilder model;
        model.enumeration("VFrameFormat", {"StandardCAN", "ExtendedCAN", "ExtendedCAN_FD"});
        model.enumeration("CANFD_BRS", {"0", "1"});
        if (c.defaultFormat >= 0)
            model.defaultIndex("VFrameFormat", static_cast<unsigned long long>(c.defaultFormat));
        model.message(c.id, "M", 8);
        if (c.messageFormat >= 0)
            model.messageIndex("VFrameFormat", c.id, static_cast<unsigned long long>(c.messageFormat));
        if (c.brsText)
            model.messageText("CANFD_BRS", c.id, c.brsText);
        EXPECT_THAT(convert(model).lines("sdf::model::CANFrame").at(0), HasSubstr(c.expected)) << c.what;
    }
}

TEST(DBCConversion, MultiplexingFlagsNodesAndTransmitters)
{
    DbcModelBuilder model;
    const auto sender = model.node("Sender");
    const auto receiver = model.node("Receiver");
    const auto muxed = model.message(1, "Muxed", 8, sender);
    const auto orphan = model.message(2, "Orphan", 8);
    const auto selector = model.signal("Selector", muxed, 4, 0, {receiver, sender});
    selector->multiplexer = dbc::model::Signal::MultiplexerSwitch;
    const auto member = model.signal("Member", muxed, 8, 8);
    member->multiplexer = 3;
    member->isUnsigned = false;
    member->byteOrder = dbc::model::Signal::MostSignificantFirst;
    const auto lonely = model.signal("Lonely", orphan, 8, 0);
    lonely->multiplexer = 5;
    const auto converted = convert(model);
    const auto signals = converted.lines("sdf::model::CANSignal");
    ASSERT_EQ(signals.size(), 3u);
    EXPECT_THAT(signals[0], HasSubstr("flags=33 "));
    EXPECT_THAT(signals[0], HasSubstr("mref=-1 mval=-1 nodes=[1,0]"));
    EXPECT_THAT(signals[1], HasSubstr("flags=66 "));
    EXPECT_THAT(signals[1], HasSubstr("mref=0 mval=3 nodes=[]"));
    EXPECT_THAT(signals[2], HasSubstr("mref=-1 mval=5 "));
    const auto frames = converted.lines("sdf::model::CANFrame");
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_THAT(frames[0], HasSubstr("node=0 "));
    EXPECT_THAT(frames[1], HasSubstr("node=255 "));
}

TEST(DBCConversion, ProgressCountsNodesSignalsAndFrames)
{
    DbcModelBuilder model;
    model.node("N");
    const auto message = model.message(1, "M", 8);
    model.signal("S", message);
    std::vector<std::string> steps;
    convert(model, [&](int32_t total, int32_t current, const std::string& text) {
        steps.push_back(std::to_string(current) + "/" + std::to_string(total) + " " + text);
    });
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + 3),
              (std::vector<std::string>{"1/3 processing nodes", "2/3 processing signals", "3/3 processing frames"}));
    // The section's post-processing reports through the same function.
    EXPECT_THAT(steps.back(), HasSubstr("post processing"));
}

} // namespace
