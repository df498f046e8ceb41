/*
 * Builds small LIN and CAN sections with ModelBuilder, lets post processing turn the numbers in
 * them into links between objects, and checks the result. Node, signal, multiplexer and encoding
 * numbers are positions in the section's lists, so the order of the builder calls decides what a
 * number names. A number that names nothing leaves no link and is not an error. A plain build()
 * already runs post processing, so anything it has to see must be in place before that call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "sdf/model/AbstractEncodingType.h"
#include "sdf/model/AbstractFrame.h"
#include "sdf/model/AbstractNode.h"
#include "sdf/model/CANSignal.h"
#include "sdf/model/LINSection.h"
#include "sdf/model/LINSignal.h"
#include "sdf/model/ModelReferences.h"
#include "sdf/model/PostProcessSection.h"
#include "sdf/model/SignalMap.h"
#include "support/ModelBuilder.h"

namespace {

using namespace sdf::model;
using kxtest::ModelBuilder;
using Call = std::tuple<int, int, std::string>;

// Counts links by their common base class, whatever they join, so a test can show that no
// unexpected link was added. Signal maps are not part of this count; they are checked through
// their frame and signal.
size_t linkCount(const std::shared_ptr<AbstractSection>& section)
{
    return section->getSimplified()->getChildCount(typeid(utils::ReferenceBase));
}

// The link holds the frame at its left end and the node at its right, which is what makes the
// downcast valid. Null means that the frame has no publisher link.
std::shared_ptr<AbstractNode> publisher(const std::shared_ptr<AbstractSection>& section, uint64_t frame)
{
    auto link = FrameNodeReference::firstInParentByLeft(section->getSimplified(), section->getFrameByIndex(frame));
    return link ? std::static_pointer_cast<AbstractNode>(link->getRight()) : nullptr;
}

// Neither a section that has no bus description nor a null section may fail or report any
// progress.
TEST(PostProcessSection, SectionWithoutDescriptionIsLeftAlone)
{
    int calls = 0;
    const PostProcessProgress count = [&](int, int, const std::string&) { ++calls; };
    postProcessSection(LINSection::create("LIN1", "", 0, 0), count);
    postProcessSection(nullptr, count);
    EXPECT_EQ(calls, 0);
}

TEST(PostProcessSection, FramesAreLinkedToTheNodeAtTheirNodeNumber)
{
    // The master takes position 0 and Door position 1. Node numbers -1 and 2 therefore name
    // nobody, and five frames yield three links.
    auto section = ModelBuilder::lin()
                       .master("Master")
                       .slave("Door", 1)
                       .frame("ByMaster", 1, 1, 0, {})
                       .frame("ByDoor", 2, 1, 1, {})
                       .frame("NoNode", 3, 1, -1, {})
                       .frame("PastTheNodes", 4, 1, 2, {})
                       .frame("AlsoByDoor", 5, 1, 1, {})
                       .build();
    EXPECT_EQ(publisher(section, 0), section->getNodeByIndex(0));
    EXPECT_EQ(publisher(section, 1), section->getNodeByIndex(1));
    EXPECT_FALSE(publisher(section, 2));
    EXPECT_FALSE(publisher(section, 3));
    EXPECT_EQ(linkCount(section), 3u);

    // The same links read from the node's side: its frames come back in frame order, with the
    // unrelated frames left out.
    auto doorFrames = section->getNodeByIndex(1)->getFrames();
    ASSERT_EQ(doorFrames.size(), 2u);
    EXPECT_EQ(doorFrames[0]->getName(), "ByDoor");
    EXPECT_EQ(doorFrames[1]->getName(), "AlsoByDoor");
}

TEST(PostProcessSection, SignalMapsAreSharedByFrameAndSignal)
{
    // Each pair is a signal number and a bit position. With signals 0 to 4 present, 7 and -2 name
    // nothing, so both frames end up with one map although they list two pairs.
    auto section = ModelBuilder::lin()
                       .signal("S0", 8).signal("S1", 8).signal("S2", 8).signal("S3", 8).signal("S4", 8)
                       .frame("F", 0x10, 4, -1, {{2, 0}, {7, 16}})
                       .frame("G", 0x11, 4, -1, {{2, 8}, {-2, 0}})
                       .build();
    auto frame = section->getFrameByIndex(0);
    ASSERT_EQ(frame->getSignalMappings_Count(), 1u);
    auto map = frame->getSignalMappingByIndex(0);
    auto signal2 = section->getSignalByIndex(2);
    EXPECT_EQ(map->getSignal(), signal2);
    EXPECT_EQ(map->getFrame(), frame);
    EXPECT_EQ(map->getBitPosition(), 0u);
    // The pairs as read stay in the frame.
    EXPECT_EQ(frame->getSignalList().size(), 2u);

    // Signal 2 is carried by both frames, in frame order.
    ASSERT_EQ(signal2->getMapping_Count(), 2u);
    // Comparing pointers shows that there is one map object reached from both ends, so a change
    // made through the frame is seen through the signal.
    EXPECT_EQ(signal2->getMappingByIndex(0), map);
    EXPECT_EQ(signal2->getMappingByIndex(1)->getFrame(), section->getFrameByIndex(1));
    EXPECT_EQ(signal2->getMappingByIndex(1)->getBitPosition(), 8u);
    EXPECT_EQ(section->getFrameByIndex(1)->getSignalMappings_Count(), 1u);
    EXPECT_EQ(section->getSignalByIndex(0)->getMapping_Count(), 0u);
}

TEST(PostProcessSection, MultiplexedCANSignalsAreLinkedToTheirMultiplexer)
{
    constexpr uint32_t kMux = AbstractSignal::FLAG_MULTIPLEXER;
    auto builder = ModelBuilder::can()
                       .signal("Mux", 8, kMux)               // 0
                       .multiplexedSignal("A", 8, 0, 0, 1)   // 1: multiplexed by 0
                       .multiplexedSignal("B", 8, 0, 0, 2)   // 2: multiplexed by 0
                       .signal("Plain", 8)                   // 3: bit 6 clear, no link
                       .multiplexedSignal("Far", 8, 0, 9, 1) // 4: names no signal
                       .multiplexedSignal("ToLin", 8, 0, 6, 1); // 5: names a signal that is no CAN signal
    // Attached by hand because this signal must be a LINSignal inside a CAN description. It
    // follows signals 0 to 5 and so becomes number 6, the one ToLin refers to. It has to be there
    // before build() resolves the references.
    std::make_shared<LINSignal>(6, "Lin", 8, 0, 0, 0xFFFFFFFF)->setParent(builder.description());
    // Gives Plain a multiplexer number that does exist. Without the multiplexed flag the number
    // must still be ignored.
    std::static_pointer_cast<CANSignal>(builder.section()->getSignalByIndex(3))->setMultiplexerReference(0);
    auto section = builder.build();

    auto mux = std::static_pointer_cast<CANSignal>(section->getSignalByIndex(0));
    auto links = MultiplexerReference::findInParentByLeft<MultiplexerReference>(section->getSimplified(), mux);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0]->getRight(), section->getSignalByIndex(1));
    EXPECT_EQ(links[1]->getRight(), section->getSignalByIndex(2));
    // The search above sees links that start at Mux; this total also rules out links made for
    // Plain, Far or ToLin from some other signal.
    EXPECT_EQ(linkCount(section), 2u);
}

TEST(PostProcessSection, EncodingsAreAttachedByPosition)
{
    using sdf::serialize::EEncoding;
    auto onOff = std::make_shared<Encoding>(EEncoding::Logical, "On", std::vector<int32_t>{1});
    // The 5 and -1 act as factor and power of ten: the raw value 101 gives 101 * 5 / 10 = 50.5,
    // the text expected below.
    auto speed = std::make_shared<Encoding>(EEncoding::Physical, "km/h", std::vector<int32_t>{0, 255, 5, -1, 0, 0});
    auto builder = ModelBuilder::lin()
                       .encodingType("OnOff", {onOff})
                       .encodingType("Speed", {speed})
                       .signal("Switch", 1, 0, 0, 0)
                       .signal("Velocity", 8, 0, 0, 1)
                       .signal("Unknown", 8, 0, 0, 2)
                       .signal("None", 8);
    // An encoding already set stays when the number names nothing.
    auto kept = std::make_shared<AbstractEncodingType>("Kept");
    // Set before build(), so post processing meets a signal that already has an encoding. Its
    // number 2 lies past the two types at positions 0 and 1.
    builder.section()->getSignalByIndex(2)->setEncoding(kept);
    auto section = builder.build();

    EXPECT_EQ(section->getSignalByIndex(0)->getEncodingByVoid()->getName(), "OnOff");
    auto velocity = section->getSignalByIndex(1);
    EXPECT_EQ(velocity->getEncodingByVoid()->getName(), "Speed");
    EXPECT_EQ(section->getSignalByIndex(2)->getEncodingByVoid(), kept);
    EXPECT_FALSE(section->getSignalByIndex(3)->getEncodingByVoid());

    char text[32];
    char unit[16];
    // Both sizes are one less than their arrays, which leaves a byte for the terminating zero that
    // the string comparisons rely on.
    uint64_t textSize = 31, unitSize = 15;
    EXPECT_EQ(velocity->encode(101, text, textSize, unit, unitSize), 0);
    EXPECT_STREQ(text, "50.5");
    EXPECT_STREQ(unit, "km/h");
}

TEST(PostProcessSection, ProgressCountsFramesThenSignals)
{
    std::vector<Call> calls;
    auto section = ModelBuilder::lin()
                       .signal("A", 8).signal("B", 8).signal("C", 8).signal("D", 8).signal("E", 8)
                       .frame("F1", 1, 1, -1, {}).frame("F2", 2, 1, -1, {}).frame("F3", 3, 1, -1, {})
                       .build(true, [&](int total, int current, const std::string& text) {
                           calls.emplace_back(total, current, text);
                       });
    const std::string frames = "post processing frames";
    const std::string signals = "post processing signals";
    // The total is 3 frames + 5 signals = 8. The counter starts at 1 and runs on from frames into
    // signals instead of starting again, so the first signal reports 4.
    const std::vector<Call> expected = {{8, 1, frames},  {8, 2, frames},  {8, 3, frames},  {8, 4, signals},
                                        {8, 5, signals}, {8, 6, signals}, {8, 7, signals}, {8, 8, signals}};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(section->getSignalCount(), 5u);
}

TEST(PostProcessSection, SecondRunAddsNothing)
{
    auto section = ModelBuilder::can()
                       .node("ECU")
                       .signal("Mux", 8, AbstractSignal::FLAG_MULTIPLEXER)
                       .multiplexedSignal("A", 8, 0, 0, 1)
                       .frame("F", 0x100, 8, 0, {{0, 0}, {1, 8}})
                       .build();
    const size_t links = linkCount(section);
    // One link joins the frame to ECU and one joins Mux to A. The two signal maps are not in this
    // number, which is why they are checked separately below.
    ASSERT_EQ(links, 2u);
    int calls = 0;
    postProcessSection(section, [&](int, int, const std::string&) { ++calls; });
    EXPECT_EQ(linkCount(section), links);
    EXPECT_EQ(section->getFrameByIndex(0)->getSignalMappings_Count(), 2u);
    EXPECT_EQ(section->getSignalByIndex(1)->getMapping_Count(), 1u);
    // Without a single progress call, the second run is seen to stop before it walks the frames
    // and signals again.
    EXPECT_EQ(calls, 0);
}

// A CAN FD frame of 64 bytes decoded through its signal maps, as a channel
// does: every signal inside the payload reads its bytes, one placed past the
// end is refused without touching the output.
TEST(PostProcessSection, CanFdPayloadOf64BytesReadsSafely)
{
    constexpr uint32_t kIntel = ModelBuilder::kIntel;
    // The second argument makes this a CAN FD description, and the frame built under it is
    // expected to carry FLAG_FD.
    auto section = ModelBuilder::can("FD", true)
                       .signal("First", 8, kIntel)          // byte 0
                       .signal("Wide", 64, kIntel)          // bytes 8..15
                       .signal("Last", 8, kIntel)           // byte 63
                       .signal("Motorola", 16)              // bytes 62..63, big-endian
                       .signal("Beyond", 8, kIntel)         // byte 64: outside
                       .frame("Jumbo", 0x200, 64, -1, {{0, 0}, {1, 64}, {2, 504}, {3, 503}, {4, 512}})
                       .build();
    auto frame = section->getFrameByIndex(0);
    ASSERT_EQ(frame->getSignalMappings_Count(), 5u);
    EXPECT_NE(frame->getFlags() & AbstractFrame::FLAG_FD, 0u);

    uint8_t data[64];
    // Every byte holds its index plus one, so a value read back tells which bytes it came from.
    for (int i = 0; i < 64; ++i)
        data[i] = static_cast<uint8_t>(i + 1);
    std::vector<uint64_t> values;
    std::vector<int> results;
    for (const auto& map : frame->getSignalMappings()) {
        // A marker that no payload read here produces; finding it unchanged after the refused read
        // proves that the output was not written.
        uint64_t value = 0xDEADBEEF;
        results.push_back(map->getSignal()->getValueFromFrameData(data, 64, map->getBitPosition(), value));
        values.push_back(value);
    }
    EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 0, -100008}));
    EXPECT_EQ(values[0], 1u);
    // Bytes 8 to 15 hold 0x09 to 0x10, and the lowest byte comes first in Intel order, so 0x10
    // ends up at the top.
    EXPECT_EQ(values[1], 0x100F0E0D0C0B0A09u);
    EXPECT_EQ(values[2], 64u);
    // Bytes 62 and 63 hold 0x3F and 0x40, and big-endian order puts byte 62 on top.
    EXPECT_EQ(values[3], 0x3F40u);
    EXPECT_EQ(values[4], 0xDEADBEEFu);
}

} // namespace
