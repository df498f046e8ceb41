// The LIN and CAN section bodies through a recording writer: the exact call
// sequence and arguments for sections with every list, with empty lists and
// without a bus description, numbers by position against stored numbers,
// the frame-to-node and multiplexer links, comments, and a node of a third
// kind.

#include <gtest/gtest.h>

#include "core/Reference.h"
#include "sdf/model/AbstractNode.h"
#include "sdf/model/CANSignal.h"
#include "sdf/model/Encoding.h"
#include "sdf/model/LINEventFrame.h"
#include "sdf/model/LINSchedule.h"
#include "sdf/model/LINScheduleFrame.h"
#include "sdf/model/LINSporadicFrame.h"
#include "sdf/model/Macro.h"
#include "sdf/model/ModelReferences.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SDFFile.h"
#include "sdf/writer/SDFDataSerialize.h"
#include "support/ModelBuilder.h"
#include "support/RecordingSerializer.h"

using namespace sdf::model;
using sdf::serialize::EEncoding;
using sdf::serialize::SDFDataSerialize;
using Lines = std::vector<std::string>;

namespace {

// The calls of the section's body, between its sectionBegin and sectionEnd.
Lines bodyOf(const std::shared_ptr<AbstractSection>& section)
{
    // The file gets this one section, so the first sectionBegin found below is the section's own
    // and the first sectionEnd after it closes it.
    auto file = SDFFile::create(0, "", 300);
    section->setParent(file);
    kxtest::RecordingSerializer w(300);
    SDFDataSerialize(file, &w).serialize();
    Lines lines = w.lines();
    const auto begin = std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.rfind("sectionBegin", 0) == 0; });
    const auto end = std::find(begin, lines.end(), "sectionEnd()");
    // Skips the sectionBegin line itself. One must have been recorded, or begin + 1 would step
    // past the end of the list.
    return Lines(begin + 1, end);
}

void note(const std::shared_ptr<utils::BaseItem>& item, const std::string& text)
{
    std::make_shared<SDFComment>(0, text)->setParent(item);
}

// The index counts only children of type T, including types derived from it, in their order under
// the description. A position beyond the last throws from at(), and the cast itself is unchecked.
template <class T>
std::shared_ptr<T> child(const std::shared_ptr<AbstractSimplified>& description, size_t index)
{
    return std::static_pointer_cast<T>(description->getChildrenCopy(typeid(T)).at(index));
}

