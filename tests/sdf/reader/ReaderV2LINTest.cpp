// The format 2 reader's LIN blocks: embedded LDF text, the simplified LIN
// description with its format 2 forms, and the emulation setup.

#include <gtest/gtest.h>

#include "support/RecordingSDFHandler.h"
#include "support/SdfBusSection.h"
#include "support/SdfModelLoad.h"
#include "support/SdfReadRun.h"
#include "support/SdfStreamBuilder.h"

#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/SDFFile.h"

namespace {

using E = kxtest::SdfElement;
using kxtest::SdfBuild;
using kxtest::SdfStreamBuilder;
using Lines = std::vector<std::string>;

// The lists of a simplified LIN description; each left empty writes its
// smallest form (a head with count 0, no sporadic, event or schedule list).
struct Description {
    // Each list is a member with a valid default, so a test replaces only the list it is about and
    // the rest of the description still reads without error.
    SdfBuild signals = [](SdfStreamBuilder& s) { s.message("lsignal", {E::i32(0, "max_signal")}); };
    SdfBuild frames = [](SdfStreamBuilder& s) {
        s.message("lframe", {E::i32(0, "max_frame"), E::i32(0, "max_signalmaps")});
    };
    // An empty lambda and not an empty SdfBuild, because file() calls this member without testing
    // it first.
    SdfBuild lists = [](SdfStreamBuilder&) {};
    SdfBuild encodings = [](SdfStreamBuilder& s) { s.message("lenctype", {E::i32(0, "max_type")}); };
};

// Writes a whole file around the lists of d. The order is the one the reader expects: header,
// nodes, signals, frames, the optional lists, encodings. The optional part after goes behind the
// end of the description and is the only one tested before its call.
SdfStreamBuilder file(const Description& d, const SdfBuild& after = {})
{
    SdfStreamBuilder s;
    s.message("SDF", {E::str("2.13", "version")});
    // The 1 given here is the value that the model later returns from getFlags().
    s.message("ldf_simple_begin", {E::i32(1, "flashstore")});
    s.message("lheader", {E::str("2.1", "protocol_version"), E::str("2.1", "language_version"),
                          E::i32(19200, "speed")});
    // The count of 2 is met by the master and the slave message that follow. Frames in the tests
    // name the slave, node 1, as their node.
    s.message("lnode", {E::i32(2, "max_node")});
    s.message("lnode", {E::fieldName("master"), E::i32(0, "node_nr"), E::str("M", "name"), E::i32(5, "time_base"),
                        E::i32(1, "jitter")});
    s.message("lnode", {E::fieldName("slave"), E::i32(1, "node_nr"), E::str("S", "name")});
    d.signals(s);
    d.frames(s);
    d.lists(s);
    d.encodings(s);
    s.bare("ldf_simple_end");
    if (after)
        after(s);
    return s;
}

// Reads s with a fresh handler and returns just the recorded lines that begin with one of the
// prefixes. run is overwritten on each call, so a check of it after several reads speaks for the
// last one only.
Lines read(const SdfStreamBuilder& s, kxtest::SdfReadRun& run, std::initializer_list<const char*> prefixes)
{
    kxtest::RecordingSDFHandler h;
    run = kxtest::readSdf(s.bytes(), h);
    return kxtest::linesStartingWith(h.lines, prefixes);
}

// Puts each string into a "line" message of its own inside an embedded LDF block. No strings gives
// a block with just its begin and end.
SdfStreamBuilder text(const std::vector<std::string>& lines)
{
    SdfStreamBuilder s;
    s.message("SDF", {E::str("2.13", "version")}).bare("ldf_original_begin");
    for (const auto& line : lines)
        s.message("line", {E::str(line)});
    s.bare("ldf_original_end");
    return s;
}

TEST(ReaderV2LIN, TextLinesEndingInABackslashGoOnInTheNext)
{
    kxtest::SdfReadRun run;
    // The trailing backslash is dropped and "def" is appended to "abc", while "ghi" starts a new
    // line.
    EXPECT_EQ(read(text({"abc\\", "def", "ghi"}), run, {"line"}), (Lines{"line([\"abcdef\", \"ghi\"])"}));
    // A line that is nothing but a backslash is kept as it is and does not pull in the "x" behind
    // it. Continuations may also be chained: "a\", "b\" and "c" become the one line "abc".
    EXPECT_EQ(read(text({"\\", "x", "a\\", "b\\", "c"}), run, {"line"}), (Lines{"line([\"\\\", \"x\", \"abc\"])"}));
    // An empty block still hands on its text, as one call with an empty list.
    EXPECT_EQ(read(text({}), run, {"line"}), (Lines{"line([])"}));
    EXPECT_TRUE(run.result && !run.error);
}

TEST(ReaderV2LIN, FileFlagsOnlyWithADescription)
{
    kxtest::SdfReadRun run;
    EXPECT_EQ(read(text({}), run, {"setFileFlags", "ldfSimple", "lnode", "lsignal", "lframe", "lenctype"}), Lines{});
    const auto bare = kxtest::loadClean(text({}));
    // Index 1 is the LIN section, behind the made-up DEVICE section. The count is asserted first
    // because the next line uses the section without a test.
    ASSERT_TRUE(bare && bare->getSectionCount() == 2);
    EXPECT_FALSE(bare->getSectionByIndex(1)->getSimplified());
    const auto model = kxtest::loadClean(file(Description{}));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->getFlags(), 1u);
    // Here the begin message has no "flashstore", which gives flags of 0. The stream stops inside
    // the block and the call is recorded all the same, so the flags do not wait for the rest of
    // the description.
    SdfStreamBuilder s;
    s.message("SDF", {E::str("2.13", "version")}).bare("ldf_simple_begin").message("lheader");
    EXPECT_EQ(read(s, run, {"setFileFlags"}), (Lines{"setFileFlags(0)"}));
}

