/*
 * Builds small in-memory SDF streams with a source setup block, a cooling block or both, and
 * checks what the reader and the model make of them. Each stream goes through file(), which puts
 * the blocks into a single section after the bus description. The reader tests send the bytes to a
 * recording handler and compare the callback lines left by blockLines(), so order and arguments
 * both count. The creation tests load the stream into a model and look at the items below its
 * section. fullSetup() and fullCooling() serve both kinds of test, so a changed number there must
 * be changed in the expectations too.
 */
#include <gtest/gtest.h>

#include "support/BusBlockStream.h"
#include "support/DiagnosticsCapture.h"
#include "support/RecordingSDFHandler.h"
#include "support/SdfBusSection.h"
#include "support/SdfModelLoad.h"
#include "support/SdfReadRun.h"

#include "sdf/creator/SDFModelCreator.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/CoolingNode.h"
#include "sdf/model/CoolingResponse.h"
#include "sdf/model/LINSection.h"
#include "sdf/model/SDFFile.h"
#include "sdf/model/SourceSetup.h"
#include "sdf/model/SourceSetupCAN.h"
#include "sdf/model/SourceSetupFreq.h"
#include "sdf/reader/SDFDeserializer.h"

namespace {

using E = kxtest::SdfElement;
using kxtest::SdfStreamBuilder;
using Lines = std::vector<std::string>;

// Gives the six values consecutive numbers from base, so a swapped or skipped field shows as a
// wrong number: base 10 yields 10 to 15, with 13 in the element that has no name.
std::vector<E> freqInput(int32_t base)
{
    return {E::i32(base, "src_index"), E::i32(base + 1, "input_nr"), E::i32(base + 2, "scale"), E::i32(base + 3),
            E::i32(base + 4, "offset"), E::i32(base + 5, "signal_nr")};
}

// Works like freqInput() with nine values. The unnamed one sits at index 6, and the case
// UnnamedValueMissing erases it by that position, so an element inserted before it would shift
// what that case removes.
std::vector<E> canInput(int32_t base)
{
    return {E::i32(base, "src_index"),      E::i32(base + 1, "msg_id"), E::i32(base + 2, "msg_id_len"),
            E::i32(base + 3, "val_offset"), E::i32(base + 4, "val_len"), E::i32(base + 5, "scale"),
            E::i32(base + 6),               E::i32(base + 7, "offset"),  E::i32(base + 8, "signal_nr")};
}

// A LIN (or CAN) section whose blocks after the bus description are written by body.
SdfStreamBuilder file(const kxtest::SdfBuild& body, bool can = false)
{
    SdfStreamBuilder s;
    s.header("3.21", 1);
    if (can) {
        // For CAN the section is opened and closed by hand around body, while linSection() takes
        // body as an argument and leaves just the file end to write.
        s.sectionBegin(0, "CAN0", "", 1);
        kxtest::bus::emptyCanBlock(s);
        body(s);
        s.sectionEnd();
    } else {
        kxtest::linSection(s, 0, 0, {}, body);
    }
    s.fileEnd();
    return s;
}

// Announces one frequency and one CAN input and writes exactly those, frequency first. The bases
// keep the ranges apart (10 to 15 and 20 to 28), so a value that reaches the wrong callback can be
// recognised.
void fullSetup(SdfStreamBuilder& s)
{
    s.message("source_setup_begin",
              {E::i32(3, "device"), E::i32(1, "max_freq"), E::i32(1, "max_can"), E::i32(250, "can_speed")});
    s.message("freq_input", freqInput(10));
    s.message("can_input", canInput(20));
    s.bare("source_setup_end");
}

// The same message name serves for a list's header and its entries: the first clresp carries the
// count, the next one is an entry, and clnode follows the same pattern. Position and count tell
// them apart.
void fullCooling(SdfStreamBuilder& s)
{
    s.bare("cooling_begin");
    s.message("clresp", {E::i32(1, "respcount")});
    // An empty binary is still an element: it is handed on as [], whereas leaving it out fails the
    // read, as in the case ValuesMissing. The service 0x22 appears as 34 in the recorded line.
    s.message("clresp", {E::i32(0x22, "service"), E::i32(1, "group"), E::i32(2, "index"), E::bin({}, "values")});
    s.message("clnode", {E::i32(1, "nodecount")});
    s.message("clnode", {E::i32(5, "adr"), E::i32(1, "flags"), E::str("Fan", "name")});
    s.bare("cooling_end");
}

// Drops the callbacks of the file, the section and the bus description, so the expectations list
// just the two blocks. A callback with another prefix would go unnoticed here.
Lines blockLines(const kxtest::RecordingSDFHandler& h)
{
    return kxtest::linesStartingWith(h.lines, {"cooling", "sourceSetup"});
}

// A count of 0 does not make a header optional. Both headers are written, and both lists get their
// begin and end callbacks with nothing in between.
TEST(ReaderV3Cooling, EmptyListsCallEveryBracket)
{
    kxtest::RecordingSDFHandler h;
    const auto run = kxtest::readSdf(file([](SdfStreamBuilder& s) {
                                         s.bare("cooling_begin");
                                         s.message("clresp", {E::i32(0, "respcount")});
                                         s.message("clnode", {E::i32(0, "nodecount")});
                                         s.bare("cooling_end");
                                     }).bytes(),
                                     h);
    EXPECT_TRUE(run.result);
    EXPECT_EQ(blockLines(h), (Lines{"coolingBegin()", "coolingResponsesBegin(0)", "coolingResponsesEnd()",
                                    "coolingNodesBegin(0)", "coolingNodesEnd()", "coolingEnd()"}));
}

TEST(ReaderV3Cooling, BothBlocksHandOnEveryField)
{
    kxtest::RecordingSDFHandler h;
    const auto run = kxtest::readSdf(file([](SdfStreamBuilder& s) {
                                         fullSetup(s);
                                         fullCooling(s);
                                     }).bytes(),
                                     h);
    EXPECT_TRUE(run.result) << kxtest::firstError(run.errors);
    EXPECT_EQ(blockLines(h),
              (Lines{"sourceSetupBegin(3, 1, 1, 250)", "sourceSetupFreqInput(10, 11, 12, 13, 14, 15)",
                     "sourceSetupCanInput(20, 21, 22, 23, 24, 25, 26, 27, 28)", "sourceSetupEnd()", "coolingBegin()",
                     "coolingResponsesBegin(1)", "coolingResponse(34, 1, 2, [])", "coolingResponsesEnd()",
                     "coolingNodesBegin(1)", "coolingNode(5, 1, \"Fan\")", "coolingNodesEnd()", "coolingEnd()"}));
}

// With device alone, the two counts arrive as 0 and the CAN speed as -1, so the block's end may
// follow at once.
TEST(ReaderV3Cooling, SourceSetupDefaults)
{
    kxtest::RecordingSDFHandler h;
    auto run = kxtest::readSdf(file([](SdfStreamBuilder& s) {
                                   s.message("source_setup_begin", {E::i32(7, "device")});
                                   s.bare("source_setup_end");
                               }).bytes(),
                               h);
    EXPECT_TRUE(run.result);
    EXPECT_EQ(blockLines(h), (Lines{"sourceSetupBegin(7, 0, 0, -1)", "sourceSetupEnd()"}));

    kxtest::RecordingSDFHandler h2;
    // The second stream leaves out max_freq, so the reader goes straight to the two CAN inputs. A
    // handler of its own keeps the lines of the first read out of the count below.
    run = kxtest::readSdf(file([](SdfStreamBuilder& s) {
                              s.message("source_setup_begin", {E::i32(7, "device"), E::i32(2, "max_can")});
                              s.message("can_input", canInput(0));
                              s.message("can_input", canInput(1));
                              s.bare("source_setup_end");
                          }).bytes(),
                          h2);
    EXPECT_TRUE(run.result) << kxtest::firstError(run.errors);
    // Begin, two inputs and end make four lines.
    EXPECT_EQ(blockLines(h2).size(), 4u);
}

// A stream that must fail, with the trace it has to leave. The text in missing is searched for
// inside the first error, so a characteristic part is enough, while last must equal a whole
// recorded line.
struct FailCase {
    const char* name;
    kxtest::SdfBuild body;
    const char* missing;
    // The last block callback made before the failure.
    const char* last;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const FailCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReaderV3CoolingFail : public testing::TestWithParam<FailCase> {};

// Besides the error text, the last callback is compared, which pins down how far the reader got.
// The two ASSERTs stop the test before errors[0] or lines.back() is used on an empty list.
TEST_P(ReaderV3CoolingFail, ReportsWhatWasRequired)
{
    kxtest::RecordingSDFHandler h;
    const auto run = kxtest::readSdf(file(GetParam().body).bytes(), h);
    EXPECT_FALSE(run.result);
    ASSERT_FALSE(run.errors.empty());
    EXPECT_NE(run.errors[0].find(GetParam().missing), std::string::npos) << run.errors[0];
    const Lines lines = blockLines(h);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), GetParam().last);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderV3CoolingFail,
    testing::Values(
        FailCase{"SecondResponseHeaderIsReadAsAResponse",
                 [](SdfStreamBuilder& s) {
                     s.bare("cooling_begin");
                     s.message("clresp", {E::i32(1, "respcount")});
                     // The announced count of 1 makes the reader take this message as an entry, so
                     // it looks for the service and finds respcount.
                     s.message("clresp", {E::i32(1, "respcount")});
                 },
                 "DP_NAMED_INT \"service\"", "coolingResponsesBegin(1)"},
        FailCase{"ValuesMissing",
                 [](SdfStreamBuilder& s) {
                     s.bare("cooling_begin");
                     s.message("clresp", {E::i32(1, "respcount")});
                     // The missing binary is noticed before the response is handed on, so the
                     // list's begin stays the last callback.
                     s.message("clresp", {E::i32(1, "service"), E::i32(1, "group"), E::i32(2, "index")});
                 },
                 "DP_NAMED_BIN \"values\"", "coolingResponsesBegin(1)"},
        FailCase{"NodeHeaderMissing",
                 [](SdfStreamBuilder& s) {
                     s.bare("cooling_begin");
                     s.message("clresp", {E::i32(0, "respcount")});
                     // The empty response list is already closed when the reader asks for the node
                     // header and meets the block's end.
                     s.bare("cooling_end");
                 },
                 "clnode", "coolingResponsesEnd()"},
        // The entry is handed on before its end is found missing.
        FailCase{"EntryWithAnExtraElement",
                 [](SdfStreamBuilder& s) {
                     s.message("source_setup_begin", {E::i32(0, "device"), E::i32(1, "max_freq")});
                     auto e = freqInput(0);
                     e.push_back(E::i32(9));
                     s.message("freq_input", e);
                 },
                 "DP_END", "sourceSetupFreqInput(0, 1, 2, 3, 4, 5)"},
        FailCase{"UnnamedValueMissing",
                 [](SdfStreamBuilder& s) {
                     s.message("source_setup_begin", {E::i32(0, "device"), E::i32(1, "max_can")});
                     auto e = canInput(0);
                     // With the unnamed integer gone, the named offset moves into its place and is
                     // not accepted for it. No input callback is made.
                     e.erase(e.begin() + 6);
                     s.message("can_input", e);
                 },
                 "DP_INT", "sourceSetupBegin(0, 0, 1, -1)"},
        FailCase{"SetupEndMissing",
                 [](SdfStreamBuilder& s) {
                     s.message("source_setup_begin", {E::i32(0, "device"), E::i32(1, "max_freq")});
                     // The announced input is complete, but the body stops here, so the message
                     // that follows is not the block's end.
                     s.message("freq_input", freqInput(0));
                 },
                 "source_setup_end", "sourceSetupFreqInput(0, 1, 2, 3, 4, 5)"}),
    kxtest::caseName<FailCase>);


