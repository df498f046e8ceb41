// The LIN bus description messages of both layouts, byte-exact through the
// dump, each message with a 512-byte room: header, nodes, signals, frames
// with their splits, sporadic and event-triggered frames, schedule tables
// with every entry kind and their continuations, encoding types, the count
// and name checks, and the device form.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "sdf/writer/SDFDeviceSerializer_V2.h"
#include "sdf/writer/SDFDeviceSerializer_V3.h"
#include "sdf/writer/SDFSerializer_V3.h"
#include "support/CapturingSink.h"
#include "support/DiagnosticsCapture.h"
#include "support/StreamDump.h"

using namespace sdf::serialize;
using kxtest::CapturingSink;
using kxtest::dumpStream;
using Lines = std::vector<std::string>;
using Pairs = SDFCallbackHandlerInterface::SignalMaps;
using FrameList = SDFCallbackHandlerInterface::FrameList;

namespace {

// A writer of either layout on a sink of the given room; the format 2 one
// with its LIN section open (no "info": the section has no name).
struct Writer {
    // Both writers are built on the same sink whichever layout is asked for; w picks the one the
    // test drives. The format 2 writer gets its section opened here, before a test makes its first
    // LIN call.
    explicit Writer(bool format3, uint32_t room = 512)
        : sink(room), v2(&sink, 0, SDFSerializer_V2::kFirstLINSection), v3(&sink, 0),
          w(format3 ? static_cast<SDFSerializer_V2&>(v3) : v2)
    {
        if (!format3)
            v2.sectionBegin(0, "", "", 0, 0);
    }
    Lines dump() const { return dumpStream(sink.bytes()); }
    // Gives an empty text when nothing was reported, so a test that expects an error fails with a
    // readable comparison instead of calling back() on an empty list.
    std::string lastError() const { return sink.errors().empty() ? "" : sink.errors().back().text; }

