// Reading the simplified LIN description of a version 3 file: the calls it
// makes and where it fails.

#include "BusBlockCase.h"

#include <array>

namespace {

using namespace kxtest;
using E = SdfElement;
using S = SdfStreamBuilder;
using Part = std::function<void(S&)>;

// The block with empty lists; a case replaces one part.
struct LinParts {
    Part header = [](S& s) { bus::linBegin(s, "2.1", "2.0", 19200, ""); };
    Part nodes = [](S& s) { bus::linNodeHead(s, 0); };
    Part signals = [](S& s) { bus::linSignalHead(s, 0, 0); };
    Part frames = [](S& s) { bus::linFrameHead(s, 0, 0); };
    Part lists = [](S&) {};
    Part schedules = [](S& s) { bus::linScheduleHead(s, 0, 0); };
    Part enctypes = [](S& s) { bus::linEncTypeHead(s, 0); };
};

BlockWriter lin(LinParts parts)
{
    return [parts](S& s) {
        parts.header(s);
        parts.nodes(s);
        parts.signals(s);
        parts.frames(s);
        parts.lists(s);
        parts.schedules(s);
        parts.enctypes(s);
        bus::linEnd(s);
    };
}

// One schedule of the given "lschedule" messages.
Part schedule(std::vector<std::vector<E>> messages)
{
    return [messages](S& s) {
        bus::linScheduleHead(s, 1, 0);
        for (const auto& m : messages)
            s.message("lschedule", m);
    };
}

std::vector<E> scheduleFields(int32_t number, int32_t maxFrame, std::vector<E> entries)
{
    std::vector<E> fields = {E::i32(number, "schedule_nr"), E::str("Sched", "name"), E::i32(maxFrame, "max_frame")};
    fields.insert(fields.end(), entries.begin(), entries.end());
    return fields;
}

Part encodingTypes(std::vector<std::vector<E>> messages)
{
    return [messages](S& s) {
        bus::linEncTypeHead(s, 2);
        for (const auto& m : messages)
            s.message("lenctype", m);
    };
}

std::vector<E> encTypeFields(int32_t number, std::vector<E> encodings)
{
    std::vector<E> fields = {E::i32(number, "coding_nr"), E::str("T" + std::to_string(number), "name"),
                             E::i32(2, "max_enc")};
    fields.insert(fields.end(), encodings.begin(), encodings.end());
    return fields;
}

std::vector<E> frameFields(const std::string& name, int32_t id, int32_t maxSignal, int32_t count,
                           std::vector<int32_t> maps)
{
    std::vector<E> fields = {E::i32(0, "frame_nr"), E::str(name, "name"), E::i32(id, "frame_id"), E::i32(1, "node_nr"),
                             E::i32(2, "size"),     E::i32(maxSignal, "max_signal"), E::i32(0, "flags"),
                             E::i32(2, "linversion"), E::i32(count, "count")};
    for (int32_t m : maps)
        fields.push_back(E::i32(m));
    return fields;
}

Part frames(std::vector<std::vector<E>> messages, int32_t count = 1)
{
    return [messages, count](S& s) {
        bus::linFrameHead(s, count, 5);
        for (const auto& m : messages)
            s.message("lframe", m);
    };
}

class ReaderSimplifiedLDF : public testing::TestWithParam<BusBlockCase> {};

TEST_P(ReaderSimplifiedLDF, Case)
{
    checkBlockCase(0, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    All, ReaderSimplifiedLDF,
    testing::Values(
        BusBlockCase{"EmptyListsInOrder", lin({}), "ldfSimpleBegin", "ldfSimpleEnd",
                     {"ldfSimpleBegin(\"2.1\", \"2.0\", 19200, \"\")", "lnodesBegin(0)", "lnodesEnd()",
                      "lsignalsBegin(0, 0)", "lsignalsEnd()", "lframesBegin(0, 0)", "lframesEnd()",
                      "lschedulesBegin(0, 0)", "lschedulesEnd()", "lenctypesBegin(0)", "lenctypeEnd()",
                      "lenctypesEnd()", "ldfSimpleEnd()"},
                     ""},
        BusBlockCase{"HeaderWithChannelAndComment",
                     lin({.header =
                              [](S& s) {
                                  bus::linBegin(s, "2.2", "2.2", 10417, "Body");
                                  s.comment(0, "header");
                              }}),
                     "ldfSimpleBegin", "lnodesBegin",
                     {"ldfSimpleBegin(\"2.2\", \"2.2\", 10417, \"Body\")", "comment(0, \"header\")", "lnodesBegin(0)"},
                     ""},
        BusBlockCase{"WithoutBeginNoCalls", [](S&) {}, "sectionBegin", "sectionEnd",
                     {"sectionBegin(0, \"BUS\", \"\", 0, 0)", "sectionEnd()"}, ""},
        BusBlockCase{"MissingHeader", [](S& s) { s.bare("ldf_simple_begin"); }, "sectionBegin", "-",
                     {"sectionBegin(0, \"BUS\", \"\", 0, 0)"}, "lheader"},
        BusBlockCase{"SlaveWithoutNadAndMaster",
                     lin({.nodes =
                              [](S& s) {
                                  bus::linNodeHead(s, 2);
                                  s.message("lnode", {E::fieldName("slave"), E::i32(0, "node_nr"), E::str("Door", "name")});
                                  s.comment(0, "door");
                                  bus::linMaster(s, 1, "Master", 5, 1);
                              }}),
                     "lnodesBegin", "lnodesEnd",
                     {"lnodesBegin(2)", "lnodeSlave(0, \"Door\", -1)", "comment(0, \"door\")",
                      "lnodeMaster(1, \"Master\", 5, 1)", "lnodesEnd()"},
                     ""},
        BusBlockCase{"NodeWithoutTag",
                     lin({.nodes =
                              [](S& s) {
                                  bus::linNodeHead(s, 1);
                                  s.message("lnode", {E::i32(0, "node_nr"), E::str("Door", "name")});
                              }}),
                     "lnodesBegin", "-", {"lnodesBegin(1)"}, "DP_NAME \"master\""},
        BusBlockCase{"NodeListOneShort",
                     lin({.nodes =
                              [](S& s) {
                                  bus::linNodeHead(s, 2);
                                  bus::linSlave(s, 0, "Door", 2);
                              }}),
                     "lnodesBegin", "-", {"lnodesBegin(2)", "lnodeSlave(0, \"Door\", 2)"}, "lnode"},
        BusBlockCase{"SignalDefaults",
                     lin({.signals =
                              [](S& s) {
                                  s.message("lsignal", {E::i32(1, "max_signal")});
                                  s.message("lsignal", {E::i32(0, "signal_nr"), E::str("Speed", "name"),
                                                        E::i32(8, "size"), E::i32(0, "flags"), E::i64(5, "initval")});
                              }}),
                     "lsignalsBegin", "lsignalsEnd",
                     {"lsignalsBegin(1, 0)", "lsignal(0, \"Speed\", 8, 0, 5, -1)", "lsignalsEnd()"}, ""},
        BusBlockCase{"SignalWithoutInitval",
                     lin({.signals =
                              [](S& s) {
                                  bus::linSignalHead(s, 1, 0);
                                  s.message("lsignal", {E::i32(0, "signal_nr"), E::str("Speed", "name"),
                                                        E::i32(8, "size"), E::i32(0, "flags")});
                              }}),
                     "lsignalsBegin", "-", {"lsignalsBegin(1, 0)"}, "DP_NAMED_LLONG \"initval\""},
        BusBlockCase{"LongestName",
                     lin({.signals =
                              [](S& s) {
                                  bus::linSignalHead(s, 1, 0);
                                  bus::linSignal(s, 0, std::string(4096, 'n'), 8, 0, 0, -1);
                              }}),
                     "lsignal", "lsignal", {"lsignal(0, \"" + std::string(4096, 'n') + "\", 8, 0, 0, -1)"}, ""},
        BusBlockCase{"OverlongName",
                     lin({.signals =
                              [](S& s) {
                                  bus::linSignalHead(s, 1, 0);
                                  bus::linSignal(s, 0, std::string(4097, 'n'), 8, 0, 0, -1);
                              }}),
                     "lsignalsBegin", "-", {"lsignalsBegin(1, 0)"}, "DP_NAMED_STR \"name\""},
        BusBlockCase{"FrameOverTwoMessages",
                     lin({.frames = frames({frameFields("A", 0x10, 5, 3, {0, 0, 1, 8, 2, 16}),
                                            frameFields("B", 0x11, 5, 2, {3, 24, 4, 32})})}),
                     "lframesBegin", "lframesEnd",
                     {"lframesBegin(1, 5)", "lframe(0, \"B\", 17, 1, 2, 0, 2, [(0, 0), (1, 8), (2, 16), (3, 24), (4, 32)])",
                      "lframesEnd()"},
                     ""},
        BusBlockCase{"FrameWithoutMaps", lin({.frames = frames({frameFields("A", 1, 0, 0, {})})}), "lframesBegin",
                     "lframesEnd", {"lframesBegin(1, 5)", "lframe(0, \"A\", 1, 1, 2, 0, 2, [])", "lframesEnd()"}, ""},
        BusBlockCase{"FrameMapsDueButNone", lin({.frames = frames({frameFields("A", 1, 2, 0, {})})}), "lframesBegin",
                     "-", {"lframesBegin(1, 5)"}, "-"},
        BusBlockCase{"ShortCountGoesOn",
                     lin({.frames = frames({frameFields("A", 1, 2, 3, {0, 0}), frameFields("A", 1, 2, 1, {1, 8})})}),
                     "lframesBegin", "lframesEnd",
                     {"lframesBegin(1, 5)", "lframe(0, \"A\", 1, 1, 2, 0, 2, [(0, 0), (1, 8)])", "lframesEnd()"}, ""},
        BusBlockCase{"MapWithoutBitPosition", lin({.frames = frames({frameFields("A", 1, 1, 1, {0})})}),
                     "lframesBegin", "-", {"lframesBegin(1, 5)"}, "DP_INT"},
        BusBlockCase{"NoSporadicNoEventLists", lin({}), "lframesEnd", "lschedulesBegin",
                     {"lframesEnd()", "lschedulesBegin(0, 0)"}, ""},
        BusBlockCase{"SporadicAndEventLists",
                     lin({.lists =
                              [](S& s) {
                                  bus::linSporadicHead(s, 1, 2);
                                  bus::linSporadic(s, 0, "Spor", {3, 7});
                                  s.comment(0, "sporadic");
                                  bus::linEventHead(s, 1, 2);
                                  s.message("levent", {E::i32(0, "nr"), E::str("Evt", "name"),
                                                       E::i32(0x3C, "frame_id"), E::i32(1)});
                              }}),
                     "lframesEnd", "lschedulesBegin",
                     {"lframesEnd()", "lsporadicsBegin(1, 2)", "lsporadic(0, \"Spor\", [3, 7])",
                      "comment(0, \"sporadic\")", "lsporadicsEnd()", "leventsBegin(1, 2)",
                      "levent(0, \"Evt\", -1, 60, [1])", "leventsEnd()", "lschedulesBegin(0, 0)"},
                     ""},
        BusBlockCase{"EventNumberAfterMinusOne",
                     lin({.lists =
                              [](S& s) {
                                  bus::linEventHead(s, 1, 2);
                                  bus::linEvent(s, 0, "Evt", 1, 0x3C, {4, -1, 7});
                              }}),
                     "leventsBegin", "-", {"leventsBegin(1, 2)"}, "DP_END"},
        BusBlockCase{"SporadicWith65Numbers",
                     lin({.lists =
                              [](S& s) {
                                  bus::linSporadicHead(s, 1, 2);
                                  bus::linSporadic(s, 0, "Spor", std::vector<int32_t>(65, 1));
                              }}),
                     "lsporadicsBegin", "-", {"lsporadicsBegin(1, 2)"}, "DP_END"},
        BusBlockCase{"SporadicWithoutNumber",
                     lin({.lists =
                              [](S& s) {
                                  bus::linSporadicHead(s, 1, 2);
                                  bus::linSporadic(s, 0, "Spor", {});
                              }}),
                     "lsporadicsBegin", "-", {"lsporadicsBegin(1, 2)"}, "DP_INT"},
        BusBlockCase{"ScheduleWithoutEntries", lin({.schedules = schedule({scheduleFields(0, 0, {})})}),
                     "lschedulesBegin", "lschedulesEnd",
                     {"lschedulesBegin(1, 0)", "lschedule(0, \"Sched\", 0, 0)", "lscheduleEnd()", "lschedulesEnd()"},
                     ""},
        BusBlockCase{"ScheduleContinuedWithTheSameNumber",
                     lin({.schedules = schedule({scheduleFields(3, 2, {E::i32(0, "frame_nr"), E::i32(10, "delay")}),
                                                 scheduleFields(3, 2, {E::i32(1, "sporadic_nr"), E::i32(20, "delay")})})}),
                     "lschedulesBegin", "lschedulesEnd",
                     {"lschedulesBegin(1, 0)", "lschedule(3, \"Sched\", 2, 0)", "lscheduleEntry(0, 0, [], 10)",
                      "lscheduleEntry(1, 1, [], 20)", "lscheduleEnd()", "lschedulesEnd()"},
                     ""},
        BusBlockCase{"ScheduleContinuedWithAnotherNumber",
                     lin({.schedules = schedule({scheduleFields(3, 2, {E::i32(0, "frame_nr"), E::i32(10, "delay")}),
                                                 scheduleFields(4, 2, {E::i32(1, "event_nr"), E::i32(20, "delay")})})}),
                     "lschedulesBegin", "lschedulesEnd",
                     {"lschedulesBegin(1, 0)", "lschedule(3, \"Sched\", 2, 0)", "lscheduleEntry(0, 0, [], 10)",
                      "lschedule(4, \"Sched\", 2, 0)", "lscheduleEntry(2, 1, [], 20)", "lscheduleEnd()",
                      "lschedulesEnd()"},
                     ""},
        BusBlockCase{"EveryEntryKey",
                     [](S& s) {
                         LinParts parts;
                         parts.schedules = [](S& s) {
                             bus::linScheduleHead(s, 1, 11);
                             bus::linSchedule(s, 0, "All",
                                              {{0, 5, {}, 10},
                                               {1, 6, {}, 11},
                                               {2, 7, {}, 12},
                                               {3, -1, {1, 2, 3, 4}, 13},
                                               {4, -1, {1, 2, 3, 4, 5, 6, 7, 8}, 14},
                                               {5, -1, {1, 2, 3, 4, 5, 6}, 15},
                                               {6, -1, {6, 5, 4, 3, 2, 1}, 16},
                                               {7, -1, {9, 8, 7, 6, 5, 4}, 17},
                                               {8, -1, {3}, 18},
                                               {9, -1, {4, 3, 2, 1}, 19},
                                               {10, -1, {7, 8, 9}, 20}},
                                              6);
                         };
                         lin(parts)(s);
                     },
                     "lschedule", "lscheduleEnd",
                     {"lschedule(0, \"All\", 11, 0)", "lscheduleEntry(0, 5, [], 10)", "lscheduleEntry(1, 6, [], 11)",
                      "lscheduleEntry(2, 7, [], 12)", "lscheduleEntry(3, -1, [1, 2, 3, 4], 13)",
                      "lscheduleEntry(4, -1, [1, 2, 3, 4, 5, 6, 7, 8], 14)",
                      "lscheduleEntry(5, -1, [1, 2, 3, 4, 5, 6], 15)", "lscheduleEntry(6, -1, [6, 5, 4, 3, 2, 1], 16)",
                      "lscheduleEntry(7, -1, [9, 8, 7, 6, 5, 4], 17)", "lscheduleEntry(8, -1, [3], 18)",
                      "lscheduleEntry(9, -1, [4, 3, 2, 1], 19)", "lscheduleEntry(10, -1, [7, 8, 9], 20)",
                      "lscheduleEnd()"},
                     ""},
        BusBlockCase{"KeysInAnyLetterCase",
                     lin({.schedules = schedule({scheduleFields(
                              0, 2,
                              {E::fieldName("FREEFORMAT"), E::i32(1), E::i32(2), E::i32(3), E::i32(4), E::i32(5),
                               E::i32(6), E::i32(7), E::i32(8), E::i32(1, "DELAY"), E::fieldName("freeformat"),
                               E::i32(8), E::i32(7), E::i32(6), E::i32(5), E::i32(4), E::i32(3), E::i32(2), E::i32(1),
                               E::i32(2, "delay")})})}),
                     "lschedule", "lscheduleEnd",
                     {"lschedule(0, \"Sched\", 2, 0)", "lscheduleEntry(4, -1, [1, 2, 3, 4, 5, 6, 7, 8], 1)",
                      "lscheduleEntry(4, -1, [8, 7, 6, 5, 4, 3, 2, 1], 2)", "lscheduleEnd()"},
                     ""},
        BusBlockCase{"EntryWithoutDelay",
                     lin({.schedules = schedule({scheduleFields(0, 1, {E::i32(0, "frame_nr")})})}), "lschedule", "-",
                     {"lschedule(0, \"Sched\", 1, 0)"}, "DP_NAMED_INT \"delay\""},
        BusBlockCase{"CommandEntryOneParameterShort",
                     lin({.schedules = schedule({scheduleFields(
                              0, 1, {E::fieldName("unassignFID"), E::i32(1), E::i32(2), E::i32(3, "delay")})})}),
                     "lschedule", "-", {"lschedule(0, \"Sched\", 1, 0)"}, "DP_INT"},
        BusBlockCase{"EncodingTypeContinued",
                     lin({.enctypes = encodingTypes(
                              {encTypeFields(0, {E::fieldName("logical"), E::i32(0), E::str("Off")}),
                               encTypeFields(0, {E::fieldName("logical"), E::i32(1), E::str("On")}),
                               encTypeFields(1, {E::fieldName("physical"), E::i32(0), E::i32(200), E::i32(5),
                                                 E::i32(-1), E::i32(-40), E::i32(0), E::fieldName("bcd"),
                                                 E::fieldName("ascii")})})}),
                     "lenctypesBegin", "lenctypesEnd",
                     {"lenctypesBegin(2)", "lenctype(0, \"T0\", 2, 0)", "lencoding(0, \"Off\", [0])",
                      "lencoding(0, \"On\", [1])", "lenctypeEnd()", "lenctype(1, \"T1\", 2, 0)",
                      "lencoding(1, \"\", [0, 200, 5, -1, -40, 0])", "lencoding(3, \"\", [])", "lencoding(4, \"\", [])",
                      "lenctypeEnd()", "lenctypesEnd()"},
                     ""},
        BusBlockCase{"PhysicalWithUnit",
                     lin({.enctypes = encodingTypes({encTypeFields(
                              0, {E::fieldName("Physical"), E::i32(0), E::i32(100), E::i32(1), E::i32(0), E::i32(0),
                                  E::i32(0), E::str("km/h")})})}),
                     "lenctype", "lenctypeEnd",
                     {"lenctype(0, \"T0\", 2, 0)", "lencoding(1, \"km/h\", [0, 100, 1, 0, 0, 0])", "lenctypeEnd()"}, ""},
        BusBlockCase{"LogicalWithoutText",
                     lin({.enctypes = encodingTypes({encTypeFields(0, {E::fieldName("logical"), E::i32(0)})})}),
                     "lenctype", "-", {"lenctype(0, \"T0\", 2, 0)"}, "DP_STR"},
        BusBlockCase{"PhysicalFiveValues",
                     lin({.enctypes = encodingTypes({encTypeFields(
                              0, {E::fieldName("physical"), E::i32(0), E::i32(1), E::i32(2), E::i32(3), E::i32(4)})})}),
                     "lenctype", "-", {"lenctype(0, \"T0\", 2, 0)"}, "DP_INT"},
        BusBlockCase{"MissingEnd",
                     [](S& s) {
                         bus::linBegin(s, "2.1", "2.0", 19200, "");
                         bus::linNodeHead(s, 0);
                         bus::linSignalHead(s, 0, 0);
                         bus::linFrameHead(s, 0, 0);
                         bus::linScheduleHead(s, 0, 0);
                         bus::linEncTypeHead(s, 0);
                     },
                     "lenctypesEnd", "-", {"lenctypesEnd()"}, "ldf_simple_end"},
        BusBlockCase{"ElementAfterLast",
                     lin({.nodes = [](S& s) { s.message("lnode", {E::i32(0, "max_node"), E::i32(1)}); }}),
                     "ldfSimpleBegin", "-", {"ldfSimpleBegin(\"2.1\", \"2.0\", 19200, \"\")"}, "DP_END"}),
    caseName);

// The frame lists as the handler gets them: all 64 places.
class FrameListRecorder : public RecordingSDFHandler {
public:
    std::vector<FrameList> lists;
    void lsporadic(int32_t number, const std::string& name, const FrameList& frames) override
    {
        lists.push_back(frames);
        RecordingSDFHandler::lsporadic(number, name, frames);
    }
    void levent(int32_t number, const std::string& name, int32_t collision, int32_t id,
                const FrameList& frames) override
    {
        lists.push_back(frames);
        RecordingSDFHandler::levent(number, name, collision, id, frames);
    }
};

std::array<int32_t, 64> listOf(std::initializer_list<int32_t> first)
{
    std::array<int32_t, 64> list;
    list.fill(-1);
    std::copy(first.begin(), first.end(), list.begin());
    return list;
}

TEST(ReaderSimplifiedLDFLists, FrameListsKeepTheirPlacesAfterMinusOne)
{
    const auto bytes = sectionFile(0, lin({.lists = [](S& s) {
        bus::linSporadicHead(s, 2, 4);
        bus::linSporadic(s, 0, "A", {4, -1, 7});
        bus::linSporadic(s, 1, "B", std::vector<int32_t>(64, 9));
        bus::linEventHead(s, 2, 4);
        bus::linEvent(s, 0, "E", 2, 0x3C, {4, -1});
        bus::linEvent(s, 1, "F", 2, 0x3D, {-1, 5, -1});
    }}));
    FrameListRecorder handler;
    const auto run = readSdf(bytes, handler);
    EXPECT_TRUE(run.result);
    std::array<int32_t, 64> all9;
    all9.fill(9);
    ASSERT_EQ(handler.lists.size(), 4u);
    EXPECT_EQ(handler.lists[0], listOf({4, -1, 7}));
    EXPECT_EQ(handler.lists[1], all9);
    EXPECT_EQ(handler.lists[2], listOf({4, -1}));
    // The -1 test leaves out the first number.
    EXPECT_EQ(handler.lists[3], listOf({-1, 5, -1}));
}

} // namespace
