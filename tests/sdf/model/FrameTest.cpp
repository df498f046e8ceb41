#include "ModelFixtures.h"

#include "sdf/model/CANFrame.h"
#include "sdf/model/LINEventFrame.h"
#include "sdf/model/SDFSupport.h"
#include "sdf/model/SignalMap.h"

#include <gtest/gtest.h>

using namespace kxtest;

TEST(Frame, FrameByIdComparesTheExtendedFlagOnCANOnly)
{
    BusSection lin(sdf::SECTION_LIN);
    auto lf = lin.add(std::make_shared<TestFrame>("F", 0x100, 8, AbstractFrame::FLAG_EXTENDED));
    EXPECT_EQ(lin.bus->frameById({0x100}, false), lf);
    EXPECT_EQ(lin.bus->frameById({0x100}, true), lf);

    BusSection can(sdf::SECTION_CAN);
    auto std11 = can.add(std::make_shared<CANFrame>(0, "A", 0x123, 0, 8, 0, 0, 0));
    auto ext = can.add(std::make_shared<CANFrame>(1, "B", 0x123, 0, 8, 0, 0, AbstractFrame::FLAG_EXTENDED));
    auto dup = can.add(std::make_shared<CANFrame>(2, "C", 0x123, 0, 8, 0, 0, 0));
    EXPECT_EQ(can.bus->frameById({0x123}, false), std11); // the first of two
    EXPECT_EQ(can.bus->frameById({0x123}, true), ext);
    EXPECT_EQ(can.bus->frameById({0x124}, false), nullptr);
    (void)dup;
}

TEST(Frame, FDFlags)
{
    CANFrame frame(0, "F", 1, 0, 64, 10, 0, 0x60);
    EXPECT_TRUE(frame.isFDFrame());
    frame.setFDFrame(false);
    EXPECT_EQ(frame.getFlags(), 0x40u);
    EXPECT_TRUE(frame.isCANFD());
    frame.setBitrateSwitching(false);
    EXPECT_FALSE(frame.isCANFD());
    EXPECT_TRUE(frame.isCANItem());

    auto copy = std::static_pointer_cast<CANFrame>(frame.clone());
    EXPECT_EQ(copy->getFrameNumber(), 0u);
    EXPECT_EQ(copy->getCycleTime(), 10u);
    EXPECT_EQ(copy->size(), 64);
    EXPECT_EQ(copy->getSignalMappings_Count(), 0u);
}

TEST(Frame, BitrateSwitchingNeeds315Once)
{
    BusSection s(sdf::SECTION_CAN);
    s.add(std::make_shared<CANFrame>(0, "first", 1, 0, 8, 0, 0, 0));
    auto frame = s.add(std::make_shared<CANFrame>(4, "Fast", 2, 0, 64, 0, 0, 0x60));
    SDFSupport<302>::create(frame, "other rule")->setParent(s.section);

    frame->updateSDFSupport(s.section);
    auto records = SDFSupportBase::findByItem(s.section, frame);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1]->getVersion(), 315);
    EXPECT_EQ(records[1]->getReason(), "the Frame Fast(1) uses CAN-FD baudrate switching.");

    frame->updateSDFSupport(s.section); // keeps the record it has
    auto again = SDFSupportBase::findByItem(s.section, frame);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1], records[1]);

    frame->setBitrateSwitching(false);
    frame->updateSDFSupport(s.section);
    auto after = SDFSupportBase::findByItem(s.section, frame);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0]->getVersion(), 302); // other versions are never touched
    EXPECT_EQ(s.section->getRequiredVersion(), 302);
}

TEST(Frame, MappingsAndEventFrames)
{
    BusSection s;
    auto frame = s.add(std::make_shared<TestFrame>("F", 1));
    auto signal = s.signal("x", 8);
    frame->addSignalMapping(std::make_shared<SignalMap>(frame, signal, 3));
    EXPECT_EQ(frame->getSignalMappings_Count(), 1u);
    EXPECT_EQ(frame->getSignalMappingByIndex(0)->getBitPosition(), 3u);
    EXPECT_EQ(frame->getSignalMappingByIndex(1), nullptr);

    LINEventFrame none(0, "E", 0xFFFFFFFF, 0x3C, {});
    EXPECT_FALSE(none.containsFrame(0));
    LINEventFrame some(5, "E", 2, 0x3C, {1, 4});
    EXPECT_TRUE(some.containsFrame(4));
    EXPECT_FALSE(some.containsFrame(2));
    auto copy = std::static_pointer_cast<LINEventFrame>(some.clone());
    EXPECT_EQ(copy->getNumber(), 0u);
    EXPECT_EQ(copy->getAssociatedFrames(), (std::vector<uint32_t>{1, 4}));
    EXPECT_EQ(copy->frameId(), 0x3C);
}

TEST(Frame, SignalMapDoesNotReachADeadEnd)
{
    auto frame = std::make_shared<TestFrame>("F", 1);
    auto signal = std::make_shared<AbstractSignal>(0, "x", 8, AbstractSignal::FLAG_MULTIPLEXER, 0, 0);
    auto map = std::make_shared<SignalMap>(frame, signal, 0);
    signal->addMapping(map);
    EXPECT_TRUE(map->isMultiplexerMapping());
    frame.reset();
    EXPECT_EQ(map->getFrame(), nullptr);
    bool valid = false;
    EXPECT_FALSE(signal->isEmulated(valid));
    EXPECT_TRUE(valid);
}

TEST(Frame, OutsideASectionIsNotEmulatedAndInvalid)
{
    auto bus = std::make_shared<TestBus>(AbstractSimplified::KIND_CAN);
    auto frame = std::make_shared<CANFrame>(0, "F", 1, 0, 8, 0, 0, AbstractFrame::FLAG_CYCLIC);
    frame->setParent(bus);
    bool valid = true;
    EXPECT_FALSE(frame->isEmulated(valid));
    EXPECT_FALSE(valid);
}
