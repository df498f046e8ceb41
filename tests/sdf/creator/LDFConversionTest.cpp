// The conversion of parsed LIN descriptions into SDF models, checked on the
// converted model's canonical lines: nodes, times and speeds, encodings,
// initial values, diagnostic signals and frames, LIN versions, schedule
// commands, sporadic and event-triggered frames, and failures.

#include "ConversionSupport.h"

#include "ldf/LINDescriptionFile.h"
#include "ldf/ParseLDF.h"
#include "sdf/creator/SDFModelCreator.h"
#include "sdf/model/SDFFile.h"
#include "support/DiagnosticsCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace {

using kxtest::linesOf;
using testing::HasSubstr;


// Result of one conversion. On failure the file is null and the error holds the reason, so tests
// check the file before asking for lines and print the error when it is missing.
struct Converted {
    std::shared_ptr<sdf::model::SDFFile> file;
    std::string error;
    std::vector<std::string> lines(const std::string& className) const { return linesOf(file, className); }
};

// Shared by every test here: convert() ends in it after parsing, and tests that need a model the
// text form does not give them fill an LDF model by hand and call it directly. The result holds
// shared ownership of the file, so the lines can still be read after the creator is gone.
Converted convertModel(const ldf::LINDescriptionFile& ldf)
{
    sdf::serialize::SDFModelCreator creator(ldf, {});
    return {creator.getFile(), creator.getConversionError()};
}

// Parses the text and hands the model on. The check is an EXPECT because gtest's ASSERT macros
// return without a value and cannot be used in a function that returns one. A parse failure is
// therefore recorded with the whole text, and the conversion still runs on whatever the parser had
// filled in.
Converted convert(const std::string& text)
{
    std::istringstream in(text);
    ldf::LINDescriptionFile ldf;
    EXPECT_EQ(ldf::parseLDF(&in, &ldf), 0) << text;
    return convertModel(ldf);
}

std::string header(const std::string& speed = "19.2", const std::string& language = "2.1")
{
    return "LIN_description_file;\nLIN_protocol_version = \"2.1\";\nLIN_language_version = \"" + language +
           "\";\nLIN_speed = " + speed + " kbps;\n";
}

const std::string kNodes = "Nodes { Master: M, 5 ms, 0.1 ms; Slaves: S1, S2; }\n";

// Writes both frames with eight one-byte signals each, placed at bits 0, 8 and so on up to 56, for
// example "MasterReqB7, 56;".
std::string diagnosticFrames()
{
    std::string text = "Diagnostic_frames {\n";
    // Both names are nine characters long, which is why the signal names below can be cut from the
    // front of these strings with a fixed length of 9. A name of another length would break that.
    for (const char* frame : {"MasterReq: 0x3C", "SlaveResp: 0x3D"}) {
        text += std::string("  ") + frame + " {";
        for (int i = 0; i < 8; ++i)
            text += " " + std::string(frame, 9) + "B" + std::to_string(i) + ", " +
                    std::to_string(8 * i) + ";";
        text += " }\n";
    }
    return text + "}\n";
}

// A whole LDF text from its sections, in the order the grammar wants them.
struct Sections {
    // Needed because the constructor below would otherwise suppress the default one. It keeps the
    // member defaults, so Sections{} is a file with the nodes of kNodes and no signals, frames or
    // schedules.
    Sections() = default;
    // Takes the sections in the order they appear in the text, so a test can stop at the last one
    // it needs. The speed is not among them: a test that wants another one sets the member
    // afterwards.
    Sections(std::string nodes, std::string signals, std::string frames = "", std::string middle = "",
             std::string schedules = "", std::string tail = "")
        : nodes(std::move(nodes)), signals(std::move(signals)), frames(std::move(frames)), middle(std::move(middle)),
          schedules(std::move(schedules)), tail(std::move(tail))
    {
    }

    std::string nodes = kNodes;
    std::string signals;
    std::string frames;
    std::string middle; // sporadic, event-triggered and diagnostic frames, node attributes
    std::string schedules;
    std::string tail; // encoding types and representations
    std::string speed = "19.2";

    std::string text() const
    {
        return header(speed) + nodes + "Signals {\n" + signals + "}\nFrames {\n" + frames + "}\n" + middle +
               "Schedule_tables {\n" + schedules + "}\n" + tail;
    }
};