TEST(SDFLINBody, EveryListInOrderWithCommentsLinksAndStoredNumbers)
{
    auto b = kxtest::ModelBuilder::lin("LIN1", 19200);
    // Other is neither master nor slave. It counts in lnodesBegin(4) and holds position 2, yet no
    // line is written for it, which is why the expected numbers go 0, 1, 3.
    b.master("Master", 5, 1).slave("Door", 0x10).node("Other").slave("Seat", -1);
    // 0xFFF in a signed signal of 12 bits is all ones, so the default of Temp is expected as -1.
    // The flags 0x60 of Virt appear as 96.
    b.signal("Speed", 8).signal("Temp", 12, kxtest::ModelBuilder::kSigned, 0xFFF).signal("Virt", 8, 0x60, 3, 0);
    // Status is expected with its stored node 1. Orphan stores 7 where positions run only from 0
    // to 3, and comes out with 3 from the link made below.
    b.frame("Status", 0x10, 2, 1, {{0, 0}, {1, 8}}).frame("Orphan", 0x11, 1, 7, {});
    b.encodingType("Onoff", {std::make_shared<Encoding>(EEncoding::Logical, "off", std::vector<int32_t>{0}),
                             std::make_shared<Encoding>(EEncoding::Physical, "V", std::vector<int32_t>{0, 9, 1, 0, 0, 0})});
    auto section = b.build();
    section->setSourceLines({"LIN_description_file;", "}"});
    const auto d = b.description();
    // A frame-to-node link wins over the stored number.
    std::make_shared<FrameNodeReference>(child<AbstractFrame>(d, 1), child<AbstractNode>(d, 3))->setParent(d);
    // Sporadic and event-triggered frames keep the numbers given here, 5 and 9, then 7 and 8,
    // where nodes, signals and plain frames are numbered by position.
    std::make_shared<LINSporadicFrame>(5, "Spor", std::vector<int32_t>{0, 1, 0})->setParent(d);
    std::make_shared<LINSporadicFrame>(9, "Spor2", std::vector<int32_t>{1, 0, 1, 0, 1})->setParent(d);
    // The unsigned 0xFFFFFFFF is expected as -1, the same 32 bits read as signed, and 0x3A as 58.
    std::make_shared<LINEventFrame>(7, "Evt", 0xFFFFFFFFu, 0x3A, std::vector<uint32_t>{0, 1, 0})->setParent(d);
    std::make_shared<LINEventFrame>(8, "Evt2", 3u, 0x3B, std::vector<uint32_t>{1, 0, 1, 0, 1})->setParent(d);
    // Schedules are written with their stored numbers, which the link steps
    // before writing set to their positions.
    auto table = std::make_shared<LINSchedule>(4, "Main");
    // Main is made with number 4 but expected as schedule 0; likewise Empty, made with 6, comes
    // out as 1.
    table->setParent(d);
    std::make_shared<LINScheduleFrame>(0, 1, std::vector<int32_t>{}, 10)->setParent(table);
    std::make_shared<LINScheduleFrame>(3, 0, std::vector<int32_t>{1, 2, 3, 4}, 20)->setParent(table);
    std::make_shared<LINSchedule>(6, "Empty")->setParent(d);
    note(child<AbstractNode>(d, 0), "node");
    // No line is written for this node, so its comment must not show up either.
    note(child<AbstractNode>(d, 2), "third kind");
    note(child<AbstractSignal>(d, 1), "signal");
    note(child<AbstractFrame>(d, 0), "frame");
    note(child<LINSporadicFrame>(d, 0), "sporadic");
    note(child<LINEventFrame>(d, 1), "event");
    // This text is missing from the expected calls: a comment under a schedule is not written,
    // unlike those of the signal and the frames, which follow their item's line directly.
    note(table, "no schedule comments");

    // Comparing whole lists pins the order of the blocks too: source text first, then nodes,
    // signals, frames, sporadic frames, event-triggered frames, schedules and encoding types.
    EXPECT_EQ(bodyOf(section),
              (Lines{"ldfOriginalBegin()", "line([\"LIN_description_file;\", \"}\"])", "ldfOriginalEnd()",
                     "ldfSimpleBegin(\"2.1\", \"2.1\", 19200, \"LIN1\")",
                     "lnodesBegin(4)",
                     "lnodeMaster(0, \"Master\", 5, 1)", "comment(0, \"node\")",
                     "lnodeSlave(1, \"Door\", 16)",
                     "lnodeSlave(3, \"Seat\", -1)",
                     "lnodesEnd()",
                     "lsignalsBegin(3, 1)",
                     "lsignal(0, \"Speed\", 8, 0, 0, -1)",
                     "lsignal(1, \"Temp\", 12, 2, -1, -1)", "comment(0, \"signal\")",
                     "lsignal(2, \"Virt\", 8, 96, 3, 0)",
                     "lsignalsEnd()",
                     "lframesBegin(2, 2)",
                     "lframe(0, \"Status\", 16, 1, 2, 0, 2, [(0, 0), (1, 8)])", "comment(0, \"frame\")",
                     "lframe(1, \"Orphan\", 17, 3, 1, 0, 2, [])",
                     "lframesEnd()",
                     "lsporadicsBegin(2, 5)",
                     "lsporadic(5, \"Spor\", [0, 1, 0])", "comment(0, \"sporadic\")",
                     "lsporadic(9, \"Spor2\", [1, 0, 1, 0, 1])",
                     "lsporadicsEnd()",
                     "leventsBegin(2, 8)",
                     "levent(7, \"Evt\", -1, 58, [0, 1, 0])",
                     "levent(8, \"Evt2\", 3, 59, [1, 0, 1, 0, 1])", "comment(0, \"event\")",
                     "leventsEnd()",
                     "lschedulesBegin(2, 2)",
                     "lschedule(0, \"Main\", 2, 0)",
                     "lscheduleEntry(0, 1, [], 10)",
                     "lscheduleEntry(3, 0, [1, 2, 3, 4], 20)",
                     "lscheduleEnd()",
                     "lschedule(1, \"Empty\", 0, 0)",
                     "lscheduleEnd()",
                     "lschedulesEnd()",
                     "lenctypesBegin(1)",
                     "lenctype(0, \"Onoff\", 2, 0)",
                     "lencoding(0, \"off\", [0])",
                     "lencoding(1, \"V\", [0, 9, 1, 0, 0, 0])",
                     "lenctypeEnd()",
                     "lenctypesEnd()",
                     "ldfSimpleEnd()"}));
}

