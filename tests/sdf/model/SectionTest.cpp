/*
 * Checks which members a section creates for itself and how its lookups find nodes, frames and
 * signals. A section from TestSection::create has no bus description, and its lookups then answer
 * 0, nullptr, an empty list or -1 for the speed. BusSection supplies a description, and the same
 * calls answer from its children, in the order they were added. Local macro signals share the
 * number lookup with the bus signals but use negative numbers.
 */
#include "ModelFixtures.h"

#include "sdf/model/AbstractNode.h"
#include "sdf/model/CANFrame.h"
#include "sdf/model/EmulationSetup.h"
#include "sdf/model/EventDevice.h"
#include "sdf/model/JORQSetup.h"
#include "sdf/model/LocalMacroSignal.h"
#include "sdf/model/TovrinUISubmenuEntry.h"
#include "sdf/model/VeskKeyboard.h"
#include "sdf/model/VeskLogger.h"

#include <gtest/gtest.h>

using namespace kxtest;

TEST(Section, FactoryParentsDefaultMembersInOrder)
{
    auto lin = TestSection::create("L", sdf::SECTION_LIN);
    // JORQ setup, logger, keyboard, menu root, then the emulation setup and
    // the event devices: each the first child of its own list.
    EXPECT_EQ(lin->getJORQSetup()->getParent(), lin);
    EXPECT_EQ(lin->getVeskLogger()->getParent(), lin);
    EXPECT_EQ(lin->getVeskKeyboard()->getParent(), lin);
    EXPECT_EQ(lin->getMenuRoot()->getParent(), lin);
    EXPECT_EQ(lin->getMenuRoot()->getKind(), TovrinUIElementBase::KIND_SUBMENU);
    EXPECT_EQ(lin->getMenuRoot()->getName(), "");
    EXPECT_EQ(lin->getJORQSetup()->getVersion(), 0xFFFFFFFFu);
    EXPECT_EQ(lin->getVeskLogger()->getFilterType(), 0xFFFFFFFFu);
    EXPECT_EQ(lin->getChildCount(typeid(EmulationSetup)), 1u);

    // Position and category differ: category 2 sits at position 0, category 0 at 1 and category 1
    // at 2. Code that wants a certain device has to ask by category, and an unknown category such
    // as 255 gives nullptr.
    auto devices = lin->getEventDevices();
    ASSERT_EQ(devices.size(), 4u);
    const uint32_t order[] = {2, 0, 1, 3};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(devices[i]->getCategory(), order[i]);
    EXPECT_EQ(lin->getEventDeviceByCategory(3), devices[3]);
    EXPECT_EQ(lin->getEventDeviceByCategory(255), nullptr);

    auto device = TestSection::create("D", sdf::SECTION_DEVICE);
    EXPECT_TRUE(device->getEventDevices().empty());
    // The count has to be read before getEmulationSetup is called, because that getter creates the
    // setup in a device section. A second call returns the same object and makes no other.
    EXPECT_EQ(device->getChildCount(typeid(EmulationSetup)), 0u);
    EXPECT_EQ(device->getVeskKeyboard()->getParent(), device);
    auto setup = device->getEmulationSetup();
    EXPECT_EQ(setup->getParent(), device);
    EXPECT_EQ(device->getEmulationSetup(), setup);
}

TEST(Section, CloneIsAFreshCompletedSection)
{
    BusSection s;
    // The clone keeps the name but not the bus description. It builds default members of its own,
    // so it has another menu root and four event devices, not eight.
    auto copy = std::dynamic_pointer_cast<AbstractSection>(s.section->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getName(), "S");
    EXPECT_EQ(copy->getSimplified(), nullptr);
    EXPECT_NE(copy->getMenuRoot(), s.section->getMenuRoot());
    EXPECT_EQ(copy->getEventDevices().size(), 4u);
}