// Follows the tree of the loaded model: responses and nodes come from getters of the LIN section,
// the setup is a child of the section, and the two inputs are children of the setup. The cast
// depends on file() writing a LIN section by default.
TEST(CoolingCreation, LINSectionKeepsTheItems)
{
    const auto model = kxtest::loadClean(file([](SdfStreamBuilder& s) {
        fullSetup(s);
        fullCooling(s);
    }));
    const auto lin = std::dynamic_pointer_cast<sdf::model::LINSection>(model->getSectionByIndex(0));
    ASSERT_TRUE(lin);
    const auto responses = lin->getCoolingResponses();
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0]->getService(), 0x22u);
    EXPECT_EQ(responses[0]->getIndex(), 2u);
    EXPECT_TRUE(responses[0]->getValues().empty());
    const auto nodes = lin->getCoolingNodes();
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0]->getAddress(), 5u);
    EXPECT_EQ(nodes[0]->getName(), "Fan");
    const auto setup = lin->getChild<sdf::model::SourceSetup>(0);
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->getDevice(), 3u);
    EXPECT_EQ(setup->getCanSpeed(), 250u);
    const auto freq = setup->getChild<sdf::model::SourceSetupFreq>(0);
    ASSERT_TRUE(freq);
    // These are base 10 plus 5 and plus 2; the CAN values further down are base 20 plus 1 and plus
    // 8.
    EXPECT_EQ(freq->getSignalNr(), 15u);
    EXPECT_EQ(freq->getScale(), 12u);
    const auto can = setup->getChild<sdf::model::SourceSetupCAN>(0);
    ASSERT_TRUE(can);
    EXPECT_EQ(can->getMsgId(), 21u);
    EXPECT_EQ(can->getSignalNr(), 28u);
}

// Uses one stream twice. The recorder shows that the reader makes the four setup callbacks on a
// CAN section as well, and the model shows that no item is kept, so the block is dropped on the
// model's side and not while reading.
TEST(CoolingCreation, CANSectionReadsTheSourceSetupAndKeepsNothing)
{
    kxtest::RecordingSDFHandler h;
    const auto stream = file(fullSetup, true);
    const auto run = kxtest::readSdf(stream.bytes(), h);
    EXPECT_TRUE(run.result) << kxtest::firstError(run.errors);
    EXPECT_EQ(blockLines(h).size(), 4u);
    const auto model = kxtest::loadClean(stream);
    const auto section = model->getSectionByIndex(0);
    // Stops on a null section, which the next line would otherwise dereference.
    ASSERT_TRUE(section);
    EXPECT_FALSE(section->getChild<sdf::model::SourceSetup>(0));
}

} // namespace