    // Must stay declared before the writers: members are built in this order and both writers are
    // given the address of the sink. It is also destroyed after them.
    CapturingSink sink;
    SDFSerializer_V2 v2;
    SDFSerializer_V3 v3;
    // Refers to a member of the same object, so a Writer is used where it was built and not
    // copied.
    SDFSerializer_V2& w;
};

// The list has a fixed size and -1 marks an unused place: {0, 2} becomes 0, 2, -1 and so on, and
// the dumps below show 0 and 2. The copy does not check the size, so the numbers given must fit
// into the list.
FrameList frameList(std::initializer_list<int32_t> numbers)
{
    FrameList list;
    list.fill(-1);
    std::copy(numbers.begin(), numbers.end(), list.begin());
    return list;
}

// Signal numbers with offsets eight apart: pairs(3) is (0, 0), (1, 8), (2, 16), and pairs(0) is
// empty.
Pairs pairs(int32_t count)
{
    Pairs out;
    for (int32_t i = 0; i < count; ++i)
        out.emplace_back(i, i * 8);
    return out;
}

// Pads the open message of w to exactly length bytes with unnamed ints of
// three (i16) and five (i32) bytes.
void padTo(SDFSerializer& w, uint32_t length)
{
    // The subtraction is unsigned, so the open message must not be longer than length already; the
    // difference would wrap to a huge number.
    uint32_t left = length - w.getMessageLength();
    // Takes fives until the rest is a multiple of three. For 10 missing bytes that is 10, 5, 0;
    // for 11 it is 11, 6 and then two ints of three bytes. Gaps of 1, 2, 4 or 7 bytes cannot be
    // made up of threes and fives.
    while (left % 3 != 0 && left >= 5) {
        w.writeInt(100000, nullptr);
        left -= 5;
    }
    for (; left >= 3; left -= 3)
        w.writeInt(1, nullptr);
    // Catches the gaps that cannot be filled. An ASSERT in a helper returns from the helper alone:
    // the test is marked as failed but still runs on.
    ASSERT_EQ(w.getMessageLength(), length);
}

TEST(SDFLINWriter, HeaderOfBothLayoutsLeavesAnEmptyChannelNameOut)
{
    Writer v2(false);
    // The 0x21 given here is the flashstore value 33 in both ldf_simple_begin lines of the dump.
    v2.v2.setHeader(1, 0x21, "", 0);
    v2.w.ldfSimpleBegin("2.1", "2.0", 19200, "LIN1");
    v2.w.ldfSimpleBegin("2.1", "2.0", 19200, "");
    v2.w.ldfSimpleEnd();
    EXPECT_EQ(v2.dump(), (Lines{"SDF version=str:\"2.13\"", "ldf_simple_begin flashstore=i16:33",
                                "lheader protocol_version=str:\"2.1\" language_version=str:\"2.0\" speed=i16:19200 "
                                "channel_name=str:\"LIN1\"",
                                "ldf_simple_begin flashstore=i16:33",
                                "lheader protocol_version=str:\"2.1\" language_version=str:\"2.0\" speed=i16:19200",
                                "ldf_simple_end"}));
    Writer v3(true);
    // 70 characters are more than the 64 that format 2 takes for this text; format 3 writes them
    // in full and reports no error.
    v3.w.ldfSimpleBegin(std::string(70, 'p'), "2.0", 19200, "");
    EXPECT_EQ(v3.dump(), (Lines{"ldf_simple_begin", "lheader protocol_version=str:\"" + std::string(70, 'p') +
                                                        "\" language_version=str:\"2.0\" speed=i16:19200"}));
    EXPECT_FALSE(v3.w.hasError());
}

TEST(SDFLINWriter, Format2HeaderLimitsQuoteABlank)
{
    // One character more than the limit. Each case puts it into one of the three texts and keeps
    // the other two short, so the error can come from that text alone.
    const std::string longText(65, 'x');
    struct Case {
        std::string protocol, language, channel, field;
    } cases[] = {{longText, "2.0", "C", "protocol version"},
                 {"2.1", longText, "C", "language version"},
                 {"2.1", "2.0", longText, "description"}};
    for (const auto& c : cases) {
        Writer v2(false);
        v2.w.ldfSimpleBegin(c.protocol, c.language, 19200, c.channel);
        EXPECT_TRUE(v2.w.hasError());
        // Compared letter for letter. The message has a blank where other limit messages quote the
        // name, and a channel name that is too long is reported as the "description".
        EXPECT_EQ(v2.lastError(), "The " + c.field + " of the LDF \" \" exeeds the Limit of 64 characters.");
    }
}

TEST(SDFLINWriter, NodesWithAndWithoutNADDuplicatesAndTheNameLimit)
{
    for (const bool format3 : {false, true}) {
        kxtest::DiagnosticsCapture diagnostics;
        Writer x(format3);
        x.w.lnodesBegin(4);
        x.w.lnodeMaster(0, "Master", 5, 1);
        x.w.lnodeSlave(1, "Door", 0x10);
        // Differs from the node before in two ways: the name is taken, which gives a warning but
        // still writes the node, and the NAD -1 leaves the nad element out.
        x.w.lnodeSlave(2, "Door", -1);
        // Exactly 64 characters, the longest name accepted; the writer tooLong below tries 65.
        x.w.lnodeSlave(3, std::string(64, 'n'), 2);
        x.w.lnodesEnd();
        EXPECT_FALSE(x.w.hasError());
        const Lines dump = x.dump();
        EXPECT_EQ(dump.back(), "lnode slave node_nr=i16:3 name=str:\"" + std::string(64, 'n') + "\" nad=i16:2");
        const Lines expected{"lnode max_node=i16:4",
                             "lnode master node_nr=i16:0 name=str:\"Master\" time_base=i16:5 jitter=i16:1",
                             "lnode slave node_nr=i16:1 name=str:\"Door\" nad=i16:16",
                             "lnode slave node_nr=i16:2 name=str:\"Door\""};
        // Counted from the end: the last line was compared above, and the four before it are the
        // list head, the master and the two nodes named Door.
        EXPECT_EQ(Lines(dump.end() - 5, dump.end() - 1), expected);
        EXPECT_EQ(diagnostics.ofKind(debug::MessageKindWarning), Lines{"serializing: Duplicate Node name : Door"});

        // For no nodes the head is still written, with max_node 0, and the end finds nothing
        // missing.
        Writer empty(format3);
        empty.w.lnodesBegin(0);
        empty.w.lnodesEnd();
        EXPECT_FALSE(empty.w.hasError());
        EXPECT_EQ(empty.dump().back(), "lnode max_node=i16:0");

        Writer tooLong(format3);
        tooLong.w.lnodesBegin(1);
        tooLong.w.lnodeMaster(0, std::string(65, 'n'), 5, 0);
        EXPECT_EQ(tooLong.lastError(),
                  "The name of the MasterNode \"" + std::string(65, 'n') + "\" exeeds the Limit of 64 characters.");
    }
}

// One list at a time: the element beyond the announced count, and the list
// end with elements missing.
TEST(SDFLINWriter, AnnouncedCountsOfEveryList)
{
    using Step = std::function<void(SDFSerializer_V2&)>;
    // begin announces one element, element writes one complete element and end closes the list.
    // The two texts are the errors for one element too many and one too few.
    struct Case {
        const char* name;
        Step begin, element, end;
        const char* tooMany;
        const char* missing;
    };
    const FrameList none = frameList({});
    const std::vector<Case> cases{
        {"nodes", [](auto& w) { w.lnodesBegin(1); }, [](auto& w) { w.lnodeSlave(0, "S", 1); },
         [](auto& w) { w.lnodesEnd(); }, "trying to serialize more nodes than max_node specifies", "missing nodes"},
        {"signals", [](auto& w) { w.lsignalsBegin(1, 0); }, [](auto& w) { w.lsignal(0, "S", 8, 0, 0, -1); },
         [](auto& w) { w.lsignalsEnd(); }, "trying to serialize more signals than max_signal specifies",
         "missing lsignals"},
        {"frames", [](auto& w) { w.lframesBegin(1, 0); }, [](auto& w) { w.lframe(0, "F", 1, 0, 2, 0, 2, {}); },
         [](auto& w) { w.lframesEnd(); }, "trying to serialize more frames than max_frame specifies",
         "missing frames"},
        {"sporadics", [](auto& w) { w.lsporadicsBegin(1, 0); }, [=](auto& w) { w.lsporadic(0, "S", none); },
         [](auto& w) { w.lsporadicsEnd(); }, "trying to serialize more sporadic frames than max_sporadic specifies",
         "missing sporadic frames"},
        {"events", [](auto& w) { w.leventsBegin(1, 0); }, [=](auto& w) { w.levent(0, "E", -1, 9, none); },
         [](auto& w) { w.leventsEnd(); }, "trying to serialize more event frames than max_event specifies",
         "missing event frames"},
        {"schedules", [](auto& w) { w.lschedulesBegin(1, 0); },
         [](auto& w) {
             // A table is one element of the list, so the step opens and closes it. Announced with
             // no entries, it needs none in between.
             w.lschedule(0, "T", 0, 0);
             w.lscheduleEnd();
         },
         [](auto& w) { w.lschedulesEnd(); }, "trying to serialize more schedule tables than max_schedule specifies",
         "missing schedule table entries"},
        {"encoding types", [](auto& w) { w.lenctypesBegin(1); },
         [](auto& w) {
             // Announced with no encodings, so that lenctypeEnd has none to miss and the count of
             // types is the one thing tested.
             w.lenctype(0, "E", 0, 0);
             w.lenctypeEnd();
         },
         [](auto& w) { w.lenctypesEnd(); }, "trying to serialize more encoding types than max_type specifies",
         "missing encoding types"},
    };
    for (const bool format3 : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (format3 ? " v3" : " v2"));
            Writer full(format3);
            c.begin(full.w);
            c.element(full.w);
            c.end(full.w);
            EXPECT_FALSE(full.w.hasError()) << full.lastError();
            // The extra element comes after the end of the list, so the announced count must still
            // hold there. For tables and encoding types the step then also calls the end of the
            // element on the failed writer; as lastError is the latest message, that call must not
            // report another.
            c.element(full.w);
            EXPECT_EQ(full.lastError(), c.tooMany);

            // Needs a writer of its own, because the one above is already in the error state.
            Writer missing(format3);
            c.begin(missing.w);
            c.end(missing.w);
            // The format 3 writers do not check the sporadic frame list's end.
            if (format3 && std::string(c.name) == "sporadics") {
                EXPECT_FALSE(missing.w.hasError());
            } else {
                EXPECT_EQ(missing.lastError(), c.missing);
            }
        }
    }
}