// Times come out in microseconds: 5 ms is 5000 and 0.1 ms is 100. Slaves have neither time and
// carry -1, as does the NAD of a node without attributes.
TEST(LDFConversion, NodesAreNumberedFromTheMasterOrFromTheFirstSlave)
{
    const auto withMaster = convert(Sections{}.text());
    ASSERT_TRUE(withMaster.file) << withMaster.error;
    EXPECT_EQ(withMaster.lines("sdf::model::LINNode"),
              (std::vector<std::string>{
                  "sdf::model::LINNode \"M\" number=0 master=1 nad=-1 timebase=5000 jitter=100",
                  "sdf::model::LINNode \"S1\" number=1 master=0 nad=-1 timebase=-1 jitter=-1",
                  "sdf::model::LINNode \"S2\" number=2 master=0 nad=-1 timebase=-1 jitter=-1"}));

    // Without a master there is no node to take number 0, so the first slave gets it. A fixed
    // offset of one for slaves would pass the first half of this test and fail here.
    ldf::LINDescriptionFile slavesOnly;
    slavesOnly.nodes.slaves = {std::make_shared<ldf::SlaveNode>("S1"), std::make_shared<ldf::SlaveNode>("S2")};
    const auto without = convertModel(slavesOnly);
    ASSERT_TRUE(without.file);
    const auto nodes = without.lines("sdf::model::LINNode");
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_THAT(nodes[0], HasSubstr("\"S1\" number=0"));
    EXPECT_THAT(nodes[1], HasSubstr("\"S2\" number=1"));
}

TEST(LDFConversion, SpeedIsRoundedAndCommentedTimesAreTruncated)
{
    struct Case {
        const char* speed;
        const char* bps;
    };
    // 10.4165 kbps is the case that tells rounding from truncation: it is 10416.5 bps, expected as
    // 10417, where cutting the fraction would give 10416.
    for (const Case& c : {Case{"19.2", "19200"}, Case{"10.4165", "10417"}, Case{"20", "20000"}}) {
        Sections sections;
        sections.speed = c.speed;
        const auto converted = convert(sections.text());
        ASSERT_TRUE(converted.file);
        EXPECT_THAT(converted.lines("sdf::model::SimplifiedLDF").at(0), HasSubstr(std::string("speed=") + c.bps))
            << c.speed;
        // The same rounded number must also stand as the text of the only comment in the file.
        // Comparing the whole list shows that no second comment is added.
        EXPECT_EQ(converted.lines("SDFComment"),
                  std::vector<std::string>{std::string("SDFComment \"\" flag=1 text=\"") + c.bps + "\""});
    }
    // 1.001 has no exact binary form, so scaled to microseconds it falls just short of 1001 and
    // truncation leaves 1000. Rounding the delay as the speed is rounded would give 1001 and fail.
    const auto delays = convert(Sections{kNodes, "A: 8, 0, M, S1;", "F: 0x10, M, 1 { A, 0; }", "",
                                         "T { F delay 1.001 ms; F delay 10 ms; }"}
                                    .text());
    ASSERT_TRUE(delays.file);
    const auto entries = delays.lines("sdf::model::LINScheduleFrame");
    ASSERT_EQ(entries.size(), 2u);
    // The blank after the number belongs to the check: without it, "delay=1000" would also match a
    // delay of 10000.
    EXPECT_THAT(entries[0], HasSubstr("kind=0 number=0 delay=1000 "));
    EXPECT_THAT(entries[1], HasSubstr("delay=10000 "));
}

