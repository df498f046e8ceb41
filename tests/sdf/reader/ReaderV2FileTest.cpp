// The format 2 reader's frame: the header messages, the made-up header and
// sections, the fixed order of the blocks, the end check and the texts of
// failing blocks.

#include <gtest/gtest.h>

#include "support/RecordingSDFHandler.h"
#include "support/SdfBusSection.h"
#include "support/SdfModelLoad.h"
#include "support/SdfReadRun.h"
#include "support/SdfStreamBuilder.h"

#include "sdf/reader/SDFDeserializer.h"

#include <algorithm>

namespace {

using E = kxtest::SdfElement;
using kxtest::SdfStreamBuilder;
using Lines = std::vector<std::string>;

// Logged when bytes remain after the last block the reader could take. The cases below compare it
// by its beginning, like their other errors.
constexpr const char* kData = "sdf.deserialize: the file contains data behind the SDF.";

// Every readable stream has to begin with this message, so the tests take the builder by value and
// append their blocks to it. The version is written as text, and "abc" serves as well as "2.13".
SdfStreamBuilder sdf(const std::string& version = "2.13")
{
    SdfStreamBuilder s;
    s.message("SDF", {E::str(version, "version")});
    return s;
}

// Searching backwards from position 0 can match only at the very start, so a prefix found later in
// the text does not count. A text shorter than the prefix gives npos and thus false.
bool starts(const std::string& text, const std::string& prefix)
{
    return text.rfind(prefix, 0) == 0;
}

TEST(ReaderV2File, HeaderAloneGivesTheMadeUpHeaderAndSectionsWhateverTheVersionText)
{
    for (const char* version : {"2.13", "2.0", "abc"}) {
        SCOPED_TRACE(version);
        kxtest::RecordingSDFHandler h;
        // The bytes need a named local because the reader is given only a pointer and a size. They
        // have to outlive the deserialize() call further down.
        const auto bytes = sdf(version).bytes();
        auto reader = sdf::serialize::SDFDeserializer::createDeserializer(bytes.data(), uint32_t(bytes.size()), &h);
        // A null reader would be dereferenced by the next lines, so the test stops here. The
        // return also skips the remaining versions and the lower-case check.
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->getFormatVersion(), 200);
        EXPECT_TRUE(reader->deserialize());
        EXPECT_FALSE(reader->hasError());
        // The 2, 0 and 200 are the same for all three texts, so they do not come from the version
        // string. The DEVICE section is closed before the LIN section is opened, which puts the
        // LIN section at index 1.
        EXPECT_EQ(h.lines, (Lines{"setHeader(2, 0, \"\", 200)", "sectionBegin(0, \"DEVICE\", \"\", 99, 0)", "sectionEnd()",
                                  "sectionBegin(1, \"\", \"\", 0, 0)", "sectionEnd()"}));
    }
    // The factory's test of the name is exact.
    kxtest::RecordingSDFHandler h;
    // Only the case of the name differs from a good header, and that is enough for no reader to be
    // made at all.
    SdfStreamBuilder lower;
    lower.message("sdf", {E::str("2.13", "version")});
    EXPECT_FALSE(kxtest::readSdf(lower.bytes(), h).made);
}

TEST(ReaderV2File, InfoNamesTheLINSectionAndTheNextMessageGoesToTheFirstStep)
{
    kxtest::RecordingSDFHandler h;
    auto s = sdf();
    s.message("info", {E::str("Body", "name"), E::str("the body bus", "description")});
    s.bare("ldf_original_begin").bare("ldf_original_end");
    const auto run = kxtest::readSdf(s.bytes(), h);
    EXPECT_TRUE(run.result && !run.error) << kxtest::firstError(run.errors);
    // Index 3 follows from the fixed calls before it: setHeader is 0, the DEVICE section's begin
    // and end are 1 and 2. The name and the description of the info message become the second and
    // third arguments.
    EXPECT_EQ(h.lines[3], "sectionBegin(1, \"Body\", \"the body bus\", 0, 0)");
    EXPECT_EQ(h.lines[4], "ldfOriginalBegin()");

    // The info message is optional. When the reader looks for it and meets another message, that
    // message must stay available, or ldfOriginalBegin() would be missing at index 4.
    kxtest::RecordingSDFHandler without;
    auto t = sdf();
    t.bare("ldf_original_begin").bare("ldf_original_end");
    EXPECT_TRUE(kxtest::readSdf(t.bytes(), without).result);
    EXPECT_EQ(without.lines[3], "sectionBegin(1, \"\", \"\", 0, 0)");
    EXPECT_EQ(without.lines[4], "ldfOriginalBegin()");
}