TEST(SDFLINWriter, SignalsOfFormat3CarryFlagsAndAllBitsOfTheInitialValue)
{
    Writer x(true);
    // Announces three signals, one of them virtual; the head line carries both counts.
    x.w.lsignalsBegin(3, 1);
    x.w.lsignal(0, "Temp", 8, 0x02, -1, -1);
    // The initial value needs 64 bits: 0x1122334455667788 is the i64 1234605616436508552 in the
    // dump. The last argument is the coding number 3, while the -1 of the other two signals leaves
    // coding_nr out.
    x.w.lsignal(1, "Big", 64, 0x0C, int64_t(0x1122334455667788), 3);
    x.w.lsignal(2, "Virt", 8, 0x160, 5, -1);
    x.w.lsignalsEnd();
    EXPECT_FALSE(x.w.hasError());
    EXPECT_EQ(x.dump(),
              (Lines{"lsignal max_signal=i16:3 virtual=i16:1",
                     "lsignal signal_nr=i16:0 name=str:\"Temp\" size=i16:8 flags=i16:2 initval=i16:-1",
                     "lsignal signal_nr=i16:1 name=str:\"Big\" size=i16:64 flags=i16:12 initval=i64:1234605616436508552 "
                     "coding_nr=i16:3",
                     "lsignal signal_nr=i16:2 name=str:\"Virt\" size=i16:8 flags=i16:352 initval=u8:5"}));
}

TEST(SDFLINWriter, SignalsOfFormat2ChooseSizeAndInitialValueByTheFlags)
{
    // The written text is the end of the line, after the name. With 0x60 in the flags a size of 24
    // is written as 16. With 0x04 or 0x08 the initial value is written as bytes, lowest first:
    // 0x123456 at 16 bits becomes 56 34. Otherwise it is an integer of at most 32 bits here, so
    // 0x1FFFFFFFF keeps its low 32 bits and reads -1.
    struct Case {
        int32_t size;
        int32_t flags;
        int64_t initval;
        // A byte value is as long as the written size rounded up to whole bytes: 12 bits give two
        // bytes, BC 0A for 0xABC, and 72 bits give nine.
        std::string written;
    } cases[] = {
        {24, 0x60, 0x123456, "size=i16:16 initval=i32:1193046"},
        {24, 0x64, 0x123456, "size=i16:16 initval=bin:5634"},
        {12, 0x04, 0xABC, "size=i16:12 initval=bin:BC0A"},
        {1, 0x08, 1, "size=i16:1 initval=bin:01"},
        {32, 0x00, 0x1FFFFFFFF, "size=i16:32 initval=i16:-1"},
        {64, 0x04, int64_t(0x0807060504030201), "size=i16:64 initval=bin:0102030405060708"},
        // Longer than the value: the bytes beyond its eighth are 0.
        {72, 0x04, -1, "size=i16:72 initval=bin:FFFFFFFFFFFFFFFF00"},
    };
    for (const auto& c : cases) {
        Writer x(false);
        x.w.lsignalsBegin(1, 0);
        // One signal is announced and it has the number 7: the count limits how many signals are
        // written, not which numbers they have.
        x.w.lsignal(7, "S", c.size, c.flags, c.initval, -1);
        EXPECT_FALSE(x.w.hasError());
        EXPECT_EQ(x.dump().back(), "lsignal signal_nr=i16:7 name=str:\"S\" " + c.written);
    }
}

