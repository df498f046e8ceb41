/*
 * Checks the emulation setup block, which lists emulated and monitored nodes, defines signal
 * functions and ties them to signals through frame or time triggers. Small writers for single
 * sigfunc messages are combined in a lambda, block() adds the block's begin and end, and file()
 * places the result in a LIN section whose nodes, signals and frame are known. Reader tests
 * compare callbacks and logged errors, and creation tests follow the links, functions and comments
 * in the loaded model. Order matters inside the block: emulated nodes, monitored nodes, the head
 * with its counts, the definitions, then the triggers.
 */
#include <gtest/gtest.h>

#include "support/BusBlockStream.h"
#include "support/DiagnosticsCapture.h"
#include "support/RecordingSDFHandler.h"
#include "support/SdfBusSection.h"
#include "support/SdfModelLoad.h"
#include "support/SdfReadRun.h"
#include "support/SdfSetupBlocks.h"

#include "sdf/creator/SDFModelCreator.h"
#include "sdf/model/AbstractFrame.h"
#include "sdf/model/AbstractNode.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/EmulationSetup.h"
#include "sdf/model/ModelReferences.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SDFFile.h"
#include "sdf/model/Sigfunc.h"
#include "sdf/reader/SDFDeserializer.h"

namespace {

using E = kxtest::SdfElement;
using kxtest::SdfStreamBuilder;
using Lines = std::vector<std::string>;
namespace bus = kxtest::bus;

// A LIN section with the nodes "Master" and "Door", the signals "Speed" and
// "Temp", the frame "Status", and the blocks written by body after it.
SdfStreamBuilder file(const kxtest::SdfBuild& body)
{
    SdfStreamBuilder s;
    s.header("3.21", 1);
    s.sectionBegin(0, "LIN0", "", 0);
    // The numbers used by the tests count from zero in this description: node 0 is "Master" and
    // node 1 is "Door".
    kxtest::smallLinDescription(s, "LIN0");
    body(s);
    s.sectionEnd().fileEnd();
    return s;
}

// The counts steer how the rest of the block is read: how many definitions follow, and how many
// frame and time triggers are due after them. A supported table stands for one of those triggers
// itself, so fewer trigger messages than announced can be right.
void head(SdfStreamBuilder& s, int32_t definitions, int32_t frames, int32_t times)
{
    s.message("sigfunc", {E::i32(definitions, "func_max"), E::i32(frames, "framefunc_max"),
                          E::i32(times, "timefunc_max")});
}

// A classic definition of a frame counter (type 0) without "inc" and "flags".
void classic(SdfStreamBuilder& s, int32_t number, const std::string& name, int32_t type, int32_t start,
             std::vector<int32_t> extra = {})
{
    // The extra values are preceded by their count, without names: {10, 11} is written as 2, 10,
    // 11. When extra is empty the count is left out as well, and the message ends after endval.
    std::vector<E> e{E::i32(number, "sigfunc_nr"), E::str(name, "name"), E::i32(type, "functype"),
                     E::i32(0, "funcmode"),        E::i32(start, "startval"), E::i32(15, "endval")};
    if (!extra.empty()) {
        e.push_back(E::i32(static_cast<int32_t>(extra.size())));
        for (int32_t v : extra)
            e.push_back(E::i32(v));
    }
    s.message("sigfunc", e);
}

// Definitions and triggers share the message name sigfunc; the leading field name, which has no
// value, marks this one as a frame trigger. A number that names no classic definition fails the
// read.
void frameTrigger(SdfStreamBuilder& s, int32_t number, int32_t signal, int32_t frame)
{
    s.message("sigfunc", {E::fieldName("frame"), E::i32(number, "sigfunc_nr"), E::i32(signal, "signal_nr"),
                          E::i32(frame, "frame_nr")});
}

// Has the shape of frameTrigger() with another tag and a time base in place of the frame number.
// The reader insists on the tag its counts call for, as the case TagMissing shows.
void timeTrigger(SdfStreamBuilder& s, int32_t number, int32_t signal, int32_t base)
{
    s.message("sigfunc", {E::fieldName("time"), E::i32(number, "sigfunc_nr"), E::i32(signal, "signal_nr"),
                          E::i32(base, "timebase")});
}

// Functype 4 replaces the classic fields by a count and 64-bit values. The first value is the
// table's version and the second its function type, which is how the cases VersionTwo and
// UnknownType provoke their errors.
void table(SdfStreamBuilder& s, int32_t number, const std::string& name, std::vector<int64_t> values)
{
    std::vector<E> e{E::i32(number, "sigfunc_nr"), E::str(name, "name"), E::i32(4, "functype"),
                     E::i32(static_cast<int32_t>(values.size()))};
    for (int64_t v : values)
        e.push_back(E::i64(v));
    s.message("sigfunc", e);
}

// The emulation block around body (nodes, head, definitions, triggers).
kxtest::SdfBuild block(const kxtest::SdfBuild& body)
{
    // Captures body by copy, since the returned function runs later, when file() calls it, and a
    // reference to the parameter would be dangling by then.
    return [body](SdfStreamBuilder& s) {
        s.message("emulation_setup_begin", {E::i32(5, "flags")});
        body(s);
        s.bare("emulation_setup_end");
    };
}

// The tables prefix is included so that AbsentBlockLeavesTheMessageToTheNextStep can see the
// message after the missing block arrive.
Lines emulationLines(const kxtest::RecordingSDFHandler& h)
{
    return kxtest::linesStartingWith(h.lines, {"emula", "monitor", "sigfunc", "tablesBegin"});
}

// The reader must look at a message to learn that no emulation block is there. The tab_begin in
// its place must not be used up by that look: it still leads to the tables callback, and no
// emulation callback is made.
TEST(ReaderV3Emulation, AbsentBlockLeavesTheMessageToTheNextStep)
{
    kxtest::RecordingSDFHandler h;
    const auto run = kxtest::readSdf(file([](SdfStreamBuilder& s) {
                                         s.message("tab_begin", {E::i16(0)}).bare("tab_end");
                                     }).bytes(),
                                     h);
    EXPECT_TRUE(run.result);
    EXPECT_EQ(emulationLines(h), (Lines{"tablesBegin(0)"}));
}

// A classic definition makes no callback by itself; it is kept until a trigger names it. "A" is
// never named and so does not appear, "B" appears through its frame trigger, and the table "T"
// needs no trigger message. The unsupported "U" makes no callback but uses up one of the four
// announced definitions.
TEST(ReaderV3Emulation, DefinitionsWaitForTheirTriggers)
{
    kxtest::RecordingSDFHandler h;
    const auto run = kxtest::readSdf(file(block([](SdfStreamBuilder& s) {
                                         s.message("emulate_node", {E::i32(1, "node_nr")});
                                         s.message("monitor_node", {E::i32(0, "node_nr")});
                                         head(s, 4, 1, 1);
                                         classic(s, 0, "A", 0, 1);
                                         // Version 0 is handed on as 1, so the values 0, 0, 7
                                         // arrive as [1, 0, 7].
                                         table(s, 9, "T", {0, 0, 7});
                                         // The message ends right after the functype, which lets
                                         // the reader log it and go on. With a further element the
                                         // read fails, as in the case UnsupportedFormGoesOn.
                                         s.message("sigfunc", {E::i32(3, "sigfunc_nr"), E::str("U", "name"),
                                                               E::i32(7, "functype")});
                                         classic(s, 1, "B", 3, 2, {10, 11});
                                         frameTrigger(s, 1, 1, 0);
                                     }))
                                         .bytes(),
                                     h);
    // The list of "B" joins trigger and definition: after a leading 0 come signal 1, frame 0, type
    // 3, mode 0, start 2 and end 15, then -1 and 0 for the absent "inc" and "flags", and last the
    // extra values 10 and 11.
    EXPECT_TRUE(run.result) << kxtest::firstError(run.errors);
    // The time-triggered table (type 0) takes the place of the one time trigger.
    EXPECT_EQ(emulationLines(h),
              (Lines{"emulationSetupBegin(5)", "emulateNode(1)", "monitorNode(0)", "sigfuncsBegin(4, 1, 1)",
                     "sigfunc(9, \"T\", [1, 0, 7], 0, null)", "sigfunc(1, \"B\", [0, 1, 0, 3, 0, 2, 15, -1, 0, 10, 11], 1, null)",
                     "sigfuncsEnd()", "emulationSetupEnd()"}));
    EXPECT_EQ(run.errors, (std::vector<std::string>{"sdf.deserialize: Not Supported functype value!"}));
}

// A table the reader cannot interpret but still hands on. The text in logged is compared in full
// after the common prefix, and callback is the complete line that must be recorded.
struct LogCase {
    const char* name;
    std::vector<int64_t> values;
    const char* logged;
    const char* callback;
};

class ReaderV3EmulationTables : public testing::TestWithParam<LogCase> {};

// Logging an error and failing are separate things: the error list has one entry while the result
// stays true and the error flag false.
TEST_P(ReaderV3EmulationTables, UnsupportedTablesAreLoggedAndPassed)
{
    kxtest::RecordingSDFHandler h;
    const auto run = kxtest::readSdf(file(block([](SdfStreamBuilder& s) {
                                         head(s, 1, 0, 0);
                                         table(s, 0, "T", GetParam().values);
                                     }))
                                         .bytes(),
                                     h);
    EXPECT_TRUE(run.result);
    EXPECT_FALSE(run.error);
    EXPECT_EQ(run.errors, (std::vector<std::string>{std::string("sdf.deserialize: ") + GetParam().logged}));
    // The bracket in the search text keeps sigfuncsBegin from matching. On an empty list at()
    // throws, which fails the test cleanly instead of reading out of range.
    EXPECT_EQ(h.from("sigfunc(").at(0), GetParam().callback);
}

// Version 0 is accepted, so {0, 99} gets as far as the check of the type, and its version again
// arrives as 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderV3EmulationTables,
    testing::Values(LogCase{"CountOne", {}, "Not Supported Parameter Table Version.", "sigfunc(0, \"T\", [], 0, null)"},
                    LogCase{"VersionTwo", {2, 1}, "Not Supported Parameter Table Version.",
                            "sigfunc(0, \"T\", [2, 1], 0, null)"},
                    LogCase{"UnknownType", {0, 99}, "No Supported Function Type.",
                            "sigfunc(0, \"T\", [1, 99], 0, null)"}),
    kxtest::caseName<LogCase>);

