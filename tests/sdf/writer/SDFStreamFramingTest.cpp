// Stream framing of both formats, the three CRCs, the device writers, the
// sequences and the embedded source text, byte-exact through the dump.

#include <gtest/gtest.h>

#include "sdf/model/DeviceSection.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SDFFile.h"
#include "sdf/model/Sequence.h"
#include "sdf/model/SequenceCommand.h"
#include "sdf/writer/SDFDataSerialize.h"
#include "sdf/writer/SDFDeviceSerializer_V2.h"
#include "sdf/writer/SDFDeviceSerializer_V3.h"
#include "sdf/writer/SDFSerializerFactory.h"
#include "sdf/writer/SDFSerializer_V3_21.h"
#include "support/CapturingSink.h"
#include "support/IndependentCrc.h"
#include "support/ModelBuilder.h"
#include "support/StreamDump.h"

using namespace sdf::serialize;
using kxtest::CapturingSink;
using kxtest::dumpStream;
using Lines = std::vector<std::string>;

namespace {

// A CRC as the dump shows its int element.
std::string crcText(uint32_t value)
{
    // The cast makes a CRC with its top bit set negative, and the small values then get the short
    // element. 0xFFFFFFFF becomes -1 and reads "i16:-1", while 0x00008000 is 32768, just above the
    // short range, and reads "i32:32768".
    const int32_t v = int32_t(value);
    return (v >= -32768 && v <= 32767 ? "i16:" : "i32:") + std::to_string(v);
}

// The section is attached to the file on creation, so the order of calls fixes its number. In the
// section CRC test EMPTY comes first and answers to index 0, FULL to index 1.
std::shared_ptr<sdf::model::DeviceSection> deviceSection(const std::shared_ptr<sdf::model::SDFFile>& file,
                                                         const std::string& name = "DEV")
{
    auto section = kxtest::ModelBuilder::device(name).inFile(file).buildAs<sdf::model::DeviceSection>();
    return section;
}

std::shared_ptr<sdf::model::Sequence> addSequence(const std::shared_ptr<sdf::model::DeviceSection>& section,
                                                  const std::string& name, const std::string& description,
                                                  std::vector<std::pair<std::string, std::string>> commands)
{
    auto sequence = std::make_shared<sdf::model::Sequence>(name, description);
    sequence->setParent(section);
    // The shared pointer to a command is a temporary, so after this statement the command lives on
    // through its parent. Commands keep the order of the list, and a pair of empty strings still
    // makes a command.
    for (auto& [command, expect] : commands)
        std::make_shared<sdf::model::SequenceCommand>(command, expect)->setParent(sequence);
    return sequence;
}

// Writes the file with the writer the factory makes for it.
std::shared_ptr<SDFSerializer> writeFile(CapturingSink& sink, const std::shared_ptr<sdf::model::SDFFile>& file,
                                         bool toDevice, uint32_t minimum = 300)
{
    SDFDataSerialize::Items items;
    for (auto& s : file->getChildrenCopy(typeid(sdf::model::AbstractSection)))
        items.push_back(s);
    // The writer gets the address of the sink, so callers declare the sink first and keep it alive
    // while the writer is in use. The sections are handed over before the traversal starts.
    auto writer = createSerializer(&sink, 0, items, toDevice, 0xFFFFFFFF, minimum);
    SDFDataSerialize(file, writer.get()).serialize();
    // Returned so that a test can ask for the error state and the section CRCs once the traversal
    // is over.
    return writer;
}

TEST(SDFStreamFraming, AModelWithoutSectionsIsHeaderAndEndWithTheCrcOfTheHeader)
{
    auto file = sdf::model::SDFFile::create(0, "", 300);
    CapturingSink sink;
    auto writer = writeFile(sink, file, false);
    ASSERT_FALSE(writer->hasError());
    // Message 0 is the header. The end message carries the CRC and is not part of it, so with no
    // sections the header bytes are all that is covered.
    const uint32_t crc = kxtest::bitwiseCrc(sink.message(0));
    EXPECT_EQ(dumpStream(sink.bytes()),
              (Lines{"sdf_begin version=str:\"3.0\" max_sections=i16:0 flags=i16:0",
                     "sdf_end crcsdf=" + crcText(crc)}));
}

TEST(SDFStreamFraming, FileStreamOfADeviceSectionWithCommentsAtVersion306)
{
    // The number 306 has to come out as "3.06", while 300 gives "3.0" and 310 gives "3.10" in the
    // other tests. The creator element appears here because the text is not empty; the headers
    // with an empty creator lack it.
    auto file = sdf::model::SDFFile::create(5, "kestrix tests", 306);
    auto section = deviceSection(file);
    section->addTargetConfig(4, 1);
    std::make_shared<SDFComment>(0, "section note")->setParent(section);
    CapturingSink sink;
    auto writer = createSerializer(&sink, 0, {section}, false, 0xFFFFFFFF, 306);
    SDFDataSerialize(file, writer.get()).serialize();
    ASSERT_FALSE(writer->hasError());
    const auto dump = dumpStream(sink.bytes());
    // An assertion, not an expectation: message(5) below is taken as the last of exactly six
    // messages.
    ASSERT_EQ(dump.size(), 6u);
    // All bytes up to the start of the end message. Section frames, the target config and the
    // comment count towards crcsdf; the message that carries it does not.
    const std::vector<uint8_t> covered(sink.bytes().begin(), sink.bytes().end() - sink.message(5).size());
    // The comment hangs on the section in the model, yet its message follows sdf_section_end, so
    // it lies outside the section frame.
    EXPECT_EQ(dump, (Lines{"sdf_begin version=str:\"3.06\" max_sections=i16:1 flags=i16:5 creator=str:\"kestrix tests\"",
                           "sdf_section_begin sec_nr=i16:0 name=str:\"DEV\" description=str:\"\" sec_type=i16:99 "
                           "flags=i16:0",
                           "targetcfg i16:4 i16:1 i16:512", "sdf_section_end", "com flags=u8:0 text=str:\"section note\"",
                           "sdf_end crcsdf=" + crcText(kxtest::bitwiseCrc(covered))}));
}

// Format 3.00 writes no section comments; a device stream carries none.
TEST(SDFStreamFraming, SectionCommentsOnlyFrom301AndNeverInADeviceStream)
{
    auto file = sdf::model::SDFFile::create(0, "", 300);
    auto section = deviceSection(file);
    std::make_shared<SDFComment>(0, "note")->setParent(section);
    CapturingSink v300;
    // Four messages are the header, the two of the section frame and the end. A written comment
    // would make it five.
    writeFile(v300, file, false, 300);
    EXPECT_EQ(dumpStream(v300.bytes()).size(), 4u);
    CapturingSink device;
    // Version 321 is above the 301 from which comments are written, so their absence here comes
    // from the device flag and not from the version.
    auto writer = createSerializer(&device, 0, {section}, true, 0xFFFFFFFF, 321);
    SDFDataSerialize(file, writer.get()).serialize();
    // With position 0, rfind can match just at the start of the line. It returns 0 for a "com"
    // message and npos otherwise, so "com" inside a name or text further on does no harm.
    for (const auto& line : dumpStream(device.bytes()))
        EXPECT_NE(line.rfind("com", 0), 0u) << line;
}

TEST(SDFStreamFraming, TargetConfigCarriesTheFirstHardwareTypeOfTheOption)
{
    // Pairs of option code and expected hardware type, written as hex here and decimal in the
    // dump: code 4 gives 0x200, shown as i16:512. Codes 9 and 99 stand for the case without a
    // hardware type, which is written as 0 and is no error.
    const std::vector<std::pair<uint32_t, int>> cases = {{4, 0x200}, {5, 0x200}, {6, 0x200}, {8, 0x102},
                                                         {11, 0x502}, {12, 0x501}, {9, 0},     {99, 0}};
    for (const auto& [code, hardware] : cases) {
        // A fresh sink for each code keeps the dump to a single message. The writer accepts a
        // target config without a header or an open section.
        CapturingSink sink;
        SDFSerializer_V3 w(&sink, 0);
        w.targetConfig(code, 7);
        EXPECT_EQ(dumpStream(sink.bytes()), (Lines{"targetcfg i16:" + std::to_string(code) + " i16:7 i16:" +
                                                   std::to_string(hardware)}));
    }
}

// The five limits: the limit itself passes, one byte more fails the writer
// with its text; the message being built is not ended.
TEST(SDFStreamFraming, LengthLimitsAtTheLimitAndOneAbove)
{
    // One limit to test: write sends a text through the call concerned, and text builds the
    // expected error from that same text. The creator and name errors quote the overlong text
    // itself, the others do not, hence a function instead of a constant.
    struct Case {
        const char* what;
        size_t limit;
        std::function<void(SDFSerializer_V3&, const std::string&)> write;
        std::function<std::string(const std::string&)> text;
    };
    // The messages are compared character by character, so any change of wording or spelling in
    // the writer has to be repeated here. Comment and alias have no name to quote and show empty
    // quotes.
    const std::vector<Case> cases = {
        {"creator", 256, [](SDFSerializer_V3& w, const std::string& t) { w.setHeader(0, 0, t, 0); },
         [](const std::string& t) {
             return "The creator of the Session Description File \"" + t + "\" exeeds the Limit of 256 characters.";
         }},
        {"name", 64, [](SDFSerializer_V3& w, const std::string& t) { w.sectionBegin(0, t, "", 99, 0); },
         [](const std::string& t) { return "The name of the Section \"" + t + "\" exeeds the Limit of 64 characters."; }},
        {"description", 4096, [](SDFSerializer_V3& w, const std::string& t) { w.sectionBegin(0, "S", t, 99, 0); },
         [](const std::string&) { return std::string("The description of the Section \"S\" exeeds the Limit of 4096 characters."); }},
        {"comment", 4096, [](SDFSerializer_V3& w, const std::string& t) { w.comment(0, t); },
         [](const std::string&) { return std::string("The text of the Comment \"\" exeeds the Limit of 4096 characters."); }},
        {"alias", 4096, [](SDFSerializer_V3& w, const std::string& t) { w.alias(1, t); },
         [](const std::string&) { return std::string("The text of the Alias \"\" exeeds the Limit of 4096 characters."); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The room of 65536 bytes is far above the largest limit of 4096, so a failure comes from
        // the length check and not from a full message.
        CapturingSink fits(65536);
        SDFSerializer_V3 a(&fits, 0);
        c.write(a, std::string(c.limit, 'n'));
        EXPECT_FALSE(a.hasError());
        EXPECT_EQ(fits.messageCount(), 1u);
        CapturingSink over(65536);
        SDFSerializer_V3 b(&over, 0);
        const std::string text(c.limit + 1, 'n');
        c.write(b, text);
        EXPECT_TRUE(b.hasError());
        EXPECT_EQ(over.messageCount(), 0u);
        // Exactly one error must be reported; the assertion also guards the access to element 0
        // below.
        ASSERT_EQ(over.errors().size(), 1u);
        EXPECT_EQ(over.errors()[0].text, c.text(text));
    }
}

TEST(SDFStreamFraming, Format2WritesTheChosenLINSectionOnly)
{
    struct Case {
        uint32_t index;
        Lines expected;
    };
    // The value 0xFFFFFFFF takes the first section of type 0, here L1, and any later one is
    // skipped. The value 2 is matched against the section number given to sectionBegin and so
    // picks L2. The section of type 99 is written in neither case.
    const std::vector<Case> cases = {
        {0xFFFFFFFF, {"SDF version=str:\"2.13\"", "info name=str:\"L1\" description=str:\"first\""}},
        {2, {"SDF version=str:\"2.13\"", "info name=str:\"L2\" description=str:\"\""}},
    };
    for (const auto& c : cases) {
        CapturingSink sink;
        SDFSerializer_V2 w(&sink, 0, c.index);
        // Neither the flags nor the creator passed here show up in the expected lines; this format
        // writes its own version text, "2.13".
        w.setHeader(3, 9, "creator", 0);
        w.sectionBegin(0, "DEV", "", 99, 0);
        w.sectionEnd();
        w.sectionBegin(1, "L1", "first", 0, 0);
        // Comments and target configs are dropped without an error even inside the chosen section,
        // and sdfEnd adds no message either.
        w.comment(0, "ignored");
        w.targetConfig(1, 1);
        w.sectionEnd();
        w.sectionBegin(2, "L2", "", 0, 0);
        w.sectionEnd();
        w.sdfEnd();
        EXPECT_FALSE(w.hasError());
        EXPECT_EQ(dumpStream(sink.bytes()), c.expected);
    }
}

TEST(SDFStreamFraming, Format2SectionDescriptionLimitIs256)
{
    // Both writers share the sink. The first must leave no error, so the last one recorded belongs
    // to the second. The limit is 256 here, against 4096 for a section description in format 3.
    CapturingSink sink;
    SDFSerializer_V2 w(&sink, 0, 0xFFFFFFFF);
    w.sectionBegin(0, "L", std::string(256, 'd'), 0, 0);
    EXPECT_FALSE(w.hasError());
    SDFSerializer_V2 over(&sink, 0, 0xFFFFFFFF);
    over.sectionBegin(0, "L", std::string(257, 'd'), 0, 0);
    ASSERT_TRUE(over.hasError());
    EXPECT_EQ(sink.errors().back().text, "The description of the Section \"L\" exeeds the Limit of 256 characters.");
}

// ---- Device writers ----

TEST(SDFDeviceWriters, SectionCrcCoversTheMessagesBetweenTheSectionFrameAndJoinsTheSectionCrcs)
{
    auto file = sdf::model::SDFFile::create(0, "", 300);
    auto empty = deviceSection(file, "EMPTY");
    auto full = deviceSection(file, "FULL");
    full->addTargetConfig(1, 2);
    full->addTargetConfig(8, 3);
    CapturingSink sink;
    auto writer = writeFile(sink, file, true);
    ASSERT_FALSE(writer->hasError());
    const auto dump = dumpStream(sink.bytes());
    // The indexes below rest on this layout: 0 header, 1 and 2 the frame of EMPTY, 3 the begin of
    // FULL, 4 and 5 its target configs, 6 its end, 7 the end of the stream.
    ASSERT_EQ(dump.size(), 8u);
    EXPECT_EQ(dump[2], "sdf_section_end crcsection=i16:-1"); // the CRC of no bytes
    std::vector<uint8_t> between(sink.message(4).begin(), sink.message(4).end());
    between.insert(between.end(), sink.message(5).begin(), sink.message(5).end());
    // The frame messages 3 and 6 stay out of the section CRC, so it depends on the content and not
    // on the name or number of the section.
    const uint32_t sectionCrc = kxtest::bitwiseCrc(between);
    EXPECT_EQ(dump[6], "sdf_section_end crcsection=" + crcText(sectionCrc));
    EXPECT_EQ(writer->getSectionCrc(0)->getValue(), 0xFFFFFFFFu);
    EXPECT_EQ(writer->getSectionCrc(1)->getValue(), sectionCrc);
    // Unlike the section CRCs, crcsdf also covers the frames, including the end messages that
    // carry the section CRCs.
    const std::vector<uint8_t> covered(sink.bytes().begin(), sink.bytes().end() - sink.message(7).size());
    EXPECT_EQ(dump[7], "sdf_end crcsdf=" + crcText(kxtest::bitwiseCrc(covered)));
}

// A download CRC registered around the traversal covers every message.
TEST(SDFDeviceWriters, DownloadCrcCoversTheWholeStream)
{
    auto file = sdf::model::SDFFile::create(0, "", 300);
    deviceSection(file)->addTargetConfig(2, 2);
    CapturingSink sink;
    auto writer = createSerializer(&sink, 0, {file->getSectionByIndex(0)}, true, 0xFFFFFFFF, 200);
    auto download = std::make_shared<utils::crc>();
    // The observer has to be registered before the traversal, or it would miss the header. It also
    // sees the end message, which crcsdf leaves out, so its value is compared with the CRC of all
    // bytes in the sink.
    writer->addCrcObserver(download);
    SDFDataSerialize(file, writer.get()).serialize();
    writer->removeCrcObserver(download);
    EXPECT_EQ(download->getValue(), kxtest::bitwiseCrc(sink.bytes()));
}

TEST(SDFDeviceWriters, DeviceStreamDropsCommentsSequencesAndSourceTextAndKeepsTheVersion)
{
    auto file = sdf::model::SDFFile::create(0, "", 310);
    auto section = deviceSection(file);
    section->addTargetConfig(4, 1);
    addSequence(section, "init", "", {{"start", ""}});
    std::make_shared<SDFComment>(0, "note")->setParent(section);
    CapturingSink deviceSink;
    // The writer is built by hand instead of by the factory, so that the wrapper can be called
    // directly. The version is set on the wrapped writer, and the wrapper has to report that same
    // value.
    auto inner = std::make_shared<SDFSerializer_V3_10>(&deviceSink, 0);
    inner->setVersion(310);
    SDFDeviceSerializer_V3 device(inner);
    EXPECT_EQ(device.getVersion(), 310u);
    SDFDataSerialize(file, &device).serialize();
    // These calls come after the stream has ended. Any of them that reached the wrapped writer
    // would add a message or an error, and the dump below would no longer stop after five lines.
    device.comment(0, "dropped");
    device.alias(0, "dropped");
    device.ldfOriginalBegin();
    device.line({"dropped"});
    device.dbcOriginalEnd();
    device.menuBegin(1);
    device.tableRow(0, 0);
    device.lenctypesBegin(1);
    device.denctypesBegin(1);
    device.jorqSetupBegin(0, "j", 1, "");
    device.veskKeyboardButton(1, "b");
    EXPECT_FALSE(device.hasError());
    // Message 2 is the target config, the one message left between the section frame once the
    // sequence and the comment are dropped, so its CRC alone is the section CRC.
    EXPECT_EQ(dumpStream(deviceSink.bytes()),
              (Lines{"sdf_begin version=str:\"3.10\" max_sections=i16:1 flags=i16:0",
                     "sdf_section_begin sec_nr=i16:0 name=str:\"DEV\" description=str:\"\" sec_type=i16:99 flags=i16:0",
                     "targetcfg i16:4 i16:1 i16:512",
                     "sdf_section_end crcsection=" + crcText(kxtest::bitwiseCrc(deviceSink.message(2))),
                     dumpStream(deviceSink.bytes()).back()}));
    // The same model through the plain writer keeps the sequence and the comment, so other bytes
    // go into its crcsdf.
    CapturingSink fileSink;
    auto fileWriter = std::make_shared<SDFSerializer_V3_10>(&fileSink, 0);
    fileWriter->setVersion(310);
    SDFDataSerialize(file, fileWriter.get()).serialize();
    EXPECT_NE(dumpStream(fileSink.bytes()).back(), dumpStream(deviceSink.bytes()).back()); // crcsdf differs
}

// Everything but the dropped groups reaches the wrapped writer.
TEST(SDFDeviceWriters, Format3DeviceWriterHandsTheRestToTheWrappedWriter)
{
    CapturingSink sink;
    auto inner = std::make_shared<SDFSerializer_V3_21>(&sink, 0);
    SDFDeviceSerializer_V3 device(inner);
    auto section = kxtest::ModelBuilder::device().build();
    // The current section is set on the wrapper and must be visible through both objects, so the
    // wrapper may not keep a state of its own that drifts from the wrapped writer.
    device.setCurrentSection(section);
    EXPECT_EQ(inner->getCurrentSection(), section);
    EXPECT_EQ(device.getCurrentSection(), section);
    EXPECT_EQ(device.getCurrentItem(), nullptr);
    // The wrapper was given no sink, so a message can arrive here just by way of the wrapped
    // writer.
    device.tablesBegin(2);
    EXPECT_FALSE(device.hasError());
    EXPECT_EQ(dumpStream(sink.bytes()), (std::vector<std::string>{"tab_begin i16:2"}));
}

TEST(SDFDeviceWriters, Format2DeviceStreamHasNoHeaderNoInfoAndNoTables)
{
    CapturingSink sink;
    // This writer takes the sink itself, where the device writer of format 3 wraps another writer.
    SDFDeviceSerializer_V2 w(&sink, 0, 0xFFFFFFFF);
    w.setHeader(1, 3, "c", 0);
    w.sectionBegin(0, "L", "d", 0, 0);
    w.sequenceBegin(0, 1, "s", "");
    w.sequenceCommand(0, "start", "");
    w.sequenceEnd();
    w.ldfOriginalBegin();
    w.line({"LIN_description_file;"});
    w.ldfOriginalEnd();
    w.menuBegin(0);
    w.sectionEnd();
    EXPECT_FALSE(w.hasError());
    // Sequences, source lines and the menu inside an active section vanish without a trace and
    // without an error, so the stream has no bytes at all.
    EXPECT_TRUE(sink.bytes().empty());
    // A second writer, so that the table error cannot mix with the state of the first. Tables are
    // refused with an error, whereas the menu above was silently ignored.
    SDFDeviceSerializer_V2 tables(&sink, 0, 0xFFFFFFFF);
    tables.sectionBegin(0, "L", "", 0, 0);
    tables.tablesBegin(1);
    ASSERT_TRUE(tables.hasError());
    EXPECT_EQ(sink.errors().back().text, "No Table support.");
}

// ---- Sequences ----

TEST(SDFSequences, Format3WritesThemAtOnceWithOptionalExpect)
{
    auto file = sdf::model::SDFFile::create(0, "", 300);
    auto section = deviceSection(file);
    // The second command is empty on purpose: its message is still written with an empty command,
    // but the expect element is left out.
    auto sequence = addSequence(section, "init", "first steps", {{"start", "ok"}, {"", ""}});
    // Attached at two levels to fix where comments land: the one on a command directly follows
    // that command inside the sequence, the one on the sequence follows sequence_end but stays
    // before sequences_end.
    std::make_shared<SDFComment>(0, "on the command")->setParent(sequence->getCommands()[0]);
    std::make_shared<SDFComment>(0, "on the sequence")->setParent(sequence);
    CapturingSink sink;
    writeFile(sink, file, false);
    const auto dump = dumpStream(sink.bytes());
    // Cuts off the header and the section begin in front, and the section end and stream end
    // behind, leaving the sequence group.
    EXPECT_EQ(Lines(dump.begin() + 2, dump.end() - 2),
              (Lines{"sequences_begin max_sequences=i16:1",
                     "sequence_begin sequence_nr=i16:0 max_commands=i16:2 name=str:\"init\" description=str:\"first steps\"",
                     "sequence_command command_nr=i16:0 command=str:\"start\" expect=str:\"ok\"",
                     "com flags=u8:0 text=str:\"on the command\"",
                     "sequence_command command_nr=i16:1 command=str:\"\"", "sequence_end",
                     "com flags=u8:0 text=str:\"on the sequence\"", "sequences_end"}));
}

TEST(SDFSequences, Format3Limits)
{
    struct Case {
        std::function<void(SDFSerializer_V3&)> write;
        std::string text;
    };
    // The lambdas below capture these strings by reference, so they must be declared before the
    // table and live as long as it does.
    const std::string name65(65, 'n'), text257(257, 't');
    const std::vector<Case> cases = {
        {[&](SDFSerializer_V3& w) { w.sequenceBegin(0, 0, name65, ""); },
         "The name of the Sequence \"" + name65 + "\" exeeds the Limit of 64 characters."},
        {[&](SDFSerializer_V3& w) { w.sequenceBegin(0, 0, "s", text257); },
         "The description of the Sequence \"s\" exeeds the Limit of 256 characters."},
        {[&](SDFSerializer_V3& w) { w.sequenceCommand(0, text257, ""); },
         "The command of the Sequence Command \" \" exeeds the Limit of 256 characters."},
        {[&](SDFSerializer_V3& w) { w.sequenceCommand(0, "c", text257); },
         "The expected of the Sequence Command \" \" exeeds the Limit of 256 characters."},
    };
    for (const auto& c : cases) {
        CapturingSink sink(4096);
        SDFSerializer_V3 w(&sink, 0);
        c.write(w);
        EXPECT_TRUE(w.hasError());
        ASSERT_EQ(sink.errors().size(), 1u);
        EXPECT_EQ(sink.errors()[0].text, c.text);
    }
    // The counterpart to the cases above: all four texts at exactly their limits pass in one
    // writer, 64 for the name and 256 for the other three.
    CapturingSink sink(4096);
    SDFSerializer_V3 w(&sink, 0);
    w.sequenceBegin(0, 1, std::string(64, 'n'), std::string(256, 'd'));
    w.sequenceCommand(0, std::string(256, 'c'), std::string(256, 'e'));
    EXPECT_FALSE(w.hasError());
}

// Format 2 collects sequences from any section and writes them at the end of
// the LIN section it writes; those met after it are never written.
TEST(SDFSequences, Format2WritesCollectedSequencesAtTheEndOfItsSection)
{
    auto write = [](bool deviceFirst) {
        CapturingSink sink;
        SDFSerializer_V2 w(&sink, 0, 0xFFFFFFFF);
        // The device section itself is not written, but its sequences are collected. The numbers
        // 5, 6 and 7 and the counts 9 and 0 are chosen so that copied values would show up in the
        // dump.
        auto device = [&] {
            w.sectionBegin(0, "DEV", "", 99, 0);
            w.sequencesBegin(2);
            w.sequenceBegin(5, 9, "a", "x");
            w.sequenceCommand(7, "start", "ok");
            w.sequenceEnd();
            w.sequenceBegin(6, 0, "b", "");
            w.sequenceEnd();
            w.sequencesEnd();
            w.sectionEnd();
        };
        if (deviceFirst)
            device();
        // An empty name and description suppress the info message, so what remains in the dump is
        // the collected sequences. They are written at the sectionEnd that follows.
        w.sectionBegin(1, "", "", 0, 0);
        w.sectionEnd();
        if (!deviceFirst)
            device();
        return dumpStream(sink.bytes());
    };
    // Sequences and commands are numbered anew from 0, and max_commands is the number actually
    // collected: "a" was announced with 9 commands and is written with 1.
    EXPECT_EQ(write(true), (Lines{"sequences_begin max_sequences=i16:2",
                                  "sequence_begin sequence_nr=i16:0 max_commands=i16:1 name=str:\"a\" description=str:\"x\"",
                                  "sequence_command command_nr=i16:0 command=str:\"start\" expect=str:\"ok\"",
                                  "sequence_end",
                                  "sequence_begin sequence_nr=i16:1 max_commands=i16:0 name=str:\"b\" description=str:\"\"",
                                  "sequence_end", "sequences_end"}));
    EXPECT_TRUE(write(false).empty());
}

// ---- Embedded source text ----

TEST(SDFSourceText, Format3WritesOneLineMessagePerLineUpTo16384Bytes)
{
    CapturingSink sink(65536);
    SDFSerializer_V3 w(&sink, 0);
    w.dbcOriginalBegin();
    // The quotes inside the first text are not escaped in the dump, the empty line still gets its
    // own message, and the third line sits exactly on the limit.
    w.line({"VERSION \"\"", "", std::string(16384, 'x')});
    w.dbcOriginalEnd();
    EXPECT_FALSE(w.hasError());
    const auto dump = dumpStream(sink.bytes());
    ASSERT_EQ(dump.size(), 5u);
    EXPECT_EQ(dump[0], "dbc_original_begin");
    EXPECT_EQ(dump[1], "line str:\"VERSION \"\"\"");
    EXPECT_EQ(dump[2], "line str:\"\"");
    EXPECT_EQ(dump[4], "dbc_original_end");
    SDFSerializer_V3 over(&sink, 0);
    over.line({std::string(16385, 'x'), "never"});
    ASSERT_TRUE(over.hasError());
    EXPECT_EQ(sink.errors().back().text, "The line of the OriginalFile \"\" exeeds the Limit of 16384 characters.");
    // Still the five messages of the first writer: the overlong line was not sent, and the failure
    // also stopped the line after it.
    EXPECT_EQ(sink.messageCount(), 5u);
}

TEST(SDFSourceText, Format2SplitsALongLineIntoPiecesThatJoinBackToTheLine)
{
    std::string text;
    // Numbered words make the places in the text distinguishable, so a lost, doubled or swapped
    // piece shows in the comparison. A text of one repeated character would hide a swap.
    for (int i = 0; text.size() < 20000; ++i)
        text += "Signal_" + std::to_string(i) + " ";
    text.resize(20000);
    CapturingSink sink(512);
    SDFSerializer_V2 w(&sink, 0, 0xFFFFFFFF);
    w.sectionBegin(0, "", "", 0, 0);
    w.ldfOriginalBegin();
    w.line({"short", text});
    w.ldfOriginalEnd();
    ASSERT_FALSE(w.hasError());
    const auto dump = dumpStream(sink.bytes());
    // Begin, "short" and end account for three messages, so more than five means that the long
    // line became at least three pieces.
    ASSERT_GT(dump.size(), 4u + 1);
    EXPECT_EQ(dump[1], "line str:\"short\"");
    std::string joined;
    for (size_t i = 2; i + 1 < dump.size(); ++i) {
        ASSERT_EQ(dump[i].rfind("line str:\"", 0), 0u);
        // The prefix before the text is 10 characters long and the closing quote is one more,
        // hence 11. A dump line of 14 characters thus leaves a piece of 3.
        std::string piece = dump[i].substr(10, dump[i].size() - 11);
        const bool last = i + 2 == dump.size();
        // A trailing backslash marks a piece that goes on in the next message; the last piece must
        // not have it. The source text contains no backslash, so the mark cannot be confused with
        // content.
        ASSERT_EQ(!piece.empty() && piece.back() == '\\', !last) << i;
        if (!last)
            piece.pop_back();
        joined += piece;
    }
    EXPECT_EQ(joined, text);
    // The room of the sink holds for whole messages, so the backslash and the element overhead
    // must fit into the 512 bytes as well.
    for (size_t length : kxtest::messageLengths(sink.bytes()))
        EXPECT_LE(length, 512u);
}

TEST(SDFSourceText, Format2LineThatFitsIsOneElementAndTwiceAsLongIsTwoMessages)
{
    // 64 bytes of room: "line" takes 6, a text of n <= 255 bytes n + 2, the end 1: 55 fit.
    CapturingSink sink(64);
    SDFSerializer_V2 w(&sink, 0, 0xFFFFFFFF);
    w.sectionBegin(0, "", "", 0, 0);
    const std::string fits(55, 'f');
    // Twice 54 and not twice 55, because the first piece needs one character for its backslash: 54
    // + 1 fills the 55 that fit. The second piece has no mark and would have room for one more.
    const std::string twice = std::string(54, 'a') + std::string(54, 'b');
    w.line({fits, twice});
    ASSERT_FALSE(w.hasError());
    EXPECT_EQ(dumpStream(sink.bytes()), (Lines{"line str:\"" + fits + "\"", "line str:\"" + std::string(54, 'a') + "\\\"",
                                               "line str:\"" + std::string(54, 'b') + "\""}));
}

// A piece that cannot get shorter and still does not fit into a fresh
// "line" message fails the writer instead of splitting for ever.
TEST(SDFSourceText, Format2LineThatCannotFitIsAWriterError)
{
    // One text is already as short as a piece can be, the other could still be split. Both must
    // end in the same error, since even one character makes 6 + 3 = 9 bytes against a room of 8.
    for (const std::string text : {"a", "abcdefgh"}) {
        CapturingSink sink(8); // "line" takes 6 bytes, one character needs 3 more
        SDFSerializer_V2 w(&sink, 0, 0xFFFFFFFF);
        w.sectionBegin(0, "", "", 0, 0);
        w.line({text});
        ASSERT_TRUE(w.hasError());
        EXPECT_EQ(sink.errors().back().text, "could not write line");
    }
}

TEST(SDFSourceText, Format2WritesNoDBCTextAndNothingOutsideItsSection)
{
    CapturingSink sink;
    SDFSerializer_V2 w(&sink, 0, 0xFFFFFFFF);
    w.ldfOriginalBegin(); // no section active yet
    w.line({"x"});
    w.sectionBegin(0, "", "", 0, 0);
    // The begin and end of DBC text write no message in this format, but a line between them is
    // still written because the section is active. The earlier "x" came before any section and is
    // dropped.
    w.dbcOriginalBegin();
    w.line({"y"});
    w.dbcOriginalEnd();
    EXPECT_EQ(dumpStream(sink.bytes()), (Lines{"line str:\"y\""}));
}

} // namespace