TEST(SDFLINWriter, FramesWithoutMappingsAreOneMessage)
{
    Writer v2(false);
    v2.w.lframesBegin(1, 0);
    // The 0x40 is the flags argument. Format 2 has no element for it and leaves it out; format 3
    // below writes it as flags 64.
    v2.w.lframe(0, "F", 0x10, 1, 2, 0x40, 2, {});
    EXPECT_EQ(v2.dump(), (Lines{"lframe max_frame=i16:1 max_signalmaps=i16:0",
                                "lframe frame_nr=i16:0 name=str:\"F\" frame_id=i16:16 node_nr=i16:1 size=i16:2 "
                                "max_signal=i16:0 linversion=i16:2"}));
    Writer v3(true);
    v3.w.lframesBegin(1, 2);
    // Format 3 puts the number of pairs in front of them, then each signal number with its offset:
    // 0 0 and 1 8. Two pairs fit into the one message.
    v3.w.lframe(0, "F", 0x10, 1, 2, 0x40, 2, {{0, 0}, {1, 8}});
    EXPECT_EQ(v3.dump().back(), "lframe frame_nr=i16:0 name=str:\"F\" frame_id=i16:16 node_nr=i16:1 size=i16:2 "
                                "max_signal=i16:2 flags=i16:64 linversion=i16:2 count=i16:2 i16:0 i16:0 i16:1 i16:8");
}

TEST(SDFLINWriter, Format3FrameSplitsByCountWithinTheRoom)
{
    Writer x(true);
    // The longest name format 2 would take, which makes the header that each part repeats long and
    // leaves less room for pairs.
    const std::string name(64, 'f');
    x.w.lframesBegin(1, 300);
    x.w.lframe(0, name, 0x10, 1, 8, 0, 2, pairs(300));
    x.w.lframesEnd();
    ASSERT_FALSE(x.w.hasError());
    const Lines dump = x.dump();
    const auto lengths = kxtest::messageLengths(x.sink.bytes());
    int total = 0;
    // Starts at 1 because message 0 is the list head, which has no count element.
    for (size_t i = 1; i < dump.size(); ++i) {
        EXPECT_LE(lengths[i], 512u);
        const auto at = dump[i].find("count=i16:");
        ASSERT_NE(at, std::string::npos);
        // The ten characters of "count=i16:" are skipped and stoi stops at the blank after the
        // number. The ASSERT before it keeps a missing element from giving a wrong position.
        const int count = std::stoi(dump[i].substr(at + 10));
        EXPECT_EQ(dump[i].substr(0, at), dump[1].substr(0, at)); // the same header, "max_signal" 300
        total += count;
    }
    EXPECT_EQ(total, 300);
    // More than three messages means the list head and at least three parts, so the frame was
    // split more than once.
    EXPECT_GT(dump.size(), 3u);
}

TEST(SDFLINWriter, Format2FrameSplitsExactlyWhereTheNextPairWouldNotFit)
{
    // The header's and a pair's bytes, from a frame without and with one pair.
    Writer probe(false);
    // The two frames differ in one pair, so the difference of their message lengths is the size of
    // a pair. Index 0 is the list head, 1 the frame without a pair and 2 the frame with it.
    probe.w.lframesBegin(2, 1);
    probe.w.lframe(0, "Frame", 0x10, 1, 8, 0, 2, {});
    probe.w.lframe(0, "Frame", 0x10, 1, 8, 0, 2, {{1000, 1000}});
    const auto probed = kxtest::messageLengths(probe.sink.bytes());
    const size_t header = probed[1];
    const size_t pair = probed[2] - probed[1];

    Writer x(false);
    x.w.lframesBegin(1, 200);
    Pairs many;
    for (int32_t i = 0; i < 200; ++i)
        many.emplace_back(1000, 1000); // header "max_signal" stays a 3-byte int either way
    x.w.lframe(0, "Frame", 0x10, 1, 8, 0, 2, many);
    ASSERT_FALSE(x.w.hasError());
    const auto lengths = kxtest::messageLengths(x.sink.bytes());
    // Whole pairs that fit after the header, rounded down. With a header of 80 bytes and pairs of
    // 6, for example, that would be 432 / 6 = 72.
    const size_t perMessage = (512 - header) / pair;
    size_t written = 0;
    for (size_t i = 1; i < lengths.size(); ++i) {
        const size_t inThis = (lengths[i] - header) / pair;
        EXPECT_EQ((lengths[i] - header) % pair, 0u); // no pair split
        // The last message holds whatever is left over, so it is not required to be full.
        if (i + 1 < lengths.size()) {
            EXPECT_EQ(inThis, perMessage);
        }
        written += inThis;
    }
    EXPECT_EQ(written, 200u);
}