// One stream and what reading it must give. The error list is complete, since its length is
// compared too, while made and notMade pick out single calls and say nothing about the rest.
struct FrameCase {
    std::string name;
    // Gets an empty builder, so each case writes its own "SDF" message and can also leave it
    // faulty.
    kxtest::SdfBuild build;
    // What the read returned, kept apart from the error flag: the cut message below returns true
    // although the flag is set.
    bool result;
    // The errors logged, each by its beginning.
    Lines errors;
    // Calls that must or must not have been made.
    Lines made;
    Lines notMade;
};

class ReaderV2Frame : public ::testing::TestWithParam<FrameCase> {};

// Builds the stream, reads it once and compares errors and calls. The error flag is expected in
// every case, so a stream that loads cleanly does not belong in this table.
TEST_P(ReaderV2Frame, ReadsOrFailsAsTheFileSays)
{
    const FrameCase& c = GetParam();
    SdfStreamBuilder s;
    c.build(s);
    kxtest::RecordingSDFHandler h;
    const auto run = kxtest::readSdf(s.bytes(), h);
    ASSERT_TRUE(run.made);
    EXPECT_EQ(run.result, c.result);
    EXPECT_TRUE(run.error);
    // The loop below indexes run.errors by the size of the expected list, so the test has to stop
    // here when the counts differ.
    ASSERT_EQ(run.errors.size(), c.errors.size()) << kxtest::firstError(run.errors);
    for (size_t i = 0; i < c.errors.size(); ++i)
        EXPECT_TRUE(starts(run.errors[i], c.errors[i])) << run.errors[i];
    // Whole lines are compared, arguments included. An entry of made or notMade must therefore be
    // spelled just as the handler records it; a misspelt notMade entry would never be found and
    // would prove nothing.
    for (const auto& line : c.made)
        EXPECT_NE(std::find(h.lines.begin(), h.lines.end(), line), h.lines.end()) << line;
    for (const auto& line : c.notMade)
        EXPECT_EQ(std::find(h.lines.begin(), h.lines.end(), line), h.lines.end()) << line;
}