TEST(Section, LookupsWithoutBusDescription)
{
    auto section = TestSection::create("S", sdf::SECTION_CAN);
    EXPECT_EQ(section->getNodeCount(), 0u);
    EXPECT_EQ(section->getFrameCount(), 0u);
    EXPECT_EQ(section->getSignalCount(), 0u);
    EXPECT_EQ(section->getScheduleCount(), 0u);
    EXPECT_EQ(section->getFrameByName("F"), nullptr);
    EXPECT_EQ(section->getSignalByIndex(0), nullptr);
    // The local signals hang below the description too, so even a negative number finds nothing
    // here.
    EXPECT_EQ(section->getSignalByNumber(-2), nullptr);
    EXPECT_TRUE(section->getNodes().empty());
    EXPECT_EQ(section->getSpeed(), -1);
}

TEST(Section, SignalNumbersNameBusAndLocalSignals)
{
    BusSection s;
    auto a = s.signal("a", 8);
    auto b = s.signal("b", 8);
    // Adds the local signals under the bus. They do not raise getSignalCount, which stays at 2.
    LocalMacroSignal::createAll(s.bus);

    EXPECT_EQ(s.section->getSignalCount(), 2u);
    EXPECT_EQ(s.section->getSignalByNumber(0), a);
    EXPECT_EQ(s.section->getSignalByNumber(1), b);
    EXPECT_EQ(s.section->getSignalByNumber(2), nullptr);
    // -1 names no signal. The local ones tested run from -2, __Return, to -15, __GosubLevel, and
    // -16 is already outside.
    EXPECT_EQ(s.section->getSignalByNumber(-1), nullptr);
    auto ret = s.section->getSignalByNumber(-2);
    ASSERT_TRUE(ret);
    EXPECT_EQ(ret->getName(), "__Return");
    EXPECT_EQ(ret->signalNr(), -2);
    EXPECT_EQ(s.section->getSignalByNumber(-15)->getName(), "__GosubLevel");
    EXPECT_EQ(s.section->getSignalByNumber(-16), nullptr);
    EXPECT_EQ(s.section->getSignalByName("b"), b);
    EXPECT_EQ(b->signalNr(), 1);
}

TEST(Section, TypedLookupsGoThroughTheBusDescription)
{
    BusSection s;
    auto n1 = s.add(std::make_shared<AbstractNode>(7, "N"));
    // Shares its name with the first node, so a lookup by name can only reach n1; this one is
    // found by index.
    auto n2 = s.add(std::make_shared<AbstractNode>(8, "N"));
    auto f = s.add(std::make_shared<TestFrame>("F", 0x10));
    EXPECT_EQ(s.section->getNodeCount(), 2u);
    EXPECT_EQ(s.section->getNodeByName("N"), n1);
    EXPECT_EQ(s.section->getNodeByIndex(1), n2);
    EXPECT_EQ(s.section->getNodeByIndex(2), nullptr);
    EXPECT_EQ(s.section->getFrameByIndex(0), f);
    // The number is the node's position among the nodes, here 1, and not the 8 given to its
    // constructor.
    EXPECT_EQ(n2->nodeNr(), 1);
    EXPECT_EQ(s.section->getSpeed(), 19200);

    // A second description replaces the first for the lookups; the first stays a child.
    auto other = std::make_shared<TestBus>(AbstractSimplified::KIND_LIN, 9600);
    s.section->setSimplified(other);
    EXPECT_EQ(s.section->getNodeCount(), 0u);
    EXPECT_EQ(s.section->getSpeed(), 9600);
    EXPECT_EQ(s.section->getChildCount(typeid(AbstractSimplified)), 2u);
}

TEST(Section, NameLookupsAreExactAndFirstWins)
{
    BusSection s;
    auto f1 = s.add(std::make_shared<TestFrame>("Frame", 1));
    // A duplicate name is accepted when added; the later frame just stays hidden from the lookup
    // by name.
    s.add(std::make_shared<TestFrame>("Frame", 2));
    auto x1 = s.signal("x", 8);
    s.signal("x", 8);
    EXPECT_EQ(s.section->getFrameByName("Frame"), f1);
    EXPECT_EQ(s.section->getFrameByName("frame"), nullptr);
    EXPECT_EQ(s.section->getSignalByName("x"), x1);
    EXPECT_EQ(s.section->getSignalByName("X"), nullptr);
    // An empty name matches nothing and does not fall back to the first signal.
    EXPECT_EQ(s.section->getSignalByName(""), nullptr);
}