// Format 2 fits each pair, entry and encoding whole into a message or the
// next; one that does not fit into a fresh message either is a writer error,
// not an endless loop.
TEST(SDFLINWriter, Format2ElementThatFitsNoMessageFailsTheWriter)
{
    using Play = std::function<void(SDFSerializer_V2&, bool)>;
    // 100000 does not fit into 16 bits, so each value takes a wider int and the entry grows well
    // beyond the spare room given below.
    const std::vector<int32_t> data{100000, 100000, 100000, 100000, 100000, 100000, 100000, 100000};
    struct Case {
        Play play; // with the element or without it
        std::string error;
    } cases[] = {
        {[](auto& w, bool element) {
             w.lframesBegin(1, 1);
             w.lframe(0, "Frame", 0x10, 1, 8, 0, 2, element ? Pairs{{100000, 100000}} : Pairs{});
         },
         "A signal mapping of the frame \"Frame\" does not fit into a message."},
        {[&](auto& w, bool element) {
             w.lschedulesBegin(1, 1);
             w.lschedule(0, "Table", 1, 0);
             // The table announces one entry in both runs, and the probe shows that closing it
             // without that entry is no error in format 2.
             if (element)
                 w.lscheduleEntry(4, 0, data, 100000);
             w.lscheduleEnd();
         },
         "An entry of the schedule table \"Table\" does not fit into a message."},
        {[](auto& w, bool element) {
             w.lenctypesBegin(1);
             // The announced count follows the element, because lenctypeEnd reports missing
             // encodings and would otherwise fail the probe.
             w.lenctype(0, "Type", element ? 1 : 0, 0);
             if (element)
                 w.lencoding(0, std::string(40, 'a'), std::vector<int32_t>{1});
             w.lenctypeEnd();
         },
         "An encoding of the encoding type \"Type\" does not fit into a message."},
    };
    for (const auto& c : cases) {
        // The room of the element's message without the element: the header
        // fits, the element fits no message.
        Writer probe(false, 4096);
        c.play(probe.w, false);
        ASSERT_FALSE(probe.w.hasError());
        // The last message of the probe is the bare header, so this room holds the header and four
        // bytes more, less than any of the three elements needs. A fresh message has the same
        // room, so continuing cannot help.
        Writer x(false, uint32_t(kxtest::messageLengths(probe.sink.bytes()).back()) + 4);
        c.play(x.w, true);
        // Tables and types are still closed after the failure, and that must not put another
        // message behind the expected one.
        EXPECT_EQ(x.lastError(), c.error);
    }
}

TEST(SDFLINWriter, SporadicAndEventFramesShareTheFrameNameSpace)
{
    for (const bool format3 : {false, true}) {
        kxtest::DiagnosticsCapture diagnostics;
        Writer x(format3);
        x.w.lframesBegin(1, 0);
        x.w.lframe(0, "Shared", 1, 0, 1, 0, 2, {});
        x.w.lframesEnd();
        x.w.lsporadicsBegin(0, 0);
        x.w.lsporadicsEnd();
        // Two event frames with three frame numbers between them, two for the first and one for
        // the second.
        x.w.leventsBegin(2, 3);
        // The name was used by the frame above, which gives a warning and not an error. The
        // collision table -1 is left out of the message.
        x.w.levent(4, "Shared", -1, 0x3A, frameList({0, 2}));
        x.w.levent(6, "Other", 1, 0x3B, frameList({1}));
        x.w.leventsEnd();
        x.w.lschedulesBegin(1, 0);
        // The same name as an event frame, but no warning is expected for it: names of schedule
        // tables are not compared with those of frames.
        x.w.lschedule(0, "Other", 0, 0);
        x.w.lscheduleEnd();
        x.w.lschedulesEnd();
        EXPECT_FALSE(x.w.hasError());
        const Lines dump = x.dump();
        const Lines expected{"levent max_event=i16:2 max_framemaps=i16:3",
                             "levent nr=i16:4 name=str:\"Shared\" frame_id=i16:58 i16:0 i16:2",
                             "levent nr=i16:6 name=str:\"Other\" collision_table_nr=i16:1 frame_id=i16:59 i16:1"};
        // The last two lines are the schedule head and its table, so the three before them are the
        // event head and the two event frames.
        EXPECT_EQ(Lines(dump.end() - 5, dump.end() - 2), expected); // no "lsporadic" head for 0
        EXPECT_EQ(diagnostics.ofKind(debug::MessageKindWarning), Lines{"serializing: Duplicate Frame name : Shared"});

        Writer sporadic(format3);
        sporadic.w.lsporadicsBegin(2, 3);
        // A list of nothing but -1 writes the number and the name and no frame numbers.
        sporadic.w.lsporadic(0, "Empty", frameList({}));
        sporadic.w.lsporadic(3, "Three", frameList({1, 2, 5}));
        sporadic.w.lsporadicsEnd();
        EXPECT_EQ(sporadic.dump(), (Lines{"lsporadic max_sporadic=i16:2 max_framemaps=i16:3",
                                          "lsporadic sporadic_nr=i16:0 name=str:\"Empty\"",
                                          "lsporadic sporadic_nr=i16:3 name=str:\"Three\" i16:1 i16:2 i16:5"}));
    }
}