TEST(ReaderV2LIN, SignalFlagsAreComputedAndByteValuesJoinedLowestFirst)
{
    Description d;
    d.signals = [](SdfStreamBuilder& s) {
        // With 5 signals and a "virtual" of 2, the last two, numbers 3 and 4, get 352 added to
        // their flags.
        s.message("lsignal", {E::i32(5, "max_signal"), E::i32(2, "virtual")});
        for (int i = 0; i < 5; ++i) {
            std::vector<E> e{E::i32(i, "signal_nr"), E::str("S" + std::to_string(i), "name"), E::i32(16, "size")};
            // Odd signals carry their initial value as bytes, even ones as a number. The bytes
            // 0x34, 0x12 are joined with the lowest first to 0x1234, which is 4660; the even
            // signals give 0, -2 and -4.
            e.push_back(i % 2 ? E::bin({0x34, 0x12}, "initval") : E::i32(-i, "initval"));
            // Only the first signal names an encoding. The others must come out with -1 and not
            // with the 3 of the signal before them.
            if (i == 0)
                e.push_back(E::i32(3, "coding_nr"));
            s.message("lsignal", e);
        }
    };
    kxtest::SdfReadRun run;
    // The fourth argument is the computed flags. A byte value adds 12, so signal 1 has 12, signal
    // 4 has 352 and signal 3 has both, 364. Signals 0 and 2 have neither and stay at 0.
    EXPECT_EQ(read(file(d), run, {"lsignal("}),
              (Lines{"lsignal(0, \"S0\", 16, 0, 0, 3)", "lsignal(1, \"S1\", 16, 12, 4660, -1)",
                     "lsignal(2, \"S2\", 16, 0, -2, -1)", "lsignal(3, \"S3\", 16, 364, 4660, -1)",
                     "lsignal(4, \"S4\", 16, 352, -4, -1)"}));
    EXPECT_TRUE(run.result && !run.error) << kxtest::firstError(run.errors);
}

// A byte value longer than the 8-byte initial value fails the signal; no
// signal of it is handed on.
TEST(ReaderV2LIN, InitialValueOfMoreThanEightBytesFails)
{
    Description d;
    d.signals = [](SdfStreamBuilder& s) {
        s.message("lsignal", {E::i32(1, "max_signal")});
        // The size of 72 bits agrees with the nine bytes, so it is the length of the value alone
        // that is refused.
        s.message("lsignal", {E::i32(0, "signal_nr"), E::str("Long", "name"), E::i32(72, "size"),
                              E::bin(std::vector<uint8_t>(9, 0xFF), "initval")});
    };
    kxtest::SdfReadRun run;
    EXPECT_EQ(read(file(d), run, {"lsignal("}), Lines{});
    EXPECT_TRUE(run.error);
    // Both messages are compared in full: the signal's own report with its name and byte count,
    // then the text of the block.
    EXPECT_EQ(run.errors, (Lines{"sdf.deserialize: Signal \"Long\": \"initval\" holds 9 bytes, more than the 8 of an "
                                 "initial value.",
                                 "sdf.deserialize: Could not load Bus discription."}));
}

