// The simplified DBC messages of the format 3 chain, byte-exact through the
// dump with a 512-byte room: header by version, nodes, signals with their
// multiplexing and node-list splits, frames, encoding types with their
// groups, the count and name checks; format 2 and the device form.

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "sdf/writer/SDFDeviceSerializer_V2.h"
#include "sdf/writer/SDFDeviceSerializer_V3.h"
#include "sdf/writer/SDFSerializer_V3_06.h"
#include "sdf/writer/SDFSerializer_V3_07.h"
#include "sdf/writer/SDFSerializer_V3_12.h"
#include "sdf/writer/SDFSerializer_V3_13.h"
#include "sdf/writer/SDFSerializer_V3_21.h"
#include "support/CapturingSink.h"
#include "support/DiagnosticsCapture.h"
#include "support/StreamDump.h"

using namespace sdf::serialize;
using kxtest::CapturingSink;
using kxtest::dumpStream;
using Lines = std::vector<std::string>;

namespace {

template <class W = SDFSerializer_V3>
struct Writer {
    Writer() : sink(512), w(&sink, 0) {}
    Lines dump() const { return dumpStream(sink.bytes()); }
    std::string lastError() const { return sink.errors().empty() ? "" : sink.errors().back().text; }
    CapturingSink sink;
    W w;
};

// The "dheader" a writer makes of the header call.
template <class W>
std::string header(int8_t flags, uint64_t dataSpeed, int32_t sjw, uint64_t speed = 500000)
{
    Writer<W> x;
    x.w.dbcSimpleBegin("CAN1", speed, dataSpeed, flags, sjw, 2, 3, 4, 5);
    EXPECT_FALSE(x.w.hasError());
    const Lines dump = x.dump();
    EXPECT_EQ(dump.front(), "dbc_simple_begin");
    return dump.back();
}

TEST(SDFCANWriter, HeaderWithBitTimingAndTheDataPhaseFrom313)
{
    const std::string base = "dheader dbc_name=str:\"CAN1\" speed=i32:500000 flags=i16:2";
    const std::string timing = " btr_sjw=i16:1 btr_brp=i16:2 btr_sam=i16:3 btr_tseg1=i16:4 btr_tseg2=i16:5";
    EXPECT_EQ(header<SDFSerializer_V3>(2, 2000000, -1), base);
    EXPECT_EQ(header<SDFSerializer_V3>(2, 2000000, 1), base + timing);
    EXPECT_EQ(header<SDFSerializer_V3_12>(2, 2000000, 1), base + timing);
    EXPECT_EQ(header<SDFSerializer_V3_13>(2, 2000000, 1), base + timing + " dspeed=i32:2000000");
    EXPECT_EQ(header<SDFSerializer_V3_13>(2, 2000000, -1), base + " dspeed=i32:2000000");
    EXPECT_EQ(header<SDFSerializer_V3_13>(0, 2000000, -1),
              "dheader dbc_name=str:\"CAN1\" speed=i32:500000 flags=i16:0");
    EXPECT_EQ(header<SDFSerializer_V3_13>(2, 0, -1), base);
    // A speed above 32 bits is written as its low 32 bits.
    EXPECT_EQ(header<SDFSerializer_V3>(0, 0, -1, 0x100000001ull),
              "dheader dbc_name=str:\"CAN1\" speed=i16:1 flags=i16:0");
}

TEST(SDFCANWriter, NodesAndTheirNameSpace)
{
    kxtest::DiagnosticsCapture diagnostics;
    Writer x;
    x.w.dnodesBegin(2);
    x.w.dnode(0, "ECU");
    x.w.dnode(1, "ECU");
    x.w.dnodesEnd();
    x.w.dsignalsBegin(1, 0);
    x.w.dsignal(0, "ECU", 8, 0, -1, 0, -1, 0, {});
    x.w.dsignalsEnd();
    EXPECT_FALSE(x.w.hasError());
    const Lines dump = x.dump();
    EXPECT_EQ(Lines(dump.begin(), dump.begin() + 3),
              (Lines{"dnode max_node=i16:2", "dnode node_nr=i16:0 name=str:\"ECU\"", "dnode node_nr=i16:1 name=str:\"ECU\""}));
    EXPECT_EQ(diagnostics.ofKind(debug::MessageKindWarning), Lines{"serializing: Duplicate Node name : ECU"});
}

TEST(SDFCANWriter, SignalsWithMultiplexingByVersion)
{
    struct Case {
        bool v307;
        int16_t flags;
        int64_t mval;
        std::string tail;
    } cases[] = {
        {false, 0x40, 5, "mref=i16:3 mval=i16:5 max_nodes=i16:0 node_count=i16:0"},
        {false, 0x40, 4294967296 + 7, "mref=i16:3 mval=i16:7 max_nodes=i16:0 node_count=i16:0"},
        {true, 0x40, 5, "mref=i16:3 mval=i16:5 max_nodes=i16:0 node_count=i16:0"},
        {true, 0x40, std::numeric_limits<int32_t>::min(), "mref=i16:3 mval=i32:-2147483648 max_nodes=i16:0 node_count=i16:0"},
        {true, 0x40, 4294967296, "mref=i16:3 mval=i64:4294967296 max_nodes=i16:0 node_count=i16:0"},
        {true, 0x60, 5, "max_nodes=i16:0 node_count=i16:0"},
        {true, 0x20, 5, "max_nodes=i16:0 node_count=i16:0"},
    };
    for (const auto& c : cases) {
        Writer<SDFSerializer_V3_06> v306;
        Writer<SDFSerializer_V3_07> v307;
        SDFSerializer_V3& w = c.v307 ? static_cast<SDFSerializer_V3&>(v307.w) : v306.w;
        w.dsignalsBegin(1, 0);
        w.dsignal(4, "Mux", 8, -2, 1, c.flags, 3, c.mval, {});
        EXPECT_FALSE(w.hasError());
        const Lines dump = c.v307 ? v307.dump() : v306.dump();
        EXPECT_EQ(dump.back(), "dsignal signal_nr=i16:4 name=str:\"Mux\" size=i16:8 flags=i16:" +
                                   std::to_string(c.flags) + " initval=i16:-2 coding_nr=i16:1 " + c.tail);
    }
}

TEST(SDFCANWriter, SignalWith200NodesIsSplitWithinTheRoom)
{
    Writer<SDFSerializer_V3_21> x;
    std::vector<int32_t> nodes(200);
    for (int32_t i = 0; i < 200; ++i)
        nodes[size_t(i)] = 1000 + i;
    x.w.dsignalsBegin(2, 0);
    x.w.dsignal(0, std::string(64, 's'), 16, 0, -1, 0x40, 1, 2, nodes);
    x.w.dsignal(1, "Next", 16, 0, -1, 0, -1, 0, {});
    x.w.dsignalsEnd(); // one count per signal, whatever its messages
    ASSERT_FALSE(x.w.hasError()) << x.lastError();
    const Lines dump = x.dump();
    const auto lengths = kxtest::messageLengths(x.sink.bytes());
    ASSERT_GT(dump.size(), 3u);
    const std::string head = dump[1].substr(0, dump[1].find(" node_count="));
    EXPECT_NE(head.find("max_nodes=i16:200"), std::string::npos);
    int total = 0;
    std::vector<int32_t> written;
    for (size_t i = 1; i + 1 < dump.size(); ++i) {
        EXPECT_LE(lengths[i], 512u);
        const auto at = dump[i].find(" node_count=i16:");
        ASSERT_EQ(dump[i].substr(0, at), head);
        total += std::stoi(dump[i].substr(at + 16));
    }
    EXPECT_EQ(total, 200);
}

TEST(SDFCANWriter, FramesWithExtendedIdentifiersAndTimesByTheirFlags)
{
    struct Case {
        int32_t flags;
        std::string fields;
    } cases[] = {
        {0x00, "frame_id=i16:291 node_nr=i16:1 size=i16:8 max_signal=i16:2 flags=i16:0 cycle_time=i16:0 timeout=i16:0"},
        {0x01, "frame_id=i32:-2147483357 node_nr=i16:1 size=i16:8 max_signal=i16:2 flags=i16:1 cycle_time=i16:0 "
               "timeout=i16:0"},
        {0x06, "frame_id=i16:291 node_nr=i16:1 size=i16:8 max_signal=i16:2 flags=i16:6 cycle_time=i16:100 "
               "timeout=i16:300"},
    };
    for (const auto& c : cases) {
        Writer x;
        x.w.dframesBegin(1, 2);
        x.w.dframe(0, "F", 0x123, 1, 8, 100, 300, c.flags, {{0, 0}, {1, 16}});
        x.w.dframesEnd();
        EXPECT_FALSE(x.w.hasError());
        EXPECT_EQ(x.dump(), (Lines{"dframe max_frame=i16:1 max_signalmaps=i16:2",
                                   "dframe frame_nr=i16:0 name=str:\"F\" " + c.fields +
                                       " count=i16:2 i16:0 i16:0 i16:1 i16:16"}));
    }
}

TEST(SDFCANWriter, EncodingGroupsOfEveryKind)
{
    Writer x;
    x.w.denctypesBegin(1);
    x.w.denctype(0, "Type", 5, "");
    x.w.dencoding(0, "", std::vector<int32_t>{1});
    x.w.dencoding(1, "V", std::vector<int32_t>{0, 0, 25, 1, 5, -1, 0, 0});
    x.w.dencoding(3, "", {});
    x.w.dencoding(4, "a", {});
    x.w.dencodingFloat(2, "m", 0.5, 1.0, -10, 10, -4.5, 6.0);
    x.w.denctypeEnd();
    x.w.denctypesEnd();
    ASSERT_FALSE(x.w.hasError()) << x.lastError();
    EXPECT_EQ(x.dump(), (Lines{"denctype max_type=i16:1",
                               "denctype coding_nr=i16:0 name=str:\"Type\" max_enc=i16:5 logical=i16:1 str:\"\" "
                               "physical=i16:0 i16:0 i16:25 i16:1 i16:5 i16:-1 i16:0 i16:0 str:\"V\" bcd ascii=str:\"a\" "
                               "float=dbl:0.5 dbl:1 i16:-10 u8:10 dbl:-4.5 dbl:6 str:\"m\""}));

    Writer commented;
    commented.w.denctypesBegin(1);
    commented.w.denctype(0, "Type", 0, "note");
    commented.w.denctypeEnd();
    EXPECT_EQ(commented.dump().back(), "denctype coding_nr=i16:0 name=str:\"Type\" max_enc=i16:0 comment=str:\"note\"");
}

// The error texts of the group, each after a short run of callbacks.
TEST(SDFCANWriter, CountsLimitsAndRefusedKinds)
{
    using Run = std::function<void(SDFSerializer_V3&)>;
    const std::string n64(64, 'n'), n65(65, 'n'), n257(257, 'n');
    struct Case {
        Run run;
        std::string error;
    };
    const std::vector<Case> cases{
        {[](auto& w) { w.dnodesBegin(0); w.dnode(0, "A"); }, "trying to serialize more dnodes than max_node specifies"},
        {[](auto& w) { w.dnodesBegin(1); w.dnodesEnd(); }, "missing dnodes"},
        {[](auto& w) { w.dsignalsBegin(0, 0); w.dsignal(0, "S", 8, 0, -1, 0, -1, 0, {}); },
         "trying to serialize more signals than max_signal specifies"},
        {[](auto& w) { w.dsignalsBegin(1, 0); w.dsignalsEnd(); }, "missing dsignals"},
        {[](auto& w) { w.dframesBegin(0, 0); w.dframe(0, "F", 1, 0, 8, 0, 0, 0, {}); },
         "trying to serialize more frames than max_frame specifies"},
        {[](auto& w) { w.dframesBegin(1, 0); w.dframesEnd(); }, "missing frames"},
        {[](auto& w) { w.denctypesBegin(0); w.denctype(0, "E", 0, ""); },
         "trying to serialize more encoding types than max_type specifies"},
        {[](auto& w) { w.denctypesBegin(1); w.denctypesEnd(); }, "missing encoding types"},
        {[](auto& w) { w.denctypesBegin(1); w.denctype(0, "E", 2, ""); w.dencoding(0, "", {}); w.denctypeEnd(); },
         "missing encodings"},
        {[](auto& w) { w.denctypesBegin(1); w.denctype(0, "E", 0, ""); w.dencoding(0, "", {}); },
         "trying to serialize more encodings than max_enc specifies"},
        {[](auto& w) { w.denctypesBegin(1); w.denctype(0, "E", 1, ""); w.dencoding(2, "", {}); },
         "This should not be reached for Float Encodings."},
        {[](auto& w) { w.denctypesBegin(1); w.denctype(0, "E", 1, ""); w.dencodingFloat(1, "", 1, 0, 0, 1, 0, 1); },
         "This should not be reached for none Float Encodings."},
        {[=](auto& w) { w.dbcSimpleBegin(n65, 1, 0, 0, -1, 0, 0, 0, 0); },
         "The name of the DBC \"" + n65 + "\" exeeds the Limit of 64 characters."},
        {[=](auto& w) { w.dnodesBegin(2); w.dnode(0, n64); w.dnode(1, n65); },
         "The name of the Node \"" + n65 + "\" exeeds the Limit of 64 characters."},
        {[=](auto& w) { w.dsignalsBegin(1, 0); w.dsignal(0, n65, 8, 0, -1, 0, -1, 0, {}); },
         "The name of the Signal \"" + n65 + "\" exeeds the Limit of 64 characters."},
        {[=](auto& w) { w.dframesBegin(1, 0); w.dframe(0, n65, 1, 0, 8, 0, 0, 0, {}); },
         "The name of the Frame \"" + n65 + "\" exeeds the Limit of 64 characters."},
        {[=](auto& w) { w.denctypesBegin(1); w.denctype(0, n257, 0, ""); },
         "The name of the Encoding Type \"" + n257 + "\" exeeds the Limit of 256 characters."},
        {[=](auto& w) { w.denctypesBegin(1); w.denctype(0, "E", 0, n257); },
         "The comment of the Encoding Type \"E\" exeeds the Limit of 256 characters."},
        {[=](auto& w) { w.denctypesBegin(1); w.denctype(0, "E", 1, ""); w.dencoding(0, n257, {}); },
         "The value of the Encoding \"" + n257 + "\" exeeds the Limit of 256 characters."},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        CapturingSink sink(4096);
        SDFSerializer_V3 w(&sink, 0);
        cases[i].run(w);
        ASSERT_FALSE(sink.errors().empty()) << i;
        EXPECT_EQ(sink.errors().back().text, cases[i].error) << i;
    }
}

// Format 2 writes nothing of the group; the device writer drops the encoding
// types and writes the rest as the wrapped writer does. The schedule
// callbacks write nothing anywhere.
TEST(SDFCANWriter, Format2AndDeviceForms)
{
    auto play = [](SDFSerializer& w) {
        w.dbcSimpleBegin("CAN1", 500000, 0, 0, -1, 0, 0, 0, 0);
        w.dnodesBegin(1);
        w.dnode(0, "ECU");
        w.dnodesEnd();
        w.dschedulesBegin(1);
        w.dschedule(0, "S", 1, {1, 2});
        w.dschedulesEnd();
        w.denctypesBegin(1);
        w.denctype(0, "E", 1, "");
        w.dencodingFloat(2, "", 1, 0, 0, 1, 0, 1);
        w.denctypeEnd();
        w.denctypesEnd();
        w.dbcSimpleEnd();
    };
    CapturingSink fileSink(512), deviceSink(512), v2Sink(512), v2DeviceSink(512);
    SDFSerializer_V3_21 file(&fileSink, 0);
    SDFDeviceSerializer_V3 device(std::make_shared<SDFSerializer_V3_21>(&deviceSink, 0));
    SDFSerializer_V2 v2(&v2Sink, 0, SDFSerializer_V2::kFirstLINSection);
    SDFDeviceSerializer_V2 v2Device(&v2DeviceSink, 0, SDFSerializer_V2::kFirstLINSection);
    v2.sectionBegin(0, "", "", 0, 0);
    v2Device.sectionBegin(0, "", "", 0, 0);
    for (SDFSerializer* w : {static_cast<SDFSerializer*>(&file), static_cast<SDFSerializer*>(&device),
                             static_cast<SDFSerializer*>(&v2), static_cast<SDFSerializer*>(&v2Device)}) {
        play(*w);
        EXPECT_FALSE(w->hasError());
    }
    const Lines expected{"dbc_simple_begin", "dheader dbc_name=str:\"CAN1\" speed=i32:500000 flags=i16:0",
                         "dnode max_node=i16:1", "dnode node_nr=i16:0 name=str:\"ECU\"", "dbc_simple_end"};
    Lines fileDump = dumpStream(fileSink.bytes());
    ASSERT_EQ(fileDump.size(), 7u);
    EXPECT_EQ(fileDump[4], "denctype max_type=i16:1");
    fileDump.erase(fileDump.begin() + 4, fileDump.begin() + 6);
    EXPECT_EQ(fileDump, expected);
    EXPECT_EQ(dumpStream(deviceSink.bytes()), expected);
    EXPECT_TRUE(v2Sink.bytes().empty());
    EXPECT_TRUE(v2DeviceSink.bytes().empty());
}

} // namespace