// Encoding types are referred to by position, so a skipped type must not use up a number. First is
// 0, Empty gets none and Third is 1, not 2.
TEST(LDFConversion, EncodingTypesSkipEmptyOnesAndNumberTheRest)
{
    testing::internal::CaptureStderr();
    const auto converted = convert(Sections{kNodes, "A: 8, 0, M, S1; B: 8, 0, M, S1;", "", "", "",
                                            "Signal_encoding_types {\n"
                                   "  First { logical_value, 0, \"off\"; physical_value, 0, 200, 0.5, -40, \"C\"; }\n"
                                   "  Empty { }\n"
                                   "  Third { bcd_value; ascii_value; }\n"
                                   "}\n"
                                            "Signal_representation { Third: A; Empty: B; }\n"}
                                       .text());
    // Capturing ends here, before any ASSERT can leave the test. gtest allows one stderr capture
    // at a time, so an early return with it still open would break the next test that starts one.
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(converted.file) << converted.error;
    EXPECT_THAT(err, HasSubstr("Loading LDF: empty SignalEncodingType skipped\n"));
    const auto types = converted.lines("sdf::model::AbstractEncodingType");
    ASSERT_EQ(types.size(), 2u);
    EXPECT_THAT(types[0], HasSubstr("\"First\""));
    EXPECT_THAT(types[1], HasSubstr("\"Third\""));
    const auto signals = converted.lines("sdf::model::LINSignal");
    ASSERT_EQ(signals.size(), 2u);
    EXPECT_THAT(signals[0], HasSubstr("coding=1 "));
    EXPECT_THAT(signals[0], HasSubstr("encoding=sdf::model::AbstractEncodingType \"Third\""));
    // B is represented by the skipped type only, so it has no encoding. 4294967295 is -1 seen as
    // an unsigned 32-bit number.
    EXPECT_THAT(signals[1], HasSubstr("coding=4294967295 "));
    const auto encodings = converted.lines("sdf::model::Encoding");
    // The encodings of both kept types stand in one list in declaration order: two from First,
    // then two from Third.
    ASSERT_EQ(encodings.size(), 4u);
    EXPECT_THAT(encodings[0], HasSubstr("kind=0 text=\"off\""));
    EXPECT_THAT(encodings[1], HasSubstr("kind=1 text=\"C\""));
    // After the range 0 to 200, the factor and the offset are each split into a whole number and a
    // power of ten: 0.5 is 5 and -1, and -40 is -4 and 1.
    EXPECT_THAT(encodings[1], HasSubstr("values=[0,200,5,-1,-4,1]"));
    EXPECT_THAT(encodings[2], HasSubstr("kind=3 text=\"\""));
    EXPECT_THAT(encodings[3], HasSubstr("kind=4 text=\"\""));
}

// A signal represented more than once takes the last of its encoding types
// that has values, as its report says.
TEST(LDFConversion, ASignalRepresentedTwiceTakesItsLastEncodingTypeWithValues)
{
    testing::internal::CaptureStderr();
    const auto converted = convert(Sections{kNodes, "A: 8, 0, M, S1; B: 8, 0, M, S1;", "", "", "",
                                            "Signal_encoding_types {\n"
                                            "  First { logical_value, 0, \"off\"; }\n"
                                            "  Empty { }\n"
                                            "  Third { bcd_value; }\n"
                                            "}\n"
                                            "Signal_representation { First: A, B; Third: A; Empty: A; Third: B; "
                                            "First: B; }\n"}
                                       .text());
    // Ends the capture and drops the text. The reports are kept out of the test output and only
    // the chosen encodings are checked.
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(converted.file) << converted.error;
    const auto signals = converted.lines("sdf::model::LINSignal");
    ASSERT_EQ(signals.size(), 2u);
    // A is listed under First, Third and Empty in turn. Empty has no values and cannot replace the
    // choice, so Third stands.
    EXPECT_THAT(signals[0], HasSubstr("encoding=sdf::model::AbstractEncodingType \"Third\""));
    // B is listed under First, Third and First again. The order of the representation entries
    // decides, not the order in which the types were declared, or Third would win here too.
    EXPECT_THAT(signals[1], HasSubstr("encoding=sdf::model::AbstractEncodingType \"First\""));
}

TEST(LDFConversion, InitialValuesAndWideSignalFlags)
{
    const auto converted =
        convert(Sections{kNodes, "Wide: 24, {0x01, 0x02, 0x03}, M, S1; Word: 16, 0xFFFF, M, S1;"}.text());
    ASSERT_TRUE(converted.file);
    const auto signals = converted.lines("sdf::model::LINSignal");
    ASSERT_EQ(signals.size(), 2u);
    // The first byte of an array is the lowest one: 1 + 2 * 256 + 3 * 65536 = 197121. The flags
    // differ from those of the 16-bit signal below.
    EXPECT_THAT(signals[0], HasSubstr("size=24 flags=12 init=197121 "));
    // All sixteen bits set must stay 65535 and not turn into a negative number.
    EXPECT_THAT(signals[1], HasSubstr("size=16 flags=0 init=65535 "));
}