TEST(ReaderV2LIN, FramesJoinTheirMessagesAndMayAddNoMapInOne)
{
    Description d;
    d.frames = [](SdfStreamBuilder& s) {
        // The head announces two frames, but four messages follow, since the first frame is spread
        // over three of them.
        s.message("lframe", {E::i32(2, "max_frame"), E::i32(3, "max_signalmaps")});
        // Makes the elements that start every frame message. Signal maps are appended by the
        // caller as pairs of "signal_nr" and "offset".
        auto head = [&](const std::string& name, int32_t maxSignal) {
            return std::vector<E>{E::i32(0, "frame_nr"),  E::str(name, "name"),         E::i32(0x10, "frame_id"),
                                  E::i32(1, "node_nr"),   E::i32(2, "size"),            E::i32(maxSignal, "max_signal"),
                                  E::i32(2, "linversion")};
        };
        // The frame is complete when its three maps are there: two come from this message, none
        // from the second and one from the third. The message without a map must neither end the
        // frame nor fail it.
        auto first = head("A", 3);
        for (int m = 0; m < 2; ++m) {
            first.push_back(E::i32(m, "signal_nr"));
            first.push_back(E::i32(8 * m, "offset"));
        }
        s.message("lframe", first);
        s.message("lframe", head("A2", 3));
        auto last = head("A3", 3);
        last.push_back(E::i32(2, "signal_nr"));
        last.push_back(E::i32(16, "offset"));
        s.message("lframe", last);
        // A frame with no signals is complete after its one message. It repeats frame number 0 and
        // is still a frame of its own, because the one before already has its three maps.
        s.message("lframe", head("Empty", 0));
    };
    kxtest::SdfReadRun run;
    // The joined frame carries the name "A3", so the head elements of the last message win over
    // those of the earlier ones. The maps keep the order in which they were read.
    EXPECT_EQ(read(file(d), run, {"lframe("}),
              (Lines{"lframe(0, \"A3\", 16, 1, 2, 0, 2, [(0, 0), (1, 8), (2, 16)])",
                     "lframe(0, \"Empty\", 16, 1, 2, 0, 2, [])"}));
    EXPECT_TRUE(run.result && !run.error) << kxtest::firstError(run.errors);
}

// Frame lists, schedules and encodings in their format 2 forms.
TEST(ReaderV2LIN, ListsInTheirFormat2Forms)
{
    Description d;
    d.lists = [](SdfStreamBuilder& s) {
        s.message("lsporadic", {E::i32(1, "max_sporadic"), E::i32(2, "max_framemaps")});
        // The frame numbers 4 and 5 are unnamed elements behind the name.
        s.message("lsporadic", {E::i32(0, "sporadic_nr"), E::str("Sp", "name"), E::i32(4), E::i32(5)});
        s.message("lschedule", {E::i32(1, "max_schedule"), E::i32(3, "max_schedentries")});
        // The schedule announces three entries and this message holds two. They differ in the name
        // of their first element: "frame_nr" gives an entry of kind 0, "nr" one of kind 2.
        s.message("lschedule", {E::i32(0, "schedule_nr"), E::str("T", "name"), E::i32(3, "max_frame"),
                                E::i32(5, "frame_nr"), E::i32(10, "delay"), E::i32(0, "nr"), E::i32(20, "delay")});
        // The third entry comes in a further message that repeats number and name of the schedule.
        // The field name "assignNAD" and four values give an entry of kind 3, with -1 as its frame
        // and the values as its data.
        s.message("lschedule", {E::i32(0, "schedule_nr"), E::str("T", "name"), E::i32(3, "max_frame"),
                                E::fieldName("assignNAD"), E::i32(1), E::i32(2), E::i32(3), E::i32(4),
                                E::i32(30, "delay")});
    };
    d.encodings = [](SdfStreamBuilder& s) {
        s.message("lenctype", {E::i32(1, "max_type")});
        // A "max_enc" of 3 is used up by a single logical encoding, made of three elements: the
        // field name, the value 1 and the text. Only one lencoding call follows from it.
        s.message("lenctype", {E::i32(0, "coding_nr"), E::str("K", "name"), E::i32(3, "max_enc"),
                               E::fieldName("logical"), E::i32(1), E::str("on")});
    };
    kxtest::SdfReadRun run;
    EXPECT_EQ(read(file(d), run, {"lsporadic(", "lschedule", "lencoding"}),
              (Lines{"lsporadic(0, \"Sp\", [4, 5])", "lschedulesBegin(1, 3)", "lschedule(0, \"T\", 3, 0)",
                     "lscheduleEntry(0, 5, [], 10)", "lscheduleEntry(2, 0, [], 20)",
                     "lscheduleEntry(3, -1, [1, 2, 3, 4], 30)", "lscheduleEnd()", "lschedulesEnd()",
                     "lencoding(0, \"on\", [1])"}));
    EXPECT_TRUE(run.result && !run.error) << kxtest::firstError(run.errors);

    // Without the schedule head the list still ends, and the encoding head
    // is required next.
    Description none;
    // The end call comes without a begin call, so a handler must not rely on the two being paired.
    EXPECT_EQ(read(file(none), run, {"lschedule", "lenctypesBegin"}), (Lines{"lschedulesEnd()", "lenctypesBegin(0)"}));
    EXPECT_TRUE(run.result && !run.error);
}