// The last argument makes the test names, and googletest requires these to be unique within the
// suite.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderV2Frame,
    ::testing::Values(
        FrameCase{"InfoWithoutDescription",
                  [](SdfStreamBuilder& s) {
                      // The info message is read before the header is handed on, so its missing
                      // description leaves the handler without even setHeader.
                      s.message("SDF", {E::str("2.13", "version")}).message("info", {E::str("L", "name")});
                  },
                  false,
                  {"sdf.deserialize: required DP_NAMED_STR \"description\""},
                  {},
                  {"setHeader(2, 0, \"\", 200)"}},
        FrameCase{"SDFWithoutVersion", [](SdfStreamBuilder& s) { s.message("SDF").message("info"); }, false,
                  {"sdf.deserialize: required DP_NAMED_STR \"version\""}, {}, {}},
        FrameCase{"SDFWithAFurtherElement",
                  [](SdfStreamBuilder& s) { s.message("SDF", {E::str("2.13", "version"), E::i32(1)}); }, false,
                  {"sdf.deserialize: required DP_END"}, {}, {}},
        // The macro step finds no "macros_begin"; the menu is read, the
        // macros are then taken by no step.
        FrameCase{"MenuBeforeMacros",
                  [](SdfStreamBuilder& s) {
                      s.message("SDF", {E::str("2.13", "version")});
                      s.message("tovrin_ui_begin", {E::i32(0, "max_entry")}).bare("tovrin_ui_end");
                      s.message("macros_begin", {E::i32(0, "max_macros")}).bare("macros_end");
                  },
                  false,
                  {kData},
                  {"menuBegin(0)", "menuEnd()"},
                  {"macrosBegin(0, -1)"}},
        FrameCase{"ZeroBytesAfterTheLastMessage",
                  [](SdfStreamBuilder& s) { s.message("SDF", {E::str("2.13", "version")}).raw({0, 0, 0}); }, false,
                  {kData}, {}, {}},
        // The error flag is set when the end is checked: nothing about data
        // behind the SDF.
        FrameCase{"CutLastMessage",
                  [](SdfStreamBuilder& s) { s.message("SDF", {E::str("2.13", "version")}).raw({0x80, 0x95, 'c', 'o'}); },
                  true,
                  {"sdf.deserialize: File contains broken message."},
                  {},
                  {}},
        // The step's own report, then its text; the LIN section stays open.
        FrameCase{"FailingStep",
                  [](SdfStreamBuilder& s) {
                      s.message("SDF", {E::str("2.13", "version")}).message("macros_begin");
                  },
                  false,
                  {"sdf.deserialize: required DP_NAMED_INT \"max_macros\"", "sdf.deserialize: Could not load Macros."},
                  {"sectionBegin(1, \"\", \"\", 0, 0)"},
                  {"macrosBegin(0, -1)"}}),
    kxtest::caseName<FrameCase>);

// Each block's failure text, byte-exact and once, after the block's own
// report; the LIN section gets no end.
TEST(ReaderV2File, EachFailingBlockLogsItsText)
{
    // Pairs of a block's begin message and the text logged when that block fails. The texts are
    // compared character by character, so a wording changed in the reader has to be changed here
    // as well.
    const std::vector<std::pair<const char*, const char*>> blocks = {
        {"ldf_original_begin", "Could not load embedded Bus discription."},
        {"ldf_simple_begin", "Could not load Bus discription."},
        {"emulation_setup_begin", "Could not load Emulation."},
        {"macros_begin", "Could not load Macros."},
        {"events_begin", "Could not load Events."},
        {"tovrin_ui_begin", "Could not load Tovrin configuration."},
        {"jorqsetup_begin", "Could not load JORQ configuration."},
        {"source_setup_begin", "Could not load JORQ Source configuration."},
        {"vesk_logger_begin", "Could not load Logger configuration."},
        {"vesk_keyboard_begin", "Could not load Keyboard configuration."},
        {"cooling_begin", "Could not load Cooling informations."},
        {"sequences_begin", "Could not load Sequences."},
    };
    for (const auto& [begin, text] : blocks) {
        SCOPED_TRACE(begin);
        // A begin message with a stray value fails every block.
        auto s = sdf();
        // The unnamed string fails in either of two ways: it stands where a begin message such as
        // "macros_begin" needs its named count, or it follows where "ldf_original_begin" should
        // already end. Both reports start with "required ".
        s.message(begin, {E::str("stray")});
        kxtest::RecordingSDFHandler h;
        const auto run = kxtest::readSdf(s.bytes(), h);
        EXPECT_FALSE(run.result);
        EXPECT_TRUE(run.error);
        // Two entries are indexed below, so a different count has to end the test first. It also
        // proves that the block's text is logged once.
        ASSERT_EQ(run.errors.size(), 2u);
        EXPECT_TRUE(starts(run.errors[0], "sdf.deserialize: required ")) << run.errors[0];
        EXPECT_EQ(run.errors[1], std::string("sdf.deserialize: ") + text);
        // The one end belongs to the DEVICE section, which is closed before any block is read. A
        // second would mean that the LIN section was closed in spite of the failure.
        EXPECT_EQ(std::count(h.lines.begin(), h.lines.end(), "sectionEnd()"), 1);
    }
}

} // namespace