TEST(SDFLINBody, EmptyListsAndNoDescription)
{
    // Empty lists keep their begin and end calls with counts of 0, whereas the source text block
    // is left out altogether when there are no lines.
    EXPECT_EQ(bodyOf(kxtest::ModelBuilder::lin("L", 10417).build()),
              (Lines{"ldfSimpleBegin(\"2.1\", \"2.1\", 10417, \"L\")", "lnodesBegin(0)", "lnodesEnd()",
                     "lsignalsBegin(0, 0)", "lsignalsEnd()", "lframesBegin(0, 0)", "lframesEnd()",
                     "lsporadicsBegin(0, 0)", "lsporadicsEnd()", "leventsBegin(0, 0)", "leventsEnd()",
                     "lschedulesBegin(0, 0)", "lschedulesEnd()", "lenctypesBegin(0)", "lenctypesEnd()",
                     "ldfSimpleEnd()"}));

    // Without a description the source text, then the other blocks.
    auto bare = kxtest::ModelBuilder::lin("L").build();
    bare->setSimplified(nullptr);
    // The macro shows that the blocks after the description are still written when it is missing.
    std::make_shared<Macro>("M")->setParent(bare);
    bare->setSourceLines({"text"});
    EXPECT_EQ(bodyOf(bare), (Lines{"ldfOriginalBegin()", "line([\"text\"])", "ldfOriginalEnd()", "macrosBegin(1, -1)",
                                   "macroBegin(0, \"M\", 0)", "macroEnd()", "macrosEnd()"}));
}

TEST(SDFLINBody, AFrameListOfMoreThan64FramesIsAWriterErrorNotCut)
{
    auto b = kxtest::ModelBuilder::lin("L");
    auto section = b.build();
    // 65 entries, one over the limit, against exactly 64 in the event-triggered frame after it.
    std::make_shared<LINSporadicFrame>(0, "Wide", std::vector<int32_t>(65, 1))->setParent(b.description());
    std::make_shared<LINEventFrame>(0, "Full", 0xFFFFFFFFu, 1, std::vector<uint32_t>(64, 2))->setParent(b.description());
    // bodyOf keeps its recorder to itself, and this test needs the recorder's error state, so the
    // same steps are repeated here.
    auto file = SDFFile::create(0, "", 300);
    section->setParent(file);
    kxtest::RecordingSerializer w(300);
    SDFDataSerialize(file, &w).serialize();
    EXPECT_TRUE(w.hasError());
    const Lines lines = w.lines();
    // The opening bracket keeps lsporadicsBegin and lsporadicsEnd from matching. None of the 65
    // entries may appear, not even the first 64.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.rfind("lsporadic(", 0) == 0; }), 0);
    // The list of 64 must be complete, even though its block comes after the one that failed. The
    // lambda builds the expected text, a 2 followed by 63 more, each with a comma before it.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "levent(0, \"Full\", -1, 1, [" + [] {
                  std::string list;
                  for (int i = 0; i < 64; ++i)
                      list += i == 0 ? "2" : ", 2";
                  return list;
              }() + "])"),
              lines.end());
}

