// Reading the simplified CAN description of a version 3 file: the calls it
// makes and where it fails.

#include "BusBlockCase.h"

namespace {

using namespace kxtest;
using E = SdfElement;
using S = SdfStreamBuilder;
using Part = std::function<void(S&)>;

// The block with empty lists; a case replaces one part.
struct CanParts {
    Part header = [](S& s) { bus::canBegin(s, "CAN1", 500000, 0); };
    Part nodes = [](S& s) { bus::canNodeHead(s, 0); };
    Part signals = [](S& s) { bus::canSignalHead(s, 0, 0); };
    Part frames = [](S& s) { bus::canFrameHead(s, 0, 0); };
    Part schedules = [](S&) {};
    Part enctypes = [](S& s) { bus::canEncTypeHead(s, 0); };
};

BlockWriter can(CanParts parts)
{
    return [parts](S& s) {
        parts.header(s);
        parts.nodes(s);
        parts.signals(s);
        parts.frames(s);
        parts.schedules(s);
        parts.enctypes(s);
        bus::canEnd(s);
    };
}

Part header(std::vector<E> fields)
{
    return [fields](S& s) {
        s.bare("dbc_simple_begin");
        std::vector<E> all = {E::str("CAN1", "dbc_name"), E::long32(500000, "speed"), E::i16(0x0102, "flags")};
        all.insert(all.end(), fields.begin(), fields.end());
        s.message("dheader", all);
    };
}

std::vector<E> signalFields(const std::string& name, int32_t maxNodes, std::vector<E> optional,
                            std::vector<int32_t> nodes)
{
    std::vector<E> fields = {E::i32(0, "signal_nr"), E::str(name, "name"), E::i16(8, "size"), E::i16(0x21, "flags"),
                             E::i64(3, "initval")};
    fields.insert(fields.end(), optional.begin(), optional.end());
    fields.push_back(E::i32(maxNodes, "max_nodes"));
    fields.push_back(E::i32(static_cast<int32_t>(nodes.size()), "node_count"));
    for (int32_t n : nodes)
        fields.push_back(E::i32(n));
    return fields;
}

Part signals(std::vector<std::vector<E>> messages)
{
    return [messages](S& s) {
        bus::canSignalHead(s, 1, 0);
        for (const auto& m : messages)
            s.message("dsignal", m);
    };
}

std::vector<E> frameFields(const std::string& name, int32_t maxSignal, int32_t count, std::vector<int32_t> maps)
{
    std::vector<E> fields = {E::i32(0, "frame_nr"),   E::str(name, "name"),   E::i32(0x123, "frame_id"),
                             E::i32(1, "node_nr"),    E::i32(8, "size"),      E::i32(maxSignal, "max_signal"),
                             E::i32(3, "flags"),      E::i32(100, "cycle_time"), E::i32(500, "timeout"),
                             E::i32(count, "count")};
    for (int32_t m : maps)
        fields.push_back(E::i32(m));
    return fields;
}

Part frames(std::vector<std::vector<E>> messages)
{
    return [messages](S& s) {
        bus::canFrameHead(s, 1, 3);
        for (const auto& m : messages)
            s.message("dframe", m);
    };
}

std::vector<E> encTypeFields(int32_t number, std::vector<E> encodings)
{
    std::vector<E> fields = {E::i32(number, "coding_nr"), E::str("T" + std::to_string(number), "name"),
                             E::i32(1, "max_enc")};
    fields.insert(fields.end(), encodings.begin(), encodings.end());
    return fields;
}

Part encodingTypes(std::vector<std::vector<E>> messages, int32_t maxType = 2)
{
    return [messages, maxType](S& s) {
        bus::canEncTypeHead(s, maxType);
        for (const auto& m : messages)
            s.message("denctype", m);
    };
}

const E kLogical[] = {E::fieldName("logical"), E::i32(1), E::str("On")};

class ReaderSimplifiedDBC : public testing::TestWithParam<BusBlockCase> {};

TEST_P(ReaderSimplifiedDBC, Case)
{
    checkBlockCase(1, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    All, ReaderSimplifiedDBC,
    testing::Values(
        BusBlockCase{"EmptyListsInOrder", can({}), "dbcSimpleBegin", "dbcSimpleEnd",
                     {"dbcSimpleBegin(\"CAN1\", 500000, 0, 0, -1, -1, -1, -1, -1)", "dnodesBegin(0)", "dnodesEnd()",
                      "dsignalsBegin(0, 0)", "dsignalsEnd()", "dframesBegin(0, 0)", "dframesEnd()", "dschedulesEnd()",
                      "denctypesBegin(0)", "denctypesEnd()", "dbcSimpleEnd()"},
                     ""},
        BusBlockCase{"WithoutBeginNoCalls", [](S&) {}, "sectionBegin", "sectionEnd",
                     {"sectionBegin(0, \"BUS\", \"\", 1, 0)", "sectionEnd()"}, ""},
        BusBlockCase{"FlagsLowByteAndTwoTimingValues",
                     can({.header = header({E::i32(1, "btr_sjw"), E::i32(2, "btr_tseg2"), E::i64(2000000, "dspeed")})}),
                     "dbcSimpleBegin", "dnodesBegin",
                     {"dbcSimpleBegin(\"CAN1\", 500000, 2000000, 2, 1, -1, -1, -1, 2)", "dnodesBegin(0)"}, ""},
        BusBlockCase{"SpeedAboveTwoToThe31",
                     can({.header = [](S& s) {
                         s.bare("dbc_simple_begin");
                         s.message("dheader", {E::str("Fast", "dbc_name"), E::long32(-1, "speed"), E::i16(0, "flags")});
                     }}),
                     "dbcSimpleBegin", "dbcSimpleBegin", {"dbcSimpleBegin(\"Fast\", 4294967295, 0, 0, -1, -1, -1, -1, -1)"},
                     ""},
        BusBlockCase{"HeaderWithoutFlags",
                     can({.header = [](S& s) {
                         s.bare("dbc_simple_begin");
                         s.message("dheader", {E::str("C", "dbc_name"), E::long32(1, "speed")});
                     }}),
                     "sectionBegin", "-", {"sectionBegin(0, \"BUS\", \"\", 1, 0)"}, "DP_NAMED_SHORT \"flags\""},
        BusBlockCase{"NodesWithComment",
                     can({.nodes =
                              [](S& s) {
                                  bus::canNodeHead(s, 2);
                                  bus::canNode(s, 0, "Engine");
                                  s.comment(0, "engine");
                                  bus::canNode(s, 1, "Brake");
                              }}),
                     "dnodesBegin", "dnodesEnd",
                     {"dnodesBegin(2)", "dnode(0, \"Engine\")", "comment(0, \"engine\")", "dnode(1, \"Brake\")",
                      "dnodesEnd()"},
                     ""},
        BusBlockCase{"NodeListOneTooLong",
                     can({.nodes =
                              [](S& s) {
                                  bus::canNodeHead(s, 1);
                                  bus::canNode(s, 0, "Engine");
                                  bus::canNode(s, 1, "Brake");
                              }}),
                     "dnodesBegin", "-", {"dnodesBegin(1)", "dnode(0, \"Engine\")", "dnodesEnd()"}, "dsignal"},
        BusBlockCase{"SignalNodesThreePlusTwo",
                     can({.signals = signals({signalFields("A", 5, {E::i32(2, "coding_nr")}, {1, 2, 3}),
                                              signalFields("B", 5, {E::i32(7, "mref")}, {4, 5})})}),
                     "dsignalsBegin", "dsignalsEnd",
                     {"dsignalsBegin(1, 0)", "dsignal(0, \"B\", 8, 3, 2, 33, 7, -1, [1, 2, 3, 4, 5])", "dsignalsEnd()"},
                     ""},
        BusBlockCase{"SignalMoreNodesThanAnnounced", can({.signals = signals({signalFields("A", 2, {}, {1, 2, 3, 4})})}),
                     "dsignalsBegin", "dsignalsEnd",
                     {"dsignalsBegin(1, 0)", "dsignal(0, \"A\", 8, 3, -1, 33, -1, -1, [1, 2, 3, 4])", "dsignalsEnd()"},
                     ""},
        BusBlockCase{"SignalWideMultiplexerValue",
                     can({.signals = signals({signalFields("A", 0, {E::i32(1, "mref"), E::i64(int64_t{1} << 40, "mval")},
                                                           {})})}),
                     "dsignal", "dsignal", {"dsignal(0, \"A\", 8, 3, -1, 33, 1, 1099511627776, [])"}, ""},
        BusBlockCase{"SignalNodeMissing", can({.signals = signals({signalFields("A", 2, {}, {1})})}),
                     "dsignalsBegin", "-", {"dsignalsBegin(1, 0)"}, "dsignal"},
        BusBlockCase{"SignalSizeAsInt",
                     can({.signals = signals({{E::i32(0, "signal_nr"), E::str("A", "name"), E::i32(70000, "size")}})}),
                     "dsignalsBegin", "-", {"dsignalsBegin(1, 0)"}, "DP_NAMED_SHORT \"size\""},
        BusBlockCase{"FrameContinued",
                     can({.frames = frames({frameFields("A", 3, 2, {0, 0, 1, 8}), frameFields("B", 3, 1, {2, 16})})}),
                     "dframesBegin", "dframesEnd",
                     {"dframesBegin(1, 3)", "dframe(0, \"B\", 291, 1, 8, 100, 500, 3, [(0, 0), (1, 8), (2, 16)])",
                      "dframesEnd()"},
                     ""},
        BusBlockCase{"FrameShortPairs",
                     can({.frames = frames({frameFields("A", 2, 3, {0, 0, 1, 8})})}), "dframesBegin", "dframesEnd",
                     {"dframesBegin(1, 3)", "dframe(0, \"A\", 291, 1, 8, 100, 500, 3, [(0, 0), (1, 8)])", "dframesEnd()"},
                     ""},
        BusBlockCase{"FrameNoPairWhileDue", can({.frames = frames({frameFields("A", 2, 3, {})})}), "dframesBegin", "-",
                     {"dframesBegin(1, 3)"}, "-"},
        BusBlockCase{"FrameZeroPairs", can({.frames = frames({frameFields("A", 0, 0, {})})}), "dframesBegin",
                     "dframesEnd", {"dframesBegin(1, 3)", "dframe(0, \"A\", 291, 1, 8, 100, 500, 3, [])", "dframesEnd()"},
                     ""},
        BusBlockCase{"FrameWithoutTimeout",
                     can({.frames = frames({{E::i32(0, "frame_nr"), E::str("A", "name"), E::i32(1, "frame_id"),
                                             E::i32(0, "node_nr"), E::i32(8, "size"), E::i32(0, "max_signal"),
                                             E::i32(0, "flags"), E::i32(10, "cycle_time"), E::i32(0, "count")}})}),
                     "dframesBegin", "-", {"dframesBegin(1, 3)"}, "DP_NAMED_INT \"timeout\""},
        BusBlockCase{"Schedules",
                     can({.schedules =
                              [](S& s) {
                                  bus::canScheduleHead(s, 2);
                                  bus::canSchedule(s, 0, "Fast", 1, {0, 2});
                                  s.comment(0, "fast");
                                  bus::canSchedule(s, 1, "Slow", 2, {});
                              }}),
                     "dframesEnd", "denctypesBegin",
                     {"dframesEnd()", "dschedulesBegin(2)", "dschedule(0, \"Fast\", 1, [0, 2])", "comment(0, \"fast\")",
                      "dschedule(1, \"Slow\", 2, [])", "dschedulesEnd()", "denctypesBegin(0)"},
                     ""},
        BusBlockCase{"ScheduleFrameMissing",
                     can({.schedules =
                              [](S& s) {
                                  bus::canScheduleHead(s, 1);
                                  s.message("dschedule", {E::i32(0, "nr"), E::str("Fast", "name"), E::i32(1, "type"),
                                                          E::i32(2, "max_frame"), E::i32(0, "frame_nr")});
                              }}),
                     "dschedulesBegin", "-", {"dschedulesBegin(1)"}, "DP_NAMED_INT \"frame_nr\""},
        BusBlockCase{"EncodingTypesFourFourSeven",
                     can({.enctypes = encodingTypes(
                              {encTypeFields(4, {kLogical[0], kLogical[1], kLogical[2]}),
                               encTypeFields(4, {E::fieldName("logical"), E::i32(0), E::str("Off")}),
                               encTypeFields(7, {E::fieldName("bcd"), E::fieldName("ascii")})})}),
                     "denctypesBegin", "denctypesEnd",
                     {"denctypesBegin(2)", "denctype(4, \"T4\", 1, \"\")", "dencoding(0, \"On\", [1])",
                      "dencoding(0, \"Off\", [0])", "denctypeEnd()", "denctype(7, \"T7\", 1, \"\")",
                      "dencoding(3, \"\", [])", "dencoding(4, \"\", [])", "denctypesEnd()"},
                     ""},
        BusBlockCase{"ThreeTypesUnderMaxTypeTwo",
                     can({.enctypes = encodingTypes({encTypeFields(0, {}), encTypeFields(1, {}), encTypeFields(2, {})})}),
                     "denctypesBegin", "denctypesEnd",
                     {"denctypesBegin(2)", "denctype(0, \"T0\", 1, \"\")", "denctypeEnd()", "denctype(1, \"T1\", 1, \"\")",
                      "denctypeEnd()", "denctype(2, \"T2\", 1, \"\")", "denctypesEnd()"},
                     ""},
        BusBlockCase{"PhysicalAnyCaseWithComment",
                     can({.enctypes = encodingTypes({{E::i32(0, "coding_nr"), E::str("T", "name"), E::i32(1, "max_enc"),
                                                      E::str("note", "comment"), E::fieldName("Physical"), E::i32(5),
                                                      E::i32(0), E::i32(100), E::i32(0), E::i32(5), E::i32(-1),
                                                      E::i32(0), E::i32(0), E::str("V")}})}),
                     "denctype", "denctypesEnd",
                     {"denctype(0, \"T\", 1, \"note\")", "dencoding(1, \"V\", [5, 0, 100, 0, 5, -1, 0, 0])",
                      "denctypesEnd()"},
                     ""},
        BusBlockCase{"FloatEncoding",
                     can({.enctypes = encodingTypes({encTypeFields(
                              0, {E::fieldName("float"), E::dbl(0.5), E::dbl(-10), E::i64(0), E::i64(1000), E::dbl(-10),
                                  E::dbl(490), E::str("rpm")})})}),
                     "denctype", "denctypesEnd",
                     {"denctype(0, \"T0\", 1, \"\")", "dencodingFloat(2, \"rpm\", 0.5, -10, 0, 1000, -10, 490)",
                      "denctypesEnd()"},
                     ""},
        BusBlockCase{"PhysicalSevenIntegers",
                     can({.enctypes = encodingTypes({encTypeFields(
                              0, {E::fieldName("physical"), E::i32(5), E::i32(0), E::i32(100), E::i32(0), E::i32(5),
                                  E::i32(-1), E::i32(0), E::str("V")})})}),
                     "denctype", "-", {"denctype(0, \"T0\", 1, \"\")"}, "DP_INT"},
        BusBlockCase{"FloatScaleAsInteger",
                     can({.enctypes = encodingTypes({encTypeFields(0, {E::fieldName("float"), E::i32(1)})})}),
                     "denctype", "-", {"denctype(0, \"T0\", 1, \"\")"}, "DP_DBL"},
        BusBlockCase{"UnknownEncodingTagEndsMessage",
                     can({.enctypes = encodingTypes({encTypeFields(0, {E::fieldName("hex")})})}), "denctype", "-",
                     {"denctype(0, \"T0\", 1, \"\")"}, "DP_END"},
        BusBlockCase{"MissingEncodingHead", can({.enctypes = [](S&) {}}), "dframesEnd", "-",
                     {"dframesEnd()", "dschedulesEnd()"}, "denctype"}),
    caseName);

// Each bit-timing value alone: the others stay -1.
TEST(ReaderSimplifiedDBCHeader, EachBitTimingValueByItself)
{
    const char* names[] = {"btr_sjw", "btr_brp", "btr_sam", "btr_tseg1", "btr_tseg2"};
    const char* expected[] = {
        "dbcSimpleBegin(\"CAN1\", 500000, 0, 2, 9, -1, -1, -1, -1)",
        "dbcSimpleBegin(\"CAN1\", 500000, 0, 2, -1, 9, -1, -1, -1)",
        "dbcSimpleBegin(\"CAN1\", 500000, 0, 2, -1, -1, 9, -1, -1)",
        "dbcSimpleBegin(\"CAN1\", 500000, 0, 2, -1, -1, -1, 9, -1)",
        "dbcSimpleBegin(\"CAN1\", 500000, 0, 2, -1, -1, -1, -1, 9)",
    };
    for (size_t i = 0; i < std::size(names); ++i) {
        RecordingSDFHandler handler;
        const auto run = readSdf(sectionFile(1, can({.header = header({E::i32(9, names[i])})})), handler);
        EXPECT_TRUE(run.result) << names[i];
        EXPECT_EQ(slice(handler.lines, "dbcSimpleBegin", "dbcSimpleBegin"), Lines{expected[i]}) << names[i];
    }
}

} // namespace