TEST(LDFConversion, DiagnosticFramesAddSixteenSignalsAndTwoFrames)
{
    Sections sections;
    // Ten ordinary signals and five ordinary frames come first, two signals to a frame, so that
    // the diagnostic ones get numbers other than zero and a wrong offset shows.
    for (int i = 0; i < 10; ++i)
        sections.signals += "  G" + std::to_string(i) + ": 8, 0, M, S1;\n";
    for (int i = 0; i < 5; ++i)
        sections.frames += "  F" + std::to_string(i) + ": " + std::to_string(i) + ", M, 2 { G" +
                           std::to_string(2 * i) + ", 0; G" + std::to_string(2 * i + 1) + ", 8; }\n";
    sections.middle = diagnosticFrames();
    sections.schedules = "T { MasterReq delay 10 ms; SlaveResp delay 10 ms; }";
    const auto converted = convert(sections.text());
    ASSERT_TRUE(converted.file) << converted.error;
    const auto signals = converted.lines("sdf::model::LINSignal");
    // 10 + 2 * 8 signals: MasterReqB0 to B7 are entries 10 to 17 and SlaveRespB0 to B7 are 18 to
    // 25. The size is asserted because the checks below index up to 25.
    ASSERT_EQ(signals.size(), 26u);
    EXPECT_THAT(signals[10], HasSubstr("\"MasterReqB0\" size=8 flags=0 init=0 coding=4294967295"));
    // The mapping names the frame by its number and bit offset. The diagnostic frames follow F0 to
    // F4, so MasterReq is number 5 and SlaveResp number 6, and B7 lies at bit 7 * 8 = 56.
    EXPECT_THAT(signals[10], HasSubstr("map=sdf::model::LINFrame \"MasterReq\" #5@0"));
    EXPECT_THAT(signals[17], HasSubstr("\"MasterReqB7\""));
    EXPECT_THAT(signals[17], HasSubstr("\"MasterReq\" #5@56"));
    EXPECT_THAT(signals[25], HasSubstr("\"SlaveRespB7\""));
    EXPECT_THAT(signals[25], HasSubstr("\"SlaveResp\" #6@56"));
    const auto frames = converted.lines("sdf::model::LINFrame");
    ASSERT_EQ(frames.size(), 7u);
    EXPECT_THAT(frames[5], HasSubstr("\"MasterReq\" number=5 id=60 node=0 size=8 flags=0"));
    EXPECT_THAT(frames[5], HasSubstr("linversion=1"));
    // MasterReq belongs to node 0, the master. SlaveResp has no single publisher, and the 255 it
    // carries is not the number of a node in this file.
    EXPECT_THAT(frames[6], HasSubstr("\"SlaveResp\" number=6 id=61 node=255 size=8"));
    const auto entries = converted.lines("sdf::model::LINScheduleFrame");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_THAT(entries[0], HasSubstr("kind=0 number=5 "));
    EXPECT_THAT(entries[1], HasSubstr("kind=0 number=6 "));
}

// The LIN versions of frames: publishers' protocols, and for frames of the
// first node the lowest protocol of the subscribers.
TEST(LDFConversion, FrameLinVersions)
{
    // One frame for each rule: ToOld and ToNew are published by the master and judged by their
    // subscribers, FromOld is judged by its publisher, and Diag has a diagnostic identifier.
    const Sections sections{"Nodes { Master: M, 5 ms, 0.1 ms; Slaves: Old, New20, New21; }\n",
                            "A: 8, 0, M, Old; B: 8, 0, M, New20, New21; C: 8, 0, Old, M; D: 8, 0, M, New20;",
                            "ToOld: 0x10, M, 1 { A, 0; } ToNew: 0x11, M, 1 { B, 0; } "
                            "FromOld: 0x12, Old, 1 { C, 0; } Diag: 0x3C, M, 1 { D, 0; }",
                            "Node_attributes {\n"
                            "  Old { LIN_protocol = \"1.3\"; configured_NAD = 1; }\n"
                            "  New20 { LIN_protocol = \"2.0\"; configured_NAD = 2; product_id = 1, 2; }\n"
                            "  New21 { LIN_protocol = \"2.1\"; configured_NAD = 3; product_id = 1, 2; }\n"
                            "}\n"};
    const auto converted = convert(sections.text());
    ASSERT_TRUE(converted.file) << converted.error;
    const auto frames = converted.lines("sdf::model::LINFrame");
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_THAT(frames[0], HasSubstr("linversion=1"));
    // B goes to New20 and New21, and the lower of 2.0 and 2.1 still gives 2. ToOld above has a 1.3
    // subscriber and gives 1.
    EXPECT_THAT(frames[1], HasSubstr("linversion=2"));
    EXPECT_THAT(frames[2], HasSubstr("linversion=1"));
    // The only subscriber of D speaks 2.0, which by the subscriber rule would give 2. The
    // identifier 0x3C overrides that and makes it 1, the same as for the MasterReq of a
    // Diagnostic_frames block.
    EXPECT_THAT(frames[3], HasSubstr("linversion=1"));
    EXPECT_THAT(converted.lines("sdf::model::LINNode").at(1), HasSubstr("nad=1 "));
}