TEST(ReaderV2LIN, ListEndsThatFailWithDPEnd)
{
    Description sporadic;
    sporadic.lists = [](SdfStreamBuilder& s) {
        // Three places are announced and three values follow, so the count alone would fit. It is
        // the -1 that ends the list early, and the 7 behind it then stands where the message
        // should end.
        s.message("lsporadic", {E::i32(1, "max_sporadic"), E::i32(3, "max_framemaps")});
        s.message("lsporadic", {E::i32(0, "sporadic_nr"), E::str("Sp", "name"), E::i32(4), E::i32(-1), E::i32(7)});
    };
    Description encodings;
    encodings.encodings = [](SdfStreamBuilder& s) {
        s.message("lenctype", {E::i32(1, "max_type")});
        // The one announced place is taken by "bcd", which leaves "ascii" where the end is
        // required.
        s.message("lenctype", {E::i32(0, "coding_nr"), E::str("K", "name"), E::i32(1, "max_enc"), E::fieldName("bcd"),
                               E::fieldName("ascii")});
    };
    for (const Description* d : {&sporadic, &encodings}) {
        kxtest::SdfReadRun run;
        // No prefixes are given and the result is dropped, since only the errors in run matter
        // here.
        read(file(*d), run, {});
        EXPECT_TRUE(run.error);
        ASSERT_EQ(run.errors.size(), 2u);
        EXPECT_EQ(run.errors[0].rfind("sdf.deserialize: required DP_END missing in dpmsg", 0), 0u) << run.errors[0];
    }
}

// Wraps body in an emulation setup block and adds no list head, so a body that writes nothing
// leaves the block without the "sigfunc" head it needs.
SdfStreamBuilder emulation(const SdfBuild& body)
{
    SdfStreamBuilder s;
    s.message("SDF", {E::str("2.13", "version")}).bare("emulation_setup_begin");
    body(s);
    s.bare("emulation_setup_end");
    return s;
}

// Writes a definition without "inc" and "flags", which then appear as 0. The fixed values 1 to 4
// make it easy to find the definition's part in a function's parameters.
void definition(SdfStreamBuilder& s, int32_t nr, const std::string& name)
{
    s.message("sigfunc", {E::i32(nr, "sigfunc_nr"), E::str(name, "name"), E::i32(1, "functype"), E::i32(2, "funcmode"),
                          E::i32(3, "startval"), E::i32(4, "endval")});
}

