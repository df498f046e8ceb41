#include "ModelFixtures.h"

#include "sdf/model/AbstractNode.h"
#include "sdf/model/CANFrame.h"
#include "sdf/model/EmulationSetup.h"
#include "sdf/model/ModelReferences.h"
#include "sdf/model/SignalMap.h"

#include <gtest/gtest.h>

using namespace kxtest;

namespace {

// A LIN-like section: a master node that publishes two frames, a slave
// node listed only as monitored, and an unlinked frame.
struct NodeFixture : ::testing::Test {
    BusSection s;
    std::shared_ptr<AbstractNode> master = s.add(std::make_shared<AbstractNode>(0, "Master"));
    std::shared_ptr<AbstractNode> slave = s.add(std::make_shared<AbstractNode>(1, "Slave"));
    std::shared_ptr<TestFrame> f1 = s.add(std::make_shared<TestFrame>("One", 1));
    std::shared_ptr<TestFrame> f2 = s.add(std::make_shared<TestFrame>("Two", 2));
    std::shared_ptr<TestFrame> f3 = s.add(std::make_shared<TestFrame>("Three", 3));
    std::shared_ptr<TestFrame> orphan = s.add(std::make_shared<TestFrame>("Orphan", 4));
    std::shared_ptr<EmulationSetup> setup = s.section->getEmulationSetup();

    void SetUp() override
    {
        for (auto& f : {f2, f1})
            std::make_shared<FrameNodeReference>(f, master)->setParent(s.bus);
        std::make_shared<FrameNodeReference>(f3, slave)->setParent(s.bus);
        master->setEmulated(true);
        std::make_shared<EmulatedNodeReference>(setup, master)->setParent(s.section);
        std::make_shared<MonitoredNodeReference>(setup, slave)->setParent(s.section);
    }
};

} // namespace

TEST_F(NodeFixture, NodeFramesFollowLinkOrder)
{
    auto frames = master->getFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], f2);
    EXPECT_EQ(frames[1], f1);
    EXPECT_EQ(master->getFrame_Count(), 2u);
    EXPECT_EQ(master->getFrameByIndex(1), f1);
    EXPECT_EQ(master->getFrameByIndex(2), nullptr);
    EXPECT_EQ(master->getFrameByName("One"), f1);
    EXPECT_EQ(master->getFrameByName("one"), nullptr);

    AbstractNode alone(0, "N");
    EXPECT_EQ(alone.getFrame_Count(), 0u);
    EXPECT_EQ(alone.getNodeKind(), 2u);
}

TEST_F(NodeFixture, EmulationModeOverridesTheFile)
{
    EXPECT_TRUE(master->isEmulated());
    master->setEmulationMode(AbstractNode::EMULATION_OFF);
    EXPECT_FALSE(master->isEmulated());
    master->setEmulationMode(AbstractNode::EMULATION_AS_FILE);
    EXPECT_TRUE(master->isEmulated());
    slave->setEmulationMode(AbstractNode::EMULATION_ON);
    EXPECT_TRUE(slave->isEmulated());
}

TEST_F(NodeFixture, FrameEmulatedThroughItsPublisher)
{
    bool valid = false;
    EXPECT_TRUE(f1->isEmulated(valid));
    EXPECT_TRUE(valid);
    EXPECT_FALSE(f3->isEmulated(valid)); // publisher only monitored
    EXPECT_FALSE(orphan->isEmulated(valid));

    master->setEmulationMode(AbstractNode::EMULATION_OFF);
    EXPECT_FALSE(setup->isEmulated(f1));
    master->setEmulationMode(AbstractNode::EMULATION_AS_FILE);
    EXPECT_TRUE(setup->isEmulated(f1));
    EXPECT_FALSE(setup->isNodeEmulated(nullptr));
}

TEST_F(NodeFixture, SignalEmulatedWhenAnyFrameIs)
{
    auto sig = s.signal("x", 8);
    for (auto& f : std::vector<std::shared_ptr<AbstractFrame>>{f3, f1})
        sig->addMapping(std::make_shared<SignalMap>(f, sig, 0));
    EXPECT_TRUE(setup->isSignalEmulated(sig)); // the second frame decides
    bool valid = false;
    EXPECT_TRUE(sig->isEmulated(valid));

    auto unmapped = s.signal("y", 8);
    EXPECT_FALSE(setup->isSignalEmulated(unmapped));
    EXPECT_FALSE(unmapped->isEmulated(valid));
    EXPECT_TRUE(valid);
    auto virt = s.signal("v", 8, AbstractSignal::FLAG_VIRTUAL);
    EXPECT_TRUE(virt->isEmulated(valid));
}

TEST(Emulation, CANFramesFollowTheirPeriodicFlag)
{
    BusSection s(sdf::SECTION_CAN);
    auto node = s.add(std::make_shared<AbstractNode>(0, "N"));
    node->setEmulated(true);
    auto setup = s.section->getEmulationSetup();
    std::make_shared<EmulatedNodeReference>(setup, node)->setParent(s.section);
    auto cyclic = s.add(std::make_shared<CANFrame>(0, "C", 1, 0, 8, 100, 0, AbstractFrame::FLAG_CYCLIC));
    auto plain = s.add(std::make_shared<CANFrame>(1, "P", 2, 0, 8, 0, 0, 0));
    for (auto& f : {cyclic, plain})
        std::make_shared<FrameNodeReference>(f, node)->setParent(s.bus);
    node->setEmulationMode(AbstractNode::EMULATION_OFF);
    EXPECT_TRUE(setup->isEmulated(cyclic));
    node->setEmulationMode(AbstractNode::EMULATION_ON);
    EXPECT_FALSE(setup->isEmulated(plain));
}