// Version texts that do not begin with a number: the language gives 2, a
// node's protocol leaves the version as it was.
TEST(LDFConversion, UnreadableVersionTexts)
{
    ldf::LINDescriptionFile ldf;
    ldf.languageVersion = "ISO17987";
    ldf.nodes.master = std::make_shared<ldf::MasterNode>("M");
    auto slave = std::make_shared<ldf::SlaveNode>("S");
    ldf.nodes.slaves = {slave};
    ldf.nodeAttributes = std::make_shared<ldf::NodeAttributes>();
    ldf.nodeAttributes->push_back(std::make_shared<ldf::NodeAttribute>(slave));
    ldf.nodeAttributes->back()->setProtocol("J");
    // The slave publishes the frame, so its own protocol "J" is the text consulted. With the
    // master as publisher the subscribers would be asked, and this frame has no signals and thus
    // none.
    ldf.frames.push_back(std::make_shared<ldf::Frame>("F", 0x10, slave, 1, ldf::Frame::SignalList{}));
    const auto converted = convertModel(ldf);
    ASSERT_TRUE(converted.file);
    EXPECT_THAT(converted.lines("sdf::model::LINFrame").at(0), HasSubstr("linversion=2"));
}

// S1 configures F with message id 0x2000; S2 three frames of ids 1 to 3.
Sections configurationNodes(const std::string& item)
{
    // F3 is configurable in both nodes with different message ids, so a lookup has to stay within
    // the node that the command names. The item is given without its delay, which is added at the
    // end.
    return {"Nodes { Master: M, 5 ms, 0.1 ms; Slaves: S1, S2; }\n", "A: 8, 0, M, S1;",
            "F1: 0x01, M, 1 { A, 0; } F2: 0x02, M, 1 { } F3: 0x03, M, 1 { } F: 0x10, M, 1 { }",
            "Node_attributes {\n"
            "  S1 { LIN_protocol = \"2.0\"; configured_NAD = 0x0A; product_id = 0x1E, 0x0001;\n"
            "       configurable_frames { F = 0x2000; F3 = 0x1002; } }\n"
            "  S2 { LIN_protocol = \"2.0\"; configured_NAD = 0x0B; product_id = 0x1E, 0x0001;\n"
            "       configurable_frames { F1 = 1; F2 = 2; F3 = 3; } }\n"
            "}\n",
            "T { " + item + " delay 5 ms; }"};
}

TEST(LDFConversion, NodeConfigurationCommands)
{
    struct Case {
        const char* item;
        const char* entry; // empty: no entry
    };
    // Parameters are the values resolved from the attributes. For AssignFrameId these are the NAD
    // 0x0A = 10, the supplier 0x1E = 30, the message id 0x2000 = 8192 and the protected identifier
    // of 0x10, which is 0x50 = 80 with its parity bits. UnassignFrameId differs only in the last
    // value, 64. The range of S2 from index 1 gives F2 as 0x42 = 66 and F3 as 3, then fills the
    // two places past the end of the list with 255. Identifiers written out in the command are
    // taken as they are.
    const Case cases[] = {
        {"AssignFrameId { S1, F }", "kind=9 number=-1 delay=5000 parameters=[10,30,8192,80]"},
        {"UnassignFrameId { S1, F }", "kind=10 number=-1 delay=5000 parameters=[10,30,8192,64]"},
        {"AssignFrameIdRange { S2, 1 }", "kind=5 number=-1 delay=5000 parameters=[11,1,66,3,255,255]"},
        {"AssignFrameIdRange { S2, 0, 1, 2, 3, 4 }", "kind=5 number=-1 delay=5000 parameters=[11,0,1,2,3,4]"},
        {"AssignNAD { S1 }", "kind=3 number=-1 delay=5000 parameters=[-1,30,1,10]"},
        {"SaveConfiguration { S1 }", "kind=8 number=-1 delay=5000 parameters=[10]"},
        {"DataDump { S1, 1, 2, 3, 4, 5 }", "kind=7 number=-1 delay=5000 parameters=[10,1,2,3,4,5]"},
        {"FreeFormat { 1, 2, 3, 4, 5, 6, 7, 8 }", "kind=4 number=-1 delay=5000 parameters=[1,2,3,4,5,6,7,8]"},
        {"ConditionalChangeNAD { 0x17, 0, 0x20, 0xFF, 0x00, 0x18 }",
         "kind=6 number=-1 delay=5000 parameters=[23,0,32,255,0,24]"},
    };
    for (const Case& c : cases) {
        const auto converted = convert(configurationNodes(c.item).text());
        ASSERT_TRUE(converted.file) << c.item;
        // Whole lines are compared, so each command must give exactly one entry. Its number is -1
        // because a command refers to no frame by number.
        EXPECT_EQ(converted.lines("sdf::model::LINScheduleFrame"),
                  std::vector<std::string>{std::string("sdf::model::LINScheduleFrame \"\" ") + c.entry})
            << c.item;
    }
}