TEST(SDFCANBody, EveryListWithMultiplexersPublishersAndFloatEncodings)
{
    auto b = kxtest::ModelBuilder::can("CAN1", true, 500000, 2000000);
    b.node("ECU").node("GW");
    // A and Lost are passed flags 0 but expected with 64. Both name Mux at position 0 as their
    // multiplexer, with the values 5 and 6.
    b.signal("Mux", 4, AbstractSignal::FLAG_MULTIPLEXER)
        .multiplexedSignal("A", 8, 0, 0, 5)
        .multiplexedSignal("Lost", 8, 0, 0, 6)
        .signal("Virt", 8, 0x60, 1);
    // Lone stores node 9 although there are only two nodes, and 9 itself is written, unlike Orphan
    // in the LIN test, where a link wins. 0x123 comes out as 291, and the extended flag as the 1
    // before the signal list.
    b.frame("Frame", 0x123, 8, 1, {{0, 0}, {1, 8}}, AbstractFrame::FLAG_EXTENDED).frame("Lone", 0x7, 2, 9, {});
    b.schedule("Sched", {2, 3});
    // Float encodings go through a call of their own, dencodingFloat, while the logical one uses
    // dencoding. The numbers are passed on as given, with 1.0 and 6.0 printed as 1 and 6.
    b.encodingType("Enc", {std::make_shared<DBCEncoding>(EEncoding::Float, "m", 0.5, 1.0, -10, 10, -4.5, 6.0),
                           std::make_shared<DBCEncoding>(EEncoding::Logical, "on", std::vector<int32_t>{1})});
    b.encodingType("None", {});
    auto section = b.build();
    // The loop below goes over a copy of the children, so detaching a link does not disturb it.
    // The right side of a link is the multiplexed signal, here Lost at position 2. Its value 6
    // stays in the expected line while the multiplexer turns from 0 to -1, so the link decides,
    // not the number given to the builder.
    const auto d = b.description();
    // The multiplexer link of "Lost" is gone: its mref is -1.
    for (const auto& link : d->getChildrenCopy(typeid(utils::ReferenceBase)))
        if (auto mux = std::dynamic_pointer_cast<MultiplexerReference>(link); mux && mux->getRight() == child<AbstractSignal>(d, 2))
            mux->setParent(nullptr);
    note(child<AbstractNode>(d, 1), "node");
    note(child<AbstractSignal>(d, 1), "signal");
    note(child<AbstractFrame>(d, 1), "frame");
    section->setSourceLines({"VERSION"});

    EXPECT_EQ(bodyOf(section),
              (Lines{"dbcOriginalBegin()", "line([\"VERSION\"])", "dbcOriginalEnd()",
                     "dbcSimpleBegin(\"CAN1\", 500000, 2000000, 2, -1, 0, 0, 0, 0)",
                     "dnodesBegin(2)", "dnode(0, \"ECU\")", "dnode(1, \"GW\")", "comment(0, \"node\")", "dnodesEnd()",
                     "dsignalsBegin(4, 1)",
                     "dsignal(0, \"Mux\", 4, 0, -1, 32, -1, -1, [])",
                     "dsignal(1, \"A\", 8, 0, -1, 64, 0, 5, [])", "comment(0, \"signal\")",
                     "dsignal(2, \"Lost\", 8, 0, -1, 64, -1, 6, [])",
                     "dsignal(3, \"Virt\", 8, 1, -1, 96, -1, -1, [])",
                     "dsignalsEnd()",
                     "dframesBegin(2, 2)",
                     "dframe(0, \"Frame\", 291, 1, 8, 100, 0, 1, [(0, 0), (1, 8)])",
                     "dframe(1, \"Lone\", 7, 9, 2, 100, 0, 0, [])", "comment(0, \"frame\")",
                     "dframesEnd()",
                     "dschedulesBegin(1)", "dschedule(0, \"Sched\", 0, [2, 3])", "dschedulesEnd()",
                     "denctypesBegin(2)",
                     "denctype(0, \"Enc\", 2, \"\")",
                     "dencodingFloat(2, \"m\", 0.5, 1, -10, 10, -4.5, 6)",
                     "dencoding(0, \"on\", [1])",
                     "denctypeEnd()",
                     "denctype(1, \"None\", 0, \"\")", "denctypeEnd()",
                     "denctypesEnd()",
                     "dbcSimpleEnd()"}));
}

TEST(SDFCANBody, EmptyListsAndNoDescription)
{
    EXPECT_EQ(bodyOf(kxtest::ModelBuilder::can("C").build()),
              (Lines{"dbcSimpleBegin(\"C\", 500000, 0, 0, -1, 0, 0, 0, 0)", "dnodesBegin(0)", "dnodesEnd()",
                     "dsignalsBegin(0, 0)", "dsignalsEnd()", "dframesBegin(0, 0)", "dframesEnd()",
                     "dschedulesBegin(0)", "dschedulesEnd()", "denctypesBegin(0)", "denctypesEnd()",
                     "dbcSimpleEnd()"}));
    auto bare = kxtest::ModelBuilder::can("C").build();
    bare->setSimplified(nullptr);
    // With no description, source text or macros, sectionEnd follows sectionBegin at once.
    EXPECT_EQ(bodyOf(bare), Lines{});
}

} // namespace