TEST(SDFLINWriter, EveryScheduleEntryKindInBothLayouts)
{
    // More values than any kind takes, so the length of the output comes from the kind: saveConfig
    // writes one of them, freeFormat eight, and the 9 is never written.
    const std::vector<int32_t> p{1, 2, 3, 4, 5, 6, 7, 8, 9};
    // An empty v3 means that format 3 writes the same text as format 2. Kind 2 is the one that
    // differs, nr against event_nr.
    struct Case {
        int32_t kind;
        std::string v2, v3;
    } cases[] = {
        {0, "frame_nr=i16:7", "frame_nr=i16:7"},
        {1, "sporadic_nr=i16:7", "sporadic_nr=i16:7"},
        {2, "nr=i16:7", "event_nr=i16:7"},
        {3, "assignNAD=i16:1 i16:2 i16:3 i16:4", ""},
        {4, "freeFormat=i16:1 i16:2 i16:3 i16:4 i16:5 i16:6 i16:7 i16:8", ""},
        {5, "assignFIDRange=i16:1 i16:2 i16:3 i16:4 i16:5 i16:6", ""},
        {6, "conditionalChangeNAD=i16:1 i16:2 i16:3 i16:4 i16:5 i16:6", ""},
        {7, "dataDump=i16:1 i16:2 i16:3 i16:4 i16:5 i16:6", ""},
        {8, "saveConfig=i16:1", ""},
        {9, "assignFID=i16:1 i16:2 i16:3 i16:4", ""},
        {10, "unassignFID=i16:1 i16:2 i16:3", ""},
        // A kind outside the table: no kind element, the parameters it is given.
        {12, "i16:1 i16:2 i16:3", ""},
    };
    for (const auto& c : cases) {
        for (const bool format3 : {false, true}) {
            Writer x(format3);
            x.w.lschedulesBegin(1, 1);
            x.w.lschedule(2, "T", 1, 0);
            // Kinds 0 to 2 write the number 7 and ignore the parameters; the command kinds do the
            // opposite. Kind 12 has no length of its own and writes all it gets, so it is given
            // three values.
            x.w.lscheduleEntry(c.kind, 7, c.kind == 12 ? std::span<const int32_t>(p).first(3) : p, 10);
            x.w.lscheduleEnd();
            EXPECT_FALSE(x.w.hasError());
            const std::string entry = format3 && !c.v3.empty() ? c.v3 : c.v2;
            EXPECT_EQ(x.dump().back(), "lschedule schedule_nr=i16:2 name=str:\"T\" max_frame=i16:1 " + entry +
                                           " delay=i16:10")
                << c.kind;
        }
    }
}

TEST(SDFLINWriter, CommandEntryWithTooFewParametersIsAWriterError)
{
    for (const bool format3 : {false, true}) {
        Writer x(format3);
        x.w.lschedulesBegin(1, 2);
        x.w.lschedule(0, "Config", 2, 0);
        x.w.lscheduleEntry(0, 1, {}, 10);
        // Kind 3 needs four parameters and gets two. Entries are counted from 0, so the second one
        // is entry 1 in the message.
        x.w.lscheduleEntry(3, 0, std::vector<int32_t>{1, 2}, 10);
        EXPECT_EQ(x.lastError(), "The entry 1 (assignNAD) of the schedule table \"Config\" has 2 of its 4 parameters.");
    }
}

TEST(SDFLINWriter, Format3ScheduleContinuesWhenTheRoomIsNotMoreThanTheKindNeeds)
{
    const std::vector<int32_t> nad{1, 2, 3, 4};
    // Padding to 472 leaves 40 of the 512 bytes and the entry goes into a new message; padding to
    // 470 leaves 42 and it is appended.
    for (const auto& [length, continued] : {std::pair{472u, true}, std::pair{470u, false}}) {
        kxtest::DiagnosticsCapture diagnostics;
        Writer x(true);
        x.w.lschedulesBegin(1, 1);
        // Nine entries are announced and one is written without an error. The continuation repeats
        // the announced nine, not the number still to come.
        x.w.lschedule(5, "Table", 9, 0);
        padTo(x.w, length);
        x.w.lscheduleEntry(3, 0, nad, 10);
        x.w.lscheduleEnd();
        EXPECT_FALSE(x.w.hasError());
        const Lines dump = x.dump();
        // The list head and the padded table message, and with a continuation a third one.
        ASSERT_EQ(dump.size(), continued ? 3u : 2u) << length;
        if (continued) {
            EXPECT_EQ(dump[2], "lschedule schedule_nr=i16:5 name=str:\"Table\" max_frame=i16:9 assignNAD=i16:1 i16:2 "
                               "i16:3 i16:4 delay=i16:10");
        }
        // The continuation writes the name Table a second time, which must not count as a
        // duplicate.
        EXPECT_TRUE(diagnostics.ofKind(debug::MessageKindWarning).empty());
    }
    // An unknown kind is appended without a room check.
    Writer x(true);
    x.w.lschedulesBegin(1, 1);
    x.w.lschedule(5, "Table", 9, 0);
    // Leaves 22 bytes, less than the 40 at which a known command was moved to a new message above.
    padTo(x.w, 490);
    x.w.lscheduleEntry(12, 0, nad, 10);
    // The table is not closed, so its message is still open and the list head is the one message
    // counted. A continuation would have ended the padded message and made it two.
    EXPECT_EQ(x.sink.messageCount(), 1u);
}