TEST(LDFConversion, CommandsWithoutTheirAttributeDataGiveNoEntryAndAReport)
{
    // F3's entry has no message identifier, G is none of S1's configurable
    // frames; S2 has no attribute.
    const Sections sections{kNodes, "A: 8, 0, M, S1;", "F3: 0x03, M, 1 { A, 0; } G: 0x04, M, 1 { }",
                            "Node_attributes { S1 { LIN_protocol = \"2.1\"; configured_NAD = 0x0A; "
                            "product_id = 0x1E, 0x0001; configurable_frames { F3; } } }\n",
                            "T { AssignFrameId { S1, F3 } delay 5 ms; UnassignFrameId { S1, F3 } delay 5 ms;\n"
                            "AssignFrameId { S1, G } delay 5 ms; AssignNAD { S2 } delay 5 ms;\n"
                            "SaveConfiguration { S2 } delay 5 ms; DataDump { S2, 1, 2, 3, 4, 5 } delay 5 ms;\n"
                            "AssignFrameIdRange { S2, 0 } delay 5 ms; F3 delay 5 ms; }"};
    // Has to exist before the conversion, since the reports are made while it runs.
    kxtest::DiagnosticsCapture capture;
    const auto converted = convert(sections.text());
    ASSERT_TRUE(converted.file);
    const auto entries = converted.lines("sdf::model::LINScheduleFrame");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_THAT(entries[0], HasSubstr("kind=0 number=0 "));
    // Builds one expected report. The line is that of the command in the LDF text, and the entry
    // is the command written out again from the model, which is why the DataDump bytes given as 1
    // to 5 appear as 0x01 to 0x05.
    const auto leftOut = [](int line, const std::string& why, const std::string& entry) {
        return "default: Line: " + std::to_string(line) + " - Loading LDF: " + why +
               ": the schedule entry is left out (" + entry + ")";
    };
    const std::string noMessageId = "the node's configurable frame has no message id";
    const std::string noAttributes = "the node has no node attributes";
    std::vector<std::string> expected = {
        leftOut(12, noMessageId, "AssignFrameId { S1, F3 }"),
        leftOut(12, noMessageId, "UnassignFrameId { S1, F3 }"),
        leftOut(13, "the frame is none of the node's configurable frames", "AssignFrameId { S1, G }"),
        leftOut(13, noAttributes, "AssignNAD { S2 }"),
        leftOut(14, noAttributes, "SaveConfiguration { S2 }"),
        leftOut(14, noAttributes, "DataDump { S2, 0x01, 0x02, 0x03, 0x04, 0x05 }"),
        leftOut(15, noAttributes, "AssignFrameIdRange { S2, 0 }"),
    };
    auto errors = capture.errors();
    // One more than the reports of single entries, because a summary with their count follows
    // them. It is checked on its own and removed, so that the rest can be compared as a list.
    ASSERT_EQ(errors.size(), expected.size() + 1) << testing::PrintToString(errors);
    EXPECT_THAT(errors.back(), testing::StartsWith("default: 7 problems in the LDF text:\n"));
    errors.pop_back();
    EXPECT_EQ(errors, expected);
}

TEST(LDFConversion, SporadicAndEventTriggeredFrames)
{
    Sections sections;
    sections.signals = "A: 8, 0, S1, M;";
    for (int i = 0; i < 5; ++i)
        sections.frames += "  F" + std::to_string(i) + ": " + std::to_string(i + 1) + ", S1, 1 { A, 0; }\n";
    sections.middle = "Sporadic_frames { SP: F3, F1; }\nEvent_triggered_frames { EV: T2, 0x30, F4; }\n";
    sections.schedules = "T0 { SP delay 10 ms; } T1 { EV delay 10 ms; } T2 { F4 delay 10 ms; }";
    const auto converted = convert(sections.text());
    ASSERT_TRUE(converted.file) << converted.error;
    // The associated frames are frame numbers in the order in which the statement lists them, F3
    // before F1, and are not sorted.
    EXPECT_THAT(converted.lines("sdf::model::LINSporadicFrame").at(0), HasSubstr("number=0 frames=[3,1]"));
    // The collision table is given by its position among the schedule tables, so T2 is 2. The
    // statement stands before Schedule_tables in the text, so the name refers to a table declared
    // later. The identifier 0x30 is 48.
    EXPECT_THAT(converted.lines("sdf::model::LINEventFrame").at(0),
                HasSubstr("number=0 collision=2 id=48 frames=[4]"));
    const auto entries = converted.lines("sdf::model::LINScheduleFrame");
    ASSERT_EQ(entries.size(), 3u);
    // The number counts within the list that the kind selects: 0 for unconditional frames, 1 for
    // sporadic and 2 for event-triggered ones. That is why SP and EV can both be number 0, while
    // F4 is number 4.
    EXPECT_THAT(entries[0], HasSubstr("kind=1 number=0 "));
    EXPECT_THAT(entries[1], HasSubstr("kind=2 number=0 "));
    EXPECT_THAT(entries[2], HasSubstr("kind=0 number=4 "));
}

