// The model traversal: call order and arguments through the recording
// writer, the link steps around each section, and the device section body.

#include <gtest/gtest.h>

#include "sdf/model/Table.h"

#include "sdf/model/DeviceSection.h"
#include "sdf/model/EventCommandLinker.h"
#include "sdf/model/LINSection.h"
#include "sdf/model/Macro.h"
#include "sdf/model/MacroCommand.h"
#include "sdf/model/MacroParameter.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SDFFile.h"
#include "sdf/model/SDFSupportBase.h"
#include "sdf/model/SectionLinker.h"
#include "sdf/writer/SDFDataSerialize.h"
#include "sdf/writer/SDFSerializer_V3_21.h"
#include "support/CapturingSink.h"
#include "support/ModelBuilder.h"
#include "support/ModelCompare.h"
#include "support/RecordingSerializer.h"
#include "support/StreamDump.h"
#include "support/SectionGenerator.h"

using namespace sdf::serialize;
using Lines = std::vector<std::string>;

namespace {

// The smallest traversal is pinned in full: with an empty section list the writer still gets a
// header and an end. The section count in the header is 0, while the 7 and the creator "me" reach
// setHeader as they were given.
TEST(SDFTraversal, NoSectionsIsHeaderThenEnd)
{
    kxtest::RecordingSerializer w(300);
    SDFDataSerialize(SDFDataSerialize::Items{}, "me", 7, &w).serialize();
    EXPECT_EQ(w.lines(), (Lines{"setHeader(0, 7, \"me\", 0)", "sdfEnd()"}));
}

TEST(SDFTraversal, FramesEachSectionWithCutTextsFlagsAndItsComments)
{
    // Each case pairs a writer version with the flags stored in the section and those expected in
    // sectionBegin. Stored 0 becomes 1 and stored 4 becomes 5, as bit 0 is added and the other
    // bits stay. Stored 3 has the bit already and keeps it, although that section holds a version
    // record.
    struct Case {
        uint32_t version;
        bool record;
        uint32_t flags;
        uint32_t expectedFlags;
        bool comments;
    };
    // Bit 0 tells a LIN section whose items need no version record; a record
    // the section merely holds does not clear it.
    for (const Case c : {Case{300, false, 0, 1, false}, Case{306, true, 3, 3, true}, Case{321, false, 4, 5, true}}) {
        // The file is created with 300 in each case, so only the writer's version differs between
        // runs apart from the record and the flags. The section comments are expected at 306 and
        // 321 but not at 300.
        auto file = sdf::model::SDFFile::create(0, "", 300);
        kxtest::ModelBuilder::device("D").inFile(file).build();
        // Both texts are longer than what may reach the writer: of 70 characters of name 64
        // arrive, and of 300 characters of description 256.
        auto lin = sdf::model::LINSection::create(std::string(70, 'n'), std::string(300, 'd'), 0, c.flags);
        lin->setParent(file);
        if (c.record)
            std::make_shared<sdf::model::SDFSupportBase>(lin, "reason", 306)->setParent(lin);
        std::make_shared<SDFComment>(0, "one")->setParent(lin);
        std::make_shared<SDFComment>(2, "two")->setParent(lin);
        kxtest::RecordingSerializer w(c.version);
        SDFDataSerialize(file, &w).serialize();
        Lines expected{"setHeader(2, 0, \"\", 0)", "sectionBegin(0, \"D\", \"\", 99, 0)", "sectionEnd()"};
        expected.push_back("sectionBegin(1, \"" + std::string(64, 'n') + "\", \"" + std::string(256, 'd') + "\", 0, " +
                           std::to_string(c.expectedFlags) + ")");
        expected.push_back("sectionEnd()");
        // Section comments are expected after sectionEnd, not between begin and end, and in the
        // order they were attached.
        if (c.comments) {
            expected.push_back("comment(0, \"one\")");
            expected.push_back("comment(2, \"two\")");
        }
        expected.push_back("sdfEnd()");
        Lines got;
        // rfind with position 0 can match only at the start of the line, so this is a prefix test.
        // It drops the setCurrentSection calls, which the expected list leaves out.
        for (const auto& line : w.lines())
            if (line.rfind("setCurrentSection", 0) != 0)
                got.push_back(line);
        EXPECT_EQ(got, expected) << c.version;
    }
}

TEST(SDFTraversal, OneSectionKeepsItsPositionInTheFile)
{
    auto file = sdf::model::SDFFile::create(0, "", 300);
    kxtest::ModelBuilder::device("A").inFile(file).build();
    auto second = kxtest::ModelBuilder::device("B").inFile(file).build();
    kxtest::RecordingSerializer w(300);
    SDFDataSerialize(second, "", 0, &w).serialize();
    // The header counts the sections being written, here 1, while sectionBegin keeps the index
    // within the file. "B" is therefore announced as section 1 although "A" is not written.
    EXPECT_EQ(w.lines().front(), "setHeader(1, 0, \"\", 0)");
    EXPECT_EQ(w.recorder.from("sectionBegin").front(), "sectionBegin(1, \"B\", \"\", 99, 0)");
}

TEST(SDFTraversal, DeviceSectionBody)
{
    auto file = sdf::model::SDFFile::create(0, "", 300);
    auto empty = kxtest::ModelBuilder::device("E").inFile(file).buildAs<sdf::model::DeviceSection>();
    auto configured = kxtest::ModelBuilder::device("C").inFile(file).buildAs<sdf::model::DeviceSection>();
    // The configurations are expected in the order they were added, with values 10, 40 and 80. The
    // section "E" has none, so its end follows its begin directly.
    for (uint32_t code : {1, 4, 8})
        configured->addTargetConfig(code, code * 10);
    kxtest::RecordingSerializer w(300);
    SDFDataSerialize(file, &w).serialize();
    Lines got;
    for (const auto& line : w.lines())
        if (line.rfind("setCurrentSection", 0) != 0)
            got.push_back(line);
    EXPECT_EQ(got, (Lines{"setHeader(2, 0, \"\", 0)", "sectionBegin(0, \"E\", \"\", 99, 0)", "sectionEnd()",
                          "sectionBegin(1, \"C\", \"\", 99, 0)", "targetConfig(1, 10)", "targetConfig(4, 40)",
                          "targetConfig(8, 80)", "sectionEnd()", "sdfEnd()"}));
}

// Sums the MacroCommand children over the macros of a section. The test below compares these sums
// to tell the folded state of the event commands from the unfolded one.
size_t commandCount(const std::shared_ptr<sdf::model::AbstractSection>& section)
{
    size_t count = 0;
    for (const auto& macro : section->getMacros())
        count += macro->getChildCount(typeid(sdf::model::MacroCommand));
    return count;
}

// The link steps run before sectionBegin (a macro's parameter names are in
// its flag-1 comment by then) and the event commands are linked again after.
TEST(SDFTraversal, LinkStepsRunAroundEachSectionAndAFailedWriteLeavesTheSameModel)
{
    // Builds equal models on each call, so that one can be written successfully and the other with
    // a failure. The parameters are attached after the explicit link calls, which leaves bringing
    // their names into the macro's comment to the traversal.
    auto generated = [] {
        auto section = kxtest::generateSection({40, 4, 64});
        sdf::model::linkSectionMacros(section);
        sdf::model::linkEventCommands(section);
        auto macro = section->getMacroByIndex(0);
        std::make_shared<sdf::model::MacroParameter>("speed")->setParent(macro);
        std::make_shared<sdf::model::MacroParameter>("gear")->setParent(macro);
        return section;
    };
    // Samples the model at the moment sectionBegin arrives, then forwards the call to the
    // recorder. It relies on the current section being set before that call and on the section
    // having a macro at index 0.
    struct Snooping : kxtest::RecordingSerializer {
        using RecordingSerializer::RecordingSerializer;
        std::string commentAtBegin;
        size_t commandsAtBegin = 0;
        void sectionBegin(uint32_t n, const std::string& a, const std::string& b, uint32_t t, uint32_t f) override
        {
            auto comment = SDFComment::getCommentByFlag(getCurrentSection()->getMacroByIndex(0), 1);
            // A missing comment gives an empty text, so the test fails on the comparison with
            // "speed;gear" instead of dereferencing null.
            commentAtBegin = comment ? comment->getText() : "";
            commandsAtBegin = commandCount(getCurrentSection());
            RecordingSerializer::sectionBegin(n, a, b, t, f);
        }
    };
    auto succeeded = generated();
    // Taken before writing, since serialize changes the command count while it runs.
    const size_t folded = commandCount(succeeded);
    Snooping w(310);
    SDFDataSerialize(succeeded, "", 0, &w).serialize();
    EXPECT_EQ(w.commentAtBegin, "speed;gear");
    // Runs of event commands are unfolded for the writing and folded again after it.
    EXPECT_GT(w.commandsAtBegin, folded);
    EXPECT_EQ(commandCount(succeeded), folded);

    auto failed = generated();
    kxtest::CapturingSink tiny(64);
    SDFSerializer_V3_10 writer(&tiny, 0);
    writer.setVersion(310);
    SDFDataSerialize(failed, std::string(300, 'c'), 0, &writer).serialize(); // the creator is over its limit
    ASSERT_TRUE(writer.hasError());
    // An empty result means the models do not differ. The successful model is the reference, so
    // the failed write must have left its links and folded commands in the same state.
    EXPECT_EQ(kxtest::compareModels(succeeded, failed), "");
}

// Until the bus description writers exist, a LIN or CAN section with a
// description fails the writer naming what is missing; its source text is
// written all the same, and a section of the format 2 writer that is not
// written does not fail.
TEST(SDFTraversal, UnbuiltBodiesFailTheWriterInsteadOfWritingLess)
{
    auto file = sdf::model::SDFFile::create(0, "", 310);
    auto lin = kxtest::ModelBuilder::lin("L").inFile(file).build();
    lin->setSourceLines({"LIN_description_file;"});
    std::make_shared<sdf::model::Table>("T")->setParent(lin);
    kxtest::CapturingSink sink;
    SDFSerializer_V3 w(&sink, 0);
    SDFDataSerialize(file, &w).serialize();
    ASSERT_TRUE(w.hasError());
    EXPECT_EQ(sink.errors().back().text, "No Table support."); // 3.00 has no tables
    // The last entry of the stream being the end of the LDF text shows that the section's source
    // was written to its end in spite of the error.
    EXPECT_EQ(kxtest::dumpStream(sink.bytes()).back(), "ldf_simple_end");

    auto two = sdf::model::SDFFile::create(0, "", 300);
    kxtest::ModelBuilder::lin("A").inFile(two).build();
    sdf::model::LINSection::create("B", "", 0, 0)->setParent(two);
    kxtest::CapturingSink v2sink;
    // The last argument selects the section by its zero-based position: "A" is 0 and "B" is 1. The
    // dump below accordingly holds the name of "B" alone, and "A" leaves no error behind.
    SDFSerializer_V2 onlyB(&v2sink, 0, 1);
    SDFDataSerialize(two, &onlyB).serialize();
    EXPECT_EQ(kxtest::dumpStream(v2sink.bytes()), (Lines{"SDF version=str:\"2.13\"", "info name=str:\"B\" description=str:\"\""}));
    EXPECT_FALSE(onlyB.hasError());
}

} // namespace