TEST(SDFLINWriter, LongTablesContinueWithTheSameHeaderAndOneDuplicateWarning)
{
    for (const bool format3 : {false, true}) {
        kxtest::DiagnosticsCapture diagnostics;
        Writer x(format3);
        const std::vector<int32_t> data{1, 2, 3, 4, 5, 6, 7, 8};
        x.w.lschedulesBegin(2, 80);
        // Both tables have the same name and both are split. One warning is expected in total, for
        // the second table, and none for the repeated headers.
        for (int table = 0; table < 2; ++table) {
            x.w.lschedule(table, "Main", 40, 0);
            // i % 11 goes through the kinds 0 to 10 three times and then 0 to 6. The eight values
            // in data are enough for each of them.
            for (int i = 0; i < 40; ++i)
                x.w.lscheduleEntry(i % 11, i, data, 10);
            x.w.lscheduleEnd();
        }
        x.w.lschedulesEnd();
        EXPECT_FALSE(x.w.hasError()) << x.lastError();
        const Lines dump = x.dump();
        const auto lengths = kxtest::messageLengths(x.sink.bytes());
        for (size_t i = 1; i < dump.size(); ++i) {
            EXPECT_LE(lengths[i], 512u);
            // rfind with position 0 tests whether the line starts with this text, so each part
            // opens with the table header.
            EXPECT_EQ(dump[i].rfind("lschedule schedule_nr=i16:", 0), 0u);
        }
        size_t delays = 0;
        // Each entry ends in one delay, so counting them counts the entries: two tables of 40 make
        // 80, with none lost or doubled at a split.
        for (const auto& line : dump)
            for (size_t at = line.find("delay="); at != std::string::npos; at = line.find("delay=", at + 1))
                ++delays;
        EXPECT_EQ(delays, 80u);
        EXPECT_GT(dump.size(), 5u);
        // Format 3 adds the number of the table to its name in the warning, here 1 for the second
        // table.
        const std::string expectedWarning = format3 ? "Duplicate Schedule name : Main 1" : "Duplicate Schedule name : Main";
        EXPECT_EQ(diagnostics.ofKind(debug::MessageKindWarning), Lines{"serializing: " + expectedWarning});
    }
}

TEST(SDFLINWriter, EncodingsWithTheirTextRules)
{
    for (const bool format3 : {false, true}) {
        Writer x(format3);
        x.w.lenctypesBegin(1);
        // Four encodings are announced for the kinds 0, 1, 3 and 4. Kind 2 is an error in both
        // layouts, as the next test shows.
        x.w.lenctype(0, "Onoff", 4, 0);
        // An empty text is still written for a logical value, as str:"", while the bcd encoding
        // below has no text at all.
        x.w.lencoding(0, "", std::vector<int32_t>{1});
        x.w.lencoding(1, "km/h", std::vector<int32_t>{0, 255, 5, -1, 0, 0});
        x.w.lencoding(3, "", {});
        x.w.lencoding(4, "txt", {});
        x.w.lenctypeEnd();
        x.w.lenctypesEnd();
        EXPECT_FALSE(x.w.hasError());
        EXPECT_EQ(x.dump().back(), "lenctype coding_nr=i16:0 name=str:\"Onoff\" max_enc=i16:4 logical=i16:1 str:\"\" "
                                   "physical=i16:0 i16:255 i16:5 i16:-1 i16:0 i16:0 str:\"km/h\" bcd ascii=str:\"txt\"");
    }
}

TEST(SDFLINWriter, EncodingFaultsAndLimits)
{
    struct Case {
        bool format3;
        std::function<void(SDFSerializer_V2&)> run;
        std::string error;
    };
    // 256 characters are the longest text accepted and 257 the shortest refused.
    const std::string n256(256, 'e'), n257(257, 'e');
    const std::vector<Case> cases{
        {false, [](auto& w) { w.lencoding(2, "", {}); }, "unknown encoding type for lin encoding"},
        {true, [](auto& w) { w.lencoding(2, "", {}); }, "Float Encoding is not available for LIN."},
        {false, [](auto& w) { w.lenctypeEnd(); }, "missing encodings"},
        {true,
         [](auto& w) {
             w.lencoding(0, "a", std::vector<int32_t>{1});
             w.lencoding(0, "b", std::vector<int32_t>{2});
         },
         "trying to serialize more encodings than max_enc specifies"},
        {false, [=](auto& w) { w.lenctype(1, n257, 1, 0); },
         "The name of the Encoding Type \"" + n257 + "\" exeeds the Limit of 256 characters."},
        {true, [=](auto& w) { w.lenctype(1, n257, 1, 0); },
         "The name of the Encoding \"" + n257 + "\" exeeds the Limit of 256 characters."},
        {false, [=](auto& w) { w.lencoding(0, n257, {}); },
         "The value of the Encoding \"" + n257 + "\" exeeds the Limit of 256 characters."},
        {true, [=](auto& w) { w.lencoding(0, n257, {}); },
         "The name of the Encoding \"" + n257 + "\" exeeds the Limit of 256 characters."},
    };
    for (const auto& c : cases) {
        // The large room keeps the long names from running into the limits of a message.
        Writer x(c.format3, 4096);
        x.w.lenctypesBegin(2);
        // Opens a type with the longest allowed name and one announced encoding. Each case starts
        // from here, so lenctypeEnd finds one missing and a second encoding is one too many.
        x.w.lenctype(0, n256, 1, 0);
        c.run(x.w);
        EXPECT_EQ(x.lastError(), c.error);
    }
}