TEST(LDFConversion, AssociatedFrameListsHoldSixtyFourFramesAndNoMore)
{
    // Tries the limit from both sides: 64 frames convert completely, and one more ends the
    // conversion with an error instead of a shortened list.
    for (const int count : {64, 65}) {
        ldf::LINDescriptionFile ldf;
        ldf.nodes.master = std::make_shared<ldf::MasterNode>("M");
        ldf.sporadicFrames = std::make_shared<ldf::SporadicFrames>();
        auto sporadic = std::make_shared<ldf::SporadicFrame>("SP");
        for (int i = 0; i < count; ++i) {
            // The remainder keeps identifiers at 0 to 59, below the diagnostic 0x3C = 60. They
            // repeat from the 61st frame on, but the names stay distinct.
            ldf.frames.push_back(std::make_shared<ldf::Frame>("F" + std::to_string(i), i % 60, ldf.nodes.master, 1,
                                                              ldf::Frame::SignalList{}));
            sporadic->addFrame(ldf.frames.back());
        }
        // Not an unconditional frame: left out of the list.
        sporadic->addFrame(std::make_shared<ldf::GenericFrame>("Unknown"));
        ldf.sporadicFrames->push_back(sporadic);
        // Made anew for each count, so the reports of one round do not appear in the next.
        kxtest::DiagnosticsCapture capture;
        const auto converted = convertModel(ldf);
        if (count == 64) {
            ASSERT_TRUE(converted.file) << converted.error;
            // The list ends with frame 63, so all 64 are there. The unknown frame is the 65th one
            // added to SP, which shows that a frame left out does not count towards the limit.
            EXPECT_THAT(converted.lines("sdf::model::LINSporadicFrame").at(0), HasSubstr(",62,63]"));
            EXPECT_EQ(capture.errors(), std::vector<std::string>{"default: Loading LDF: an associated frame of SP is "
                                                                 "no unconditional frame: it is left out (Unknown)"});
        } else {
            EXPECT_FALSE(converted.file);
            EXPECT_EQ(converted.error, "Sporadic frame SP has more than 64 associated frames.");
        }
    }
}

TEST(LDFConversion, DiagnosticEntriesWithoutDiagnosticFramesNameNoFrame)
{
    kxtest::DiagnosticsCapture capture;
    const auto converted = convert(
        Sections{kNodes, "A: 8, 0, M, S1;", "F: 0x10, M, 1 { A, 0; }", "", "T { F delay 10 ms; MasterReq delay 10 ms; }"}
            .text());
    ASSERT_TRUE(converted.file);
    const auto entries = converted.lines("sdf::model::LINScheduleFrame");
    ASSERT_EQ(entries.size(), 2u);
    // Unlike a command without its attribute data, the entry stays in the table with its delay, so
    // the timing of the schedule is kept. Only the frame number is -1.
    EXPECT_THAT(entries[1], HasSubstr("kind=0 number=-1 delay=10000 parameters=[]"));
    // F remains the only frame: naming MasterReq in a schedule does not create it.
    EXPECT_EQ(converted.lines("sdf::model::LINFrame").size(), 1u);
    const auto warnings = capture.ofKind(debug::MessageKindWarning);
    ASSERT_EQ(warnings.size(), 1u);
    // Entries are counted from zero in this warning, so the second entry of T is entry 1.
    EXPECT_THAT(warnings[0], HasSubstr("default: Loading LDF: schedule table T entry 1 names MasterReq"));
}