TEST(ReaderV2LIN, EachTriggerMakesAFunctionOfTheDefinitionAtItsPlace)
{
    const auto s = emulation([](SdfStreamBuilder& b) {
        b.message("emulate_node", {E::i32(1, "node_nr")});
        // The counts fix how the messages behind are read, since definitions and triggers share
        // the name "sigfunc": first two definitions, then two frame triggers, then one time
        // trigger.
        b.message("sigfunc", {E::i32(2, "func_max"), E::i32(2, "framefunc_max"), E::i32(1, "timefunc_max")});
        definition(b, 7, "First");
        // The definitions carry the numbers 7 and 9, yet the triggers below name 0 and 1. A
        // trigger's "sigfunc_nr" is thus the place in the list of definitions, counted from 0.
        b.message("sigfunc", {E::i32(9, "sigfunc_nr"), E::str("Second", "name"), E::i32(1, "functype"),
                              E::i32(2, "funcmode"), E::i32(3, "startval"), E::i32(4, "endval"), E::i32(5, "inc"),
                              E::i32(6, "flags")});
        // Descending numbers show that functions are made in the order of the triggers and not of
        // the definitions. The signal is nr + 2, so place 1 gives signal 3 and place 0 gives
        // signal 2.
        for (int32_t nr : {1, 0})
            b.message("sigfunc", {E::fieldName("frame"), E::i32(nr, "sigfunc_nr"), E::i32(nr + 2, "signal_nr"),
                                  E::i32(4, "frame_nr")});
        // Names the second definition again: one definition may serve several triggers, and each
        // makes its own function.
        b.message("sigfunc", {E::fieldName("time"), E::i32(1, "sigfunc_nr"), E::i32(5, "signal_nr"),
                              E::i32(100, "timebase")});
    });
    kxtest::SdfReadRun run;
    // The parameters are the trigger's part followed by the definition's. For the first function
    // that is 0, 3, 4 for a frame trigger on signal 3 and frame 4, then 1 to 6; a time trigger
    // starts with 1, its signal and its time base.
    EXPECT_EQ(read(s, run, {"emulat", "sigfunc"}),
              (Lines{"emulationSetupBegin(0)", "emulateNode(1)", "sigfuncsBegin(2, 2, 1)",
                     "sigfunc(1, \"Second\", [0, 3, 4, 1, 2, 3, 4, 5, 6], 1, null)",
                     "sigfunc(0, \"First\", [0, 2, 4, 1, 2, 3, 4, 0, 0], 1, null)",
                     "sigfunc(1, \"Second\", [1, 5, 100, 1, 2, 3, 4, 5, 6], 2, null)", "sigfuncsEnd()",
                     "emulationSetupEnd()"}));
    EXPECT_TRUE(run.result && !run.error) << kxtest::firstError(run.errors);
}

TEST(ReaderV2LIN, EmulationSetupFailures)
{
    struct Case {
        SdfBuild body;
        // The beginning of the first error; the second is the same for all cases.
        std::string report;
    };
    const std::vector<Case> cases = {
        // Without node messages the list head is still required.
        {[](SdfStreamBuilder&) {}, "sdf.deserialize: required sigfunc dpmsg not found"},
        // A trigger naming no definition.
        {[](SdfStreamBuilder& b) {
             // With one definition the only valid place is 0, so the trigger's 1 is just past the
             // end.
             b.message("sigfunc", {E::i32(1, "func_max"), E::i32(1, "framefunc_max"), E::i32(0, "timefunc_max")});
             definition(b, 0, "Only");
             b.message("sigfunc", {E::fieldName("frame"), E::i32(1, "sigfunc_nr"), E::i32(0, "signal_nr"),
                                   E::i32(0, "frame_nr")});
         },
         "sdf.deserialize: Frame trigger names signal function 1, but 1 classic signal functions were defined."},
        {[](SdfStreamBuilder& b) {
             b.message("sigfunc", {E::i32(0, "func_max"), E::i32(0, "framefunc_max"), E::i32(1, "timefunc_max")});
             // The field name "time" is left out in front of the trigger. The announced time
             // trigger makes it required, so the message is not taken for a definition.
             b.message("sigfunc", {E::i32(0, "sigfunc_nr"), E::i32(0, "signal_nr"), E::i32(0, "timebase")});
         },
         "sdf.deserialize: required DP_NAME \"time\""},
    };
    for (const Case& c : cases) {
        kxtest::SdfReadRun run;
        // The bracket in the prefix matters: without it the line of sigfuncsBegin would match as
        // well, and that call may have been made before the failure.
        EXPECT_EQ(read(emulation(c.body), run, {"sigfunc("}), Lines{});
        EXPECT_TRUE(run.error);
        ASSERT_EQ(run.errors.size(), 2u);
        EXPECT_EQ(run.errors[0].rfind(c.report, 0), 0u) << run.errors[0];
        EXPECT_EQ(run.errors[1], "sdf.deserialize: Could not load Emulation.");
    }
}

} // namespace