TEST(SDFLINWriter, Format3EncodingContinuesFirstWhenTheRoomIsNotMoreThanItNeeds)
{
    // 20 values and a 10-byte text need more than 112 bytes: at 400 bytes
    // (room 112) the message is continued first, at 399 it is not.
    const std::vector<int32_t> values(20, 1);
    for (const auto& [length, messages] : {std::pair{400u, 3u}, std::pair{399u, 2u}}) {
        Writer x(true);
        x.w.lenctypesBegin(1);
        x.w.lenctype(3, "Type", 2, 0);
        padTo(x.w, length);
        x.w.lencoding(0, "0123456789", values);
        // Uses up the second announced encoding, so that the end of the type finds the full count
        // in both runs.
        x.w.lencoding(0, "x", std::vector<int32_t>{2});
        x.w.lenctypeEnd();
        x.w.lenctypesEnd();
        ASSERT_FALSE(x.w.hasError()) << x.lastError(); // the count still expected is unchanged by the continuation
        ASSERT_EQ(x.sink.messageCount(), messages);
        if (messages == 3) {
            // The first encoding follows straight after the repeated header, so the padding stayed
            // behind in the message before.
            EXPECT_EQ(x.dump()[2].rfind("lenctype coding_nr=i16:3 name=str:\"Type\" max_enc=i16:2 logical=i16:1 ", 0),
                      0u);
        }
    }
}

TEST(SDFLINWriter, Format2EncodingsContinueWhereTheNextDoesNotFit)
{
    Writer x(false);
    x.w.lenctypesBegin(1);
    x.w.lenctype(3, "Type", 30, 0);
    for (int i = 0; i < 30; ++i)
        x.w.lencoding(0, "value " + std::to_string(i), std::vector<int32_t>{i});
    x.w.lenctypeEnd();
    x.w.lenctypesEnd();
    ASSERT_FALSE(x.w.hasError()) << x.lastError();
    const Lines dump = x.dump();
    // The list head and two parts of the type, so the 30 encodings are split once.
    ASSERT_EQ(dump.size(), 3u);
    EXPECT_EQ(dump[2].rfind("lenctype coding_nr=i16:3 name=str:\"Type\" max_enc=i16:30 logical", 0), 0u);
    // The first part must use more than 492 of its 512 bytes.
    EXPECT_GT(kxtest::messageLengths(x.sink.bytes())[1] + 20, 512u); // ended only when the next did not fit
}

// The device writers drop the encoding types, and the format 3 device writer
// writes schedule entries through its own rules exactly as the file form.
TEST(SDFLINWriter, DeviceFormDropsEncodingTypesAndWritesTheSameSchedules)
{
    // Takes the common base class, so the file writer and both device writers get exactly the same
    // calls.
    auto play = [](SDFSerializer& w) {
        const std::vector<int32_t> data{1, 2, 3, 4, 5, 6, 7, 8};
        w.lenctypesBegin(1);
        w.lenctype(0, "E", 1, 0);
        w.lencoding(0, "a", std::vector<int32_t>{1});
        w.lenctypeEnd();
        w.lenctypesEnd();
        w.lschedulesBegin(1, 60);
        w.lschedule(0, "Main", 60, 0);
        for (int i = 0; i < 60; ++i)
            w.lscheduleEntry(i % 11, i, data, 10);
        w.lscheduleEnd();
        w.lschedulesEnd();
    };
    CapturingSink fileSink(512), deviceSink(512);
    SDFSerializer_V3 file(&fileSink, 0);
    // The device writer works on a format 3 writer of its own with a separate sink, so the two
    // outputs can be compared as a whole.
    SDFDeviceSerializer_V3 device(std::make_shared<SDFSerializer_V3>(&deviceSink, 0));
    play(file);
    play(device);
    ASSERT_FALSE(device.hasError());
    Lines fileDump = dumpStream(fileSink.bytes());
    ASSERT_EQ(fileDump.front(), "lenctype max_type=i16:1");
    // Removes the head of the encoding types and the one type, after the ASSERT has made sure they
    // are in front. What is left must equal the device output line by line.
    fileDump.erase(fileDump.begin(), fileDump.begin() + 2);
    EXPECT_EQ(dumpStream(deviceSink.bytes()), fileDump);
    // The schedule head and at least three table messages, so the comparison covers continued
    // tables too.
    EXPECT_GT(fileDump.size(), 3u);

    CapturingSink v2Sink(512);
    SDFDeviceSerializer_V2 v2(&v2Sink, 0, SDFSerializer_V2::kFirstLINSection);
    // The section is opened first, as the Writer above does for format 2.
    v2.sectionBegin(0, "", "", 0, 0);
    play(v2);
    ASSERT_FALSE(v2.hasError());
    // The first message is already the schedule head, so nothing was written for the encoding
    // calls before it.
    EXPECT_EQ(dumpStream(v2Sink.bytes()).front(), "lschedule max_schedule=i16:1 max_schedentries=i16:60");
}

} // namespace