TEST(LDFConversion, UndeclaredOrMissingPublisherEndsTheConversion)
{
    ldf::LINDescriptionFile ldf;
    ldf.nodes.master = std::make_shared<ldf::MasterNode>("M");
    // Ghost is given to the frame but never added to the nodes of the model, which is what makes
    // it undeclared.
    ldf.frames.push_back(std::make_shared<ldf::Frame>("F", 1, std::make_shared<ldf::Node>("Ghost"), 1,
                                                      ldf::Frame::SignalList{}));
    ldf.scheduleTables.push_back(std::make_shared<ldf::ScheduleTable>("T"));
    kxtest::DiagnosticsCapture capture;
    const auto undeclared = convertModel(ldf);
    EXPECT_FALSE(undeclared.file);
    EXPECT_EQ(undeclared.error, "Frame F references undeclared Node(Ghost).");
    // The error returned to the caller is also reported once, with the same wording after the
    // "default: " prefix.
    EXPECT_EQ(capture.errors(), std::vector<std::string>{"default: Frame F references undeclared Node(Ghost)."});

    // A frame with no publisher at all must fail in the same way, with an empty name in the
    // message. The model can be used again because the conversion takes it as const.
    ldf.frames.back()->setPublisher(nullptr);
    const auto missing = convertModel(ldf);
    EXPECT_FALSE(missing.file);
    EXPECT_EQ(missing.error, "Frame F references undeclared Node().");
}


// A frame range of a node without configurable frames names no frame: the
// range is checked before any position in the empty list is formed.
TEST(LDFConversion, FrameRangeOfANodeWithoutConfigurableFrames)
{
    // S1 has attributes but no configurable_frames, so the entry is kept, unlike that of a node
    // without attributes. It holds the NAD 10, the start index 2 and 255 in all four identifier
    // places.
    const Sections sections{kNodes, "A: 8, 0, M, S1;", "F: 0x10, M, 1 { A, 0; }",
                            "Node_attributes { S1 { LIN_protocol = \"2.1\"; configured_NAD = 0x0A; } }\n",
                            "T { AssignFrameIdRange { S1, 2 } delay 5 ms; }"};
    const auto converted = convert(sections.text());
    ASSERT_TRUE(converted.file) << converted.error;
    EXPECT_EQ(converted.lines("sdf::model::LINScheduleFrame"),
              std::vector<std::string>{
                  "sdf::model::LINScheduleFrame \"\" kind=5 number=-1 delay=5000 parameters=[10,2,255,255,255,255]"});
}

// What the SDF has no field for is kept in the LDF model only: a big-endian
// file converts as a little-endian one, with one report naming the statement;
// the J2602 master line and node attributes change nothing.
TEST(LDFConversion, ByteOrderAndJ2602ExtrasLeaveTheModelAsItIs)
{
    // A takes bits 3 to 18 and so crosses byte boundaries. A signal like this would be laid out
    // differently in the other byte order, which makes an unwanted change visible.
    const Sections plain{kNodes, "A: 16, 0, M, S1;", "F: 0x10, M, 3 { A, 3; }",
                         "Node_attributes { S1 { LIN_protocol = \"2.1\"; configured_NAD = 0x0A; } }\n",
                         "T { F delay 10 ms; }"};
    kxtest::DiagnosticsCapture plainCapture;
    const auto expected = convert(plain.text());
    ASSERT_TRUE(expected.file);
    EXPECT_TRUE(plainCapture.errors().empty());

    std::string bigEndian = plain.text();
    bigEndian.insert(bigEndian.find("Nodes"), "LIN_sig_byte_order_big_endian;\n");
    Sections j2602 = plain;
    j2602.nodes = "Nodes { Master: M, 5 ms, 0.1 ms, 48 bits, 40 %; Slaves: S1, S2; }\n";
    j2602.middle = "Node_attributes { S1 { LIN_protocol = \"2.1\"; configured_NAD = 0x0A; response_tolerance = 38 %;"
                   " wakeup_time = 50 ms; } }\n";
    // Each text is paired with the complete list of reports it may cause. The empty list for the
    // J2602 text means that its extras are accepted without a word.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {bigEndian,
         {"default: Line: 5 - Loading LDF: the SDF has no byte order, signals are laid out as in a little-endian file "
          "(LIN_sig_byte_order_big_endian)"}},
        {j2602.text(), {}}};
    for (const auto& [text, reports] : cases) {
        kxtest::DiagnosticsCapture capture;
        const auto converted = convert(text);
        ASSERT_TRUE(converted.file);
        for (const char* kind : {"sdf::model::LINSignal", "sdf::model::LINFrame", "sdf::model::LINNode"})
            EXPECT_EQ(converted.lines(kind), expected.lines(kind)) << kind;
        // Together with the next check this fixes the kind of the byte order report: it is an
        // error report, yet the conversion still gives a file, and no warning comes with it.
        EXPECT_EQ(capture.errors(), reports);
        EXPECT_TRUE(capture.ofKind(debug::MessageKindWarning).empty());
    }
}

} // namespace