// The body holds just the inside of the block, because the test wraps it with block(). The text
// needs to be only a part of the first error.
struct FailCase {
    const char* name;
    kxtest::SdfBuild body;
    const char* text;
};

void PrintTo(const FailCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReaderV3EmulationFail : public testing::TestWithParam<FailCase> {};

// The missing end callback proves that reading stopped inside the block, in contrast to the logged
// tables above, which are read to the end.
TEST_P(ReaderV3EmulationFail, ReportsTheFault)
{
    kxtest::RecordingSDFHandler h;
    const auto run = kxtest::readSdf(file(block(GetParam().body)).bytes(), h);
    EXPECT_FALSE(run.result);
    EXPECT_TRUE(run.error);
    ASSERT_FALSE(run.errors.empty());
    EXPECT_NE(run.errors[0].find(GetParam().text), std::string::npos) << run.errors[0];
    EXPECT_TRUE(h.from("emulationSetupEnd").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderV3EmulationFail,
    testing::Values(
        FailCase{"EmulateAfterMonitor",
                 [](SdfStreamBuilder& s) {
                     // After a monitored node the reader accepts no emulated one, so it takes the
                     // node list as finished and asks for the head instead.
                     s.message("monitor_node", {E::i32(0, "node_nr")});
                     s.message("emulate_node", {E::i32(1, "node_nr")});
                     head(s, 0, 0, 0);
                 },
                 "required sigfunc"},
        FailCase{"TriggerNamesDefinition5Of2",
                 [](SdfStreamBuilder& s) {
                     // Both announced definitions are present, so the valid numbers are 0 and 1,
                     // and 5 lies above the range.
                     head(s, 2, 1, 0);
                     classic(s, 0, "A", 0, 1);
                     classic(s, 1, "B", 0, 1);
                     frameTrigger(s, 5, 0, 0);
                 },
                 "Frame trigger names signal function 5, but 2 classic signal functions were defined."},
        FailCase{"NegativeTimeTrigger",
                 [](SdfStreamBuilder& s) {
                     // Covers the lower bound: -1 must be refused before it is used to find a
                     // definition.
                     head(s, 1, 0, 1);
                     classic(s, 0, "A", 0, 1);
                     timeTrigger(s, -1, 0, 0);
                 },
                 "Time trigger names signal function -1, but 1 classic signal functions were defined."},
        FailCase{"TagMissing",
                 [](SdfStreamBuilder& s) {
                     // No frame trigger and one time trigger are announced, so a well-formed frame
                     // trigger still has the wrong tag.
                     head(s, 1, 0, 1);
                     classic(s, 0, "A", 0, 1);
                     frameTrigger(s, 0, 0, 0);
                 },
                 "DP_NAME \"time\""},
        FailCase{"UnsupportedFormGoesOn",
                 [](SdfStreamBuilder& s) {
                     head(s, 1, 0, 0);
                     s.message("sigfunc",
                               {E::i32(0, "sigfunc_nr"), E::str("U", "name"), E::i32(5, "functype"), E::i32(1)});
                 },
                 "DP_END"},
        FailCase{"ExtraParameterMissing",
                 [](SdfStreamBuilder& s) {
                     // The count promises two extra values and one follows, so the second integer
                     // is missing.
                     head(s, 1, 0, 0);
                     s.message("sigfunc", {E::i32(0, "sigfunc_nr"), E::str("A", "name"), E::i32(0, "functype"),
                                           E::i32(0, "funcmode"), E::i32(0, "startval"), E::i32(1, "endval"),
                                           E::i32(2), E::i32(1)});
                 },
                 "DP_INT"}),
    kxtest::caseName<FailCase>);


// Returns the comment texts in the order of the item's children, or an empty list when there are
// none. The static cast relies on the type passed to getChildrenCopy().
Lines commentsOf(const std::shared_ptr<utils::BaseItem>& item)
{
    Lines out;
    for (const auto& c : item->getChildrenCopy(typeid(::SDFComment)))
        out.push_back(std::static_pointer_cast<::SDFComment>(c)->getText());
    return out;
}

TEST(EmulationCreation, NodesFunctionsAndTheirComments)
{
    const auto model = kxtest::loadClean(file(block([](SdfStreamBuilder& s) {
        s.message("emulate_node", {E::i32(1, "node_nr")});
        s.message("emulate_node", {E::i32(7, "node_nr")}); // no such node
        s.message("monitor_node", {E::i32(0, "node_nr")});
        head(s, 2, 2, 0);
        classic(s, 0, "Unused", 0, 0);
        classic(s, 1, "Count", 0, 3);
        // These two stand before the first trigger, when no function of "Count" exists yet, so
        // they have to be kept until that trigger creates one.
        s.comment(0, "first");
        s.comment(0, "second");
        frameTrigger(s, 1, 1, 0);
        s.comment(0, "on the trigger");
        frameTrigger(s, 1, 0, 0);
    })));
    const auto section = model->getSectionByIndex(0);
    const auto setup = section->getEmulationSetup();
    EXPECT_EQ(setup->getFlags(), 5u);
    const auto emulated = kxtest::linksOf<sdf::model::EmulatedNodeReference>(section);
    // Two emulate messages give one link, because node 7 is skipped without failing the load.
    ASSERT_EQ(emulated.size(), 1u);
    EXPECT_EQ(emulated[0]->getRight()->getName(), "Door");
    EXPECT_EQ(emulated[0]->getLeft(), setup);
    const auto monitored = kxtest::linksOf<sdf::model::MonitoredNodeReference>(section);
    ASSERT_EQ(monitored.size(), 1u);
    const auto master = std::dynamic_pointer_cast<sdf::model::AbstractNode>(monitored[0]->getRight());
    ASSERT_TRUE(master);
    EXPECT_EQ(master->getName(), "Master");
    // Being monitored leaves the emulated field unset; the emulated "Door" has it set.
    EXPECT_FALSE(master->getEmulatedField());
    EXPECT_TRUE(std::dynamic_pointer_cast<sdf::model::AbstractNode>(emulated[0]->getRight())->getEmulatedField());

    // Two triggers of "Count": two functions; "Unused" makes none.
    const auto functions = section->getSigfuncs();
    ASSERT_EQ(functions.size(), 2u);
    EXPECT_EQ(functions[0]->getName(), "Count");
    // The functions follow the order of the triggers: signal 1 was named first, signal 0 second.
    EXPECT_EQ(functions[0]->getSignalNumber(), 1);
    EXPECT_EQ(functions[0]->getFrameNumber(), 0);
    EXPECT_EQ(functions[1]->getSignalNumber(), 0);
    // The comments keep their stream order; only the first function takes them.
    EXPECT_EQ(commentsOf(functions[0]), (Lines{"first", "second", "on the trigger"}));
    EXPECT_EQ(commentsOf(functions[1]), Lines{});
}

// One frame trigger is announced and none is written, because the table takes its place. The
// comment after it goes to the function made from the table.
TEST(EmulationCreation, ParameterTableFunction)
{
    const auto model = kxtest::loadClean(file(block([](SdfStreamBuilder& s) {
        head(s, 1, 1, 0);
        // Version 1 and type 2 come first, followed by two parameters. The same type 2 is used
        // below to look up the expected parameter count.
        table(s, 0, "Sum", {1, 2, 1, 1});
        s.comment(0, "table");
    })));
    const auto functions = model->getSectionByIndex(0)->getSigfuncs();
    ASSERT_EQ(functions.size(), 1u);
    EXPECT_EQ(functions[0]->getName(), "Sum");
    // Fitted to the checksum's parameter count.
    EXPECT_EQ(functions[0]->getParameterCount(), sdf::model::Sigfunc::getTypeDescription(2)->defaults.size());
    EXPECT_EQ(commentsOf(functions[0]), Lines{"table"});
}

} // namespace
