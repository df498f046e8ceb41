// The format 2 reader's macros (commands of their own kinds, device
// commands nested in "lin") and events (selections made from their macro
// lists, selection numbers settled per block).

#include <gtest/gtest.h>

#include "support/RecordingSDFHandler.h"
#include "support/SdfBusSection.h"
#include "support/SdfModelLoad.h"
#include "support/SdfReadRun.h"
#include "support/SdfStreamBuilder.h"

#include "simdevice/SimMessage.h"

namespace {

using E = kxtest::SdfElement;
using kxtest::SdfBuild;
using kxtest::SdfStreamBuilder;
using Lines = std::vector<std::string>;

// One macro "M" of places command places written by body.
SdfStreamBuilder macro(int32_t places, const SdfBuild& body)
{
    SdfStreamBuilder s;
    s.message("SDF", {E::str("2.13", "version")});
    s.message("macros_begin", {E::i32(1, "max_macros")});
    // The number of places is written as given and not counted from body, so a test can announce
    // more commands than it writes.
    s.message("macro_begin", {E::i32(0, "macro_nr"), E::str("M", "name"), E::i32(places, "max_command")});
    body(s);
    s.bare("macro_end").bare("macros_end");
    return s;
}

// The nested command is a complete message of its own, with name and elements, carried as the
// bytes of a single binary element.
void lin(SdfStreamBuilder& s, const std::string& name, const std::vector<E>& elements)
{
    s.message("lin", {E::bin(kxsim::buildMessage(name, elements))});
}

// The line expected for a command that has only number parameters; all other arguments are at
// their defaults. The parameters are passed as the finished text between the brackets.
std::string command(int position, int code, const std::string& parameters)
{
    return "macroCommand(" + std::to_string(position) + ", " + std::to_string(code) + ", 0, [" + parameters +
           "], [], \"\", -1, 0, 0, 0)";
}

TEST(ReaderV2Macros, EveryCommandFormWithFormat2Defaults)
{
    // There are 17 messages for 17 places. Position in the expected lines is the place of the
    // message, so adding a command here shifts all positions behind it.
    const auto s = macro(17, [](SdfStreamBuilder& b) {
        // The delay is handed on as an unsigned 32-bit number, so -1 appears as 4294967295.
        b.message("delay", {E::i32(-1)});
        b.message("jump", {E::i32(3)});
        // Only two values are written; the third parameter is filled up with -1.
        b.message("event", {E::i32(-2), E::i32(9)});
        lin(b, "setsig", {E::i32(1), E::i32(-5)});
        lin(b, "addsig", {E::i32(2), E::i32(6)});
        lin(b, "schedule", {E::i32(4)});
        // A schedule of -1 is handed on as 0, while the 2 in the next message stays 2.
        lin(b, "start", {E::i32(-1, "schedule")});
        lin(b, "start", {E::i32(2, "schedule")});
        // This command takes no parameter, and the surplus 99 is dropped without a report.
        lin(b, "sleep", {E::i32(99)});
        // Without a value the parameter is 0; the last command of the list shows that a given
        // value, 7, is kept.
        lin(b, "wakeup", {});
        lin(b, "restart", {});
        lin(b, "stop", {});
        lin(b, "writespeed", {E::i32(19200)});
        lin(b, "forcechecksum", {E::i32(1)});
        // The bytes become signed numbers, so 0x3C is 60 and 0xB2 is 178 - 256 = -78. They are
        // filled up with zeros to eight, which puts the 4 at the ninth place.
        lin(b, "sendmasterreq", {E::bin({0x3C, 0xB2}), E::i32(4)});
        b.message("lin", {E::bin({})}); // uses its place, makes nothing
        lin(b, "wakeup", {E::i32(7)});
    });
    kxtest::RecordingSDFHandler h;
    const auto run = kxtest::readSdf(s.bytes(), h);
    EXPECT_TRUE(run.result && !run.error) << kxtest::firstError(run.errors);
    // Position 15 is absent and the last command has 16, because the empty "lin" message uses up
    // its place.
    EXPECT_EQ(kxtest::linesStartingWith(h.lines, {"macroCommand"}),
              (Lines{command(0, 0x102, "4294967295"), command(1, 0x104, "3"), command(2, 0x103, "-2, 9, -1"),
                     command(3, 0x201, "1, -5"), command(4, 0x203, "2, 6"), command(5, 0x401, "4"),
                     command(6, 0x301, "0"), command(7, 0x301, "2"), command(8, 0x302, ""), command(9, 0x303, "0"),
                     command(10, 0x304, ""), command(11, 0x305, ""), command(12, 0x306, "19200"),
                     command(13, 0x403, "1"), command(14, 0x404, "60, -78, 0, 0, 0, 0, 0, 0, 4"),
                     command(16, 0x303, "7")}));
}

// A nested command that cannot be read makes no command and is reported;
// the load goes on.
TEST(ReaderV2Macros, UnreadableNestedCommandsAreReportedAndSkipped)
{
    const auto s = macro(7, [](SdfStreamBuilder& b) {
        // One value is present and the second is missing.
        lin(b, "setsig", {E::i32(1)});
        lin(b, "writespeed", {});
        lin(b, "sendmasterreq", {E::i32(4)});
        // Nine bytes are one more than the eight a request can hold. The report is the same as for
        // the message above, which has no bytes at all.
        lin(b, "sendmasterreq", {E::bin(std::vector<uint8_t>(9, 1)), E::i32(4)});
        lin(b, "schedule", {});
        // These two bytes do not form a message, so its report has nothing between the brackets
        // where the others show the command's name.
        b.message("lin", {E::bin({0x01, 0x02})});
        lin(b, "stop", {});
    });
    kxtest::RecordingSDFHandler h;
    const auto run = kxtest::readSdf(s.bytes(), h);
    EXPECT_TRUE(run.result);
    // Reports were logged, but the error flag stays clear. A test for a clean load therefore has
    // to look at the error list as well as at the flag.
    EXPECT_FALSE(run.error);
    // The one readable command keeps position 6: skipped commands use up their places and the
    // later ones do not move up.
    EXPECT_EQ(kxtest::linesStartingWith(h.lines, {"macroCommand"}), (Lines{command(6, 0x305, "")}));
    const Lines expected = {"required DP_INT missing: -1(setsig",
                            "required DP_INT missing: 1(writespeed",
                            "required DP_BIN, DP_INT, DP_END missing: 0(sendmasterreq",
                            "required DP_BIN, DP_INT, DP_END missing: 0(sendmasterreq",
                            "required command missing: -1(schedule",
                            "required command missing: -1()"};
    ASSERT_EQ(run.errors.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(run.errors[i].rfind("sdf.deserialize: " + expected[i], 0), 0u) << run.errors[i];
}

// A place that holds no command message fails the macro at once: one
// report, not one per remaining place.
TEST(ReaderV2Macros, APlaceWithoutACommandFailsOnce)
{
    // The huge count would make a loop over all places noticeable at once, both by its running
    // time and by the number of reports.
    for (const int32_t places : {2, 1000000000}) {
        // "setsig" is valid only when nested in a "lin" message. Standing directly in the macro,
        // it is no command message in format 2.
        const auto s = macro(places, [](SdfStreamBuilder& b) { b.message("setsig", {E::i32(1), E::i32(2)}); });
        kxtest::RecordingSDFHandler h;
        const auto run = kxtest::readSdf(s.bytes(), h);
        EXPECT_FALSE(run.result);
        EXPECT_TRUE(run.error);
        ASSERT_EQ(run.errors.size(), 2u);
        EXPECT_EQ(run.errors[0].rfind("sdf.deserialize: required expected a valid macro command", 0), 0u);
        EXPECT_EQ(run.errors[1], "sdf.deserialize: Could not load Macros.");
    }
}

// The head always announces 3 events, whatever body writes. One test below writes five and they
// are all read, so the definitions are not limited by this number.
SdfStreamBuilder events(int32_t device, const SdfBuild& body)
{
    SdfStreamBuilder s;
    s.message("SDF", {E::str("2.13", "version")});
    s.message("events_begin", {E::i32(3, "max_events"), E::i32(device, "device")});
    body(s);
    s.bare("events_end");
    return s;
}

// Fixed values for all but the number and the action. The parameters follow as unnamed elements,
// so their count is simply what is left in the message.
void event(SdfStreamBuilder& s, int32_t nr, int32_t action, const std::vector<int32_t>& parameters)
{
    std::vector<E> e{E::i32(nr, "nr"),       E::i32(1, "type"),         E::i32(2, "num"),
                     E::i32(-1, "descr"),    E::i32(4, "flags"),        E::i32(action, "action")};
    for (const int32_t p : parameters)
        e.push_back(E::i32(p));
    s.message("event_def", e);
}

TEST(ReaderV2Events, SelectionsFromMacroListsAreMadeFirstAndTheirNumbersSettled)
{
    const auto s = events(2, [](SdfStreamBuilder& b) {
        // For action 4 the fourth parameter chooses the selection. Here it is -1, so the values
        // behind it, 0 and 2, are a macro list: they become selection 0, and the parameters are
        // handed on as 1, 2, 3, 0.
        event(b, 5, 4, {1, 2, 3, -1, 0, 2});
        // A fourth parameter other than -1 is the number of the event that holds the list. The 5
        // is replaced by the selection made for event 5, which is again 0.
        event(b, 6, 4, {1, 2, 3, 5});
        // Other actions keep their parameters as they are.
        event(b, 7, 2, {8});
        // The first two parameters have names here and the third has none. All three are taken in
        // their order.
        b.message("event_def", {E::i32(8, "nr"), E::i32(1, "type"), E::i32(2, "num"), E::i32(3, "descr"),
                                E::i32(4, "flags"), E::i32(3, "action"), E::i32(1, "actpar1"),
                                E::i32(2, "actpar2"), E::i32(3)});
        // Too short to have a selection number. It is handed on unchanged and nothing is reported
        // by the reader.
        event(b, 9, 4, {1, 2});
    });
    kxtest::RecordingSDFHandler h;
    const auto run = kxtest::readSdf(s.bytes(), h);
    EXPECT_TRUE(run.result && !run.error) << kxtest::firstError(run.errors);
    // The selection comes before all definitions, so its number is known when an event refers to
    // it. Its name is made from the head's device, 2, and the number of the event that held the
    // list.
    EXPECT_EQ(kxtest::linesStartingWith(h.lines, {"events", "macroSelection", "eventDefinition"}),
              (Lines{"eventsBegin(3, 2)", "macroSelection(0, \"Ported from event category 2 event 5\", [0, 2])",
                     "eventDefinition(5, 1, 2, -1, 4, 4, [1, 2, 3, 0])",
                     "eventDefinition(6, 1, 2, -1, 4, 4, [1, 2, 3, 0])", "eventDefinition(7, 1, 2, -1, 4, 2, [8])",
                     "eventDefinition(8, 1, 2, 3, 4, 3, [1, 2, 3])", "eventDefinition(9, 1, 2, -1, 4, 4, [1, 2])",
                     "eventsEnd()"}));
}

// An action 4 without its selection number loads: the creator drops the
// action with its report.
TEST(ReaderV2Events, ShortSelectionActionLoadsWithoutItsAction)
{
    // This goes through the model and not just the recording handler, because the reader itself
    // passes such an action on without an error.
    const auto l = kxtest::loadModel(events(0, [](SdfStreamBuilder& b) { event(b, 9, 4, {1, 2}); }));
    EXPECT_TRUE(l.result);
    ASSERT_EQ(l.errors.size(), 1u);
    EXPECT_NE(l.errors[0].find("Event action of event"), std::string::npos) << l.errors[0];
}

TEST(ReaderV2Events, ReferenceToAnEventWithoutAListFailsTheBlock)
{
    const auto s = events(7, [](SdfStreamBuilder& b) {
        event(b, 1, 4, {1, 2, 3, -1, 4});
        event(b, 2, 2, {1});
        // Points to event 2, which exists but has action 2 and so no macro list a selection could
        // have been made from.
        event(b, 3, 4, {1, 2, 3, 2});
    });
    kxtest::RecordingSDFHandler h;
    const auto run = kxtest::readSdf(s.bytes(), h);
    EXPECT_FALSE(run.result);
    // Selection 0 of event 1 was already made, but no definition follows, not even for events 1
    // and 2. Definitions are handed on only once the references of the whole block are settled.
    EXPECT_EQ(kxtest::linesStartingWith(h.lines, {"macroSelection", "eventDefinition"}),
              (Lines{"macroSelection(0, \"Ported from event category 0 event 1\", [4])"}));
    // The device of 7 in the head appears as category 0 in this text and in the selection's name,
    // whereas the 2 of the earlier test appears as 2.
    EXPECT_EQ(run.errors,
              (Lines{"sdf.deserialize: event category 0 event 3 references a non existent macroselection in event 2",
                     "sdf.deserialize: Could not load Events."}));
}

} // namespace
