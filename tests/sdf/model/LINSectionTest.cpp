#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

#include "sdf/model/AbstractSchedule.h"
#include "sdf/model/CoolingNode.h"
#include "sdf/model/CoolingResponse.h"
#include "sdf/model/EmulationSetup.h"
#include "sdf/model/EventDevice.h"
#include "sdf/model/JORQSetup.h"
#include "sdf/model/LINFrame.h"
#include "sdf/model/LINNode.h"
#include "sdf/model/LINSchedule.h"
#include "sdf/model/LINScheduleFrame.h"
#include "sdf/model/LINSection.h"
#include "sdf/model/LINSignal.h"
#include "sdf/model/LINSporadicFrame.h"
#include "sdf/model/SDFFile.h"
#include "sdf/model/SimplifiedLDF.h"
#include "core/SharedObject.h"
#include "sdf/model/TovrinUISubmenuEntry.h"
#include "sdf/model/VeskKeyboard.h"
#include "sdf/model/VeskLogger.h"
#include "support/ModelBuilder.h"

namespace {

using namespace sdf::model;
using kxtest::ModelBuilder;

std::vector<uint32_t> eventCategories(AbstractSection& section)
{
    std::vector<uint32_t> out;
    for (const auto& device : section.getEventDevices())
        out.push_back(device->getCategory());
    return out;
}

// The members every bus section gets from its factory.
void expectBusSectionMembers(const std::shared_ptr<AbstractSection>& section)
{
    const auto self = std::static_pointer_cast<utils::BaseItem>(section);
    EXPECT_EQ(section->getJORQSetup()->getParent(), self);
    EXPECT_EQ(section->getVeskLogger()->getParent(), self);
    EXPECT_EQ(section->getVeskKeyboard()->getParent(), self);
    EXPECT_EQ(section->getMenuRoot()->getParent(), self);
    EXPECT_EQ(section->getChildCount(typeid(EmulationSetup)), 1u);
    EXPECT_EQ(eventCategories(*section), (std::vector<uint32_t>{2, 0, 1, 3}));
}

TEST(LINSection, FactoryParentsTheDefaultMembers)
{
    auto section = LINSection::create("LIN1", "front", 0, 7);
    expectBusSectionMembers(section);
    EXPECT_EQ(section->type(), sdf::SECTION_LIN);
    EXPECT_EQ(section->getTypeCode(), 0u);
    EXPECT_EQ(section->getFlags(), 7u);
    EXPECT_EQ(&section->getItemType(), &typeid(AbstractSection));
}

TEST(LINSection, NoHandleOutlivesItsSection)
{
    auto file = SDFFile::create(0, "test", 321);
    auto first = LINSection::create("LIN1", "", 0, 0);
    first->setParent(file);
    SharedObject::Handle handle = SharedObject::getHandle(first->getPropertyManager());
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(SharedObject::lookup(handle));

    first.reset();
    file.reset();
    EXPECT_FALSE(SharedObject::lookup(handle));
    // A section made afterwards, possibly at the same address, is not
    // reached through the old handle until it is registered itself.
    auto second = LINSection::create("LIN2", "", 0, 0);
    EXPECT_FALSE(SharedObject::lookup(handle));
}

TEST(LINSection, CopyIsANewEmptySection)
{
    auto section = ModelBuilder::lin("LIN1").master("M").signal("S", 8).frame("F", 1, 1, 0, {{0, 0}}).build();
    std::make_shared<CoolingNode>(1, 0, "Fan")->setParent(section);
    auto copy = std::dynamic_pointer_cast<LINSection>(section->clone());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, section);
    EXPECT_EQ(copy->getName(), "LIN1");
    EXPECT_EQ(copy->getTypeCode(), section->getTypeCode());
    EXPECT_FALSE(copy->getSimplified());
    EXPECT_EQ(copy->getFrameCount(), 0u);
    EXPECT_TRUE(copy->getCoolingNodes().empty());
    expectBusSectionMembers(copy);
    EXPECT_NE(copy->getJORQSetup(), section->getJORQSetup());
}

TEST(LINSignal, ByteArrayRule)
{
    struct Case {
        int32_t size;
        uint32_t flags;
        bool byteArray;
    };
    const Case cases[] = {
        {17, 0, true}, {16, 0, false}, {64, 0x02, true}, {64, 0x40, false}, {24, 0x20, false}, {24, 0x60, false},
    };
    for (const Case& c : cases) {
        LINSignal signal(0, "S", c.size, c.flags, 0, 0xFFFFFFFF);
        EXPECT_EQ(signal.isByteArray(), c.byteArray) << c.size << " " << c.flags;
        EXPECT_EQ(std::static_pointer_cast<LINSignal>(signal.clone())->isByteArray(), c.byteArray);
    }

    auto section = ModelBuilder::lin().signal("A", 8).build();
    auto description = section->getSimplified();
    description->createSignal("Virtual", 32, 0, 0, 0xFFFFFFFF);
    auto created = section->getSignalByIndex(1);
    ASSERT_TRUE(created);
    EXPECT_FALSE(created->isByteArray());
    EXPECT_EQ(created->getFlags() & 0x60u, 0x60u);
    EXPECT_EQ(created->signalNr(), 1);
}

TEST(LINSignal, NumberIsThePositionAndCopyKeepsTheValues)
{
    auto description = std::make_shared<SimplifiedLDF>("2.1", "2.1", 19200, "bus");
    auto signal = std::make_shared<LINSignal>(99, "Temp", 4, AbstractSignal::FLAG_SIGNED, 0x8, 3);
    signal->setParent(description);
    EXPECT_EQ(signal->signalNr(), 0);

    auto copy = std::dynamic_pointer_cast<LINSignal>(signal->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getName(), "Temp");
    EXPECT_EQ(copy->size(), 4);
    EXPECT_EQ(copy->getFlags(), AbstractSignal::FLAG_SIGNED);
    EXPECT_EQ(copy->getCodingNumber(), 3u);
    EXPECT_EQ(copy->initval(), -8);
    EXPECT_EQ(copy->signalNr(), -1);
}

TEST(LINNode, RolesAndCopies)
{
    LINNode slave(4, "Door", 0x10);
    EXPECT_EQ(slave.getNodeKind(), 1u);
    EXPECT_EQ(slave.getTimeBase(), -1);
    EXPECT_EQ(slave.getJitter(), -1);
    EXPECT_EQ(slave.getNAD(), 0x10);

    LINNode master(0, "Master", 5, 1);
    EXPECT_EQ(master.getNodeKind(), 0u);
    EXPECT_EQ(master.getNAD(), -1);
    EXPECT_EQ(master.getTimeBase(), 5);
    EXPECT_EQ(master.getJitter(), 1);

    auto slaveCopy = std::dynamic_pointer_cast<LINNode>(slave.clone());
    ASSERT_TRUE(slaveCopy);
    EXPECT_EQ(slaveCopy->getNodeKind(), 1u);
    EXPECT_EQ(slaveCopy->getNAD(), 0x10);
    EXPECT_EQ(slaveCopy->getNodeNumber(), 0u);
    EXPECT_EQ(slaveCopy->getName(), "Door");

    auto masterCopy = std::dynamic_pointer_cast<LINNode>(master.clone());
    ASSERT_TRUE(masterCopy);
    EXPECT_EQ(masterCopy->getNodeKind(), 0u);
    EXPECT_EQ(masterCopy->getTimeBase(), 5);
    EXPECT_EQ(masterCopy->getJitter(), 1);
    EXPECT_EQ(masterCopy->getNAD(), -1);

    AbstractNode plain(0, "CAN node");
    EXPECT_EQ(plain.getNodeKind(), 2u);
}

TEST(LINFrame, CopyHasNumberZeroAndNoMappings)
{
    auto section = ModelBuilder::lin().master("M").signal("A", 8).signal("B", 8).build(false);
    auto frame = std::make_shared<LINFrame>(7, "Status", 0x21, 0, 2, 0x4, 1);
    frame->addSignalEntry(0, 0);
    frame->addSignalEntry(1, 8);
    frame->setParent(section->getSimplified());
    postProcessSection(section, {});
    ASSERT_EQ(frame->getSignalMappings_Count(), 2u);

    auto copy = std::dynamic_pointer_cast<LINFrame>(frame->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getFrameNumber(), 0u);
    EXPECT_EQ(copy->getName(), "Status");
    EXPECT_EQ(copy->frameId().id, 0x21u);
    EXPECT_EQ(copy->getNodeNumber(), 0u);
    EXPECT_EQ(copy->size(), 2);
    EXPECT_EQ(copy->getFlags(), 0x4u);
    EXPECT_EQ(copy->getLINVersion(), 1u);
    EXPECT_EQ(copy->getSignalMappings_Count(), 0u);
    EXPECT_TRUE(copy->getSignalList().empty());
}

TEST(LINSchedule, EntriesAndTheirParameterCounts)
{
    // Kind 0 to 10 as the SDF file numbers them; 11 and -1 are unknown.
    const uint32_t expected[] = {0, 0, 0, 4, 8, 6, 6, 6, 1, 4, 3};
    for (int32_t kind = 0; kind <= 10; ++kind)
        EXPECT_EQ(LINScheduleFrame::parameterCount(kind), expected[kind]) << kind;
    EXPECT_EQ(LINScheduleFrame::parameterCount(11), 0u);
    EXPECT_EQ(LINScheduleFrame::parameterCount(-1), 0u);

    LINScheduleFrame assign(LINScheduleFrame::AssignNAD, -1, {1, 2, 3}, 20);
    EXPECT_FALSE(assign.hasAllParameters());
    LINScheduleFrame save(LINScheduleFrame::SaveConfiguration, -1, {0x10}, 20);
    EXPECT_TRUE(save.hasAllParameters());

    auto entryCopy = std::dynamic_pointer_cast<LINScheduleFrame>(assign.clone());
    ASSERT_TRUE(entryCopy);
    EXPECT_EQ(entryCopy->getKind(), LINScheduleFrame::AssignNAD);
    EXPECT_EQ(entryCopy->getFrameNumber(), -1);
    EXPECT_EQ(entryCopy->getParameters(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(entryCopy->getDelay(), 20u);
}

TEST(LINSchedule, CopiesAndLookups)
{
    auto section = ModelBuilder::lin().schedule("Normal", {0, 1}).schedule("Diag", {2}).buildAs<LINSection>();
    EXPECT_EQ(section->getLINScheduleCount(), 2u);
    auto diag = section->getLINScheduleByName("Diag");
    ASSERT_TRUE(diag);
    EXPECT_EQ(section->getLINScheduleByIndex(1), diag);
    EXPECT_FALSE(section->getLINScheduleByIndex(2));
    EXPECT_FALSE(section->getLINScheduleByName("diag"));
    EXPECT_EQ(section->getLINSchedules().size(), 2u);

    auto normal = section->getLINScheduleByIndex(0);
    ASSERT_EQ(normal->getChildCount(typeid(LINScheduleFrame)), 2u);
    auto copy = std::dynamic_pointer_cast<LINSchedule>(normal->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getNumber(), 0);
    EXPECT_EQ(copy->getName(), "Normal");
    EXPECT_EQ(copy->getChildCount(typeid(LINScheduleFrame)), 0u);

    auto bare = LINSection::create("bare", "", 0, 0);
    EXPECT_EQ(bare->getLINScheduleCount(), 0u);
    EXPECT_FALSE(bare->getLINScheduleByName("Normal"));
    EXPECT_TRUE(bare->getLINSchedules().empty());
}

TEST(LINSporadicFrame, CopyHasNumberZero)
{
    LINSporadicFrame sporadic(3, "Sporadic", {4, 5});
    EXPECT_EQ(sporadic.getNumber(), 3);
    auto copy = std::dynamic_pointer_cast<LINSporadicFrame>(sporadic.clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getNumber(), 0);
    EXPECT_EQ(copy->getName(), "Sporadic");
    EXPECT_EQ(copy->getFrameNumbers(), (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(copy->getFrameCount(), 2u);
}

TEST(LINSection, ItemKindsAndBuckets)
{
    auto section = LINSection::create("LIN1", "", 0, 0);
    struct Case {
        std::shared_ptr<SDFBaseItem> item;
        const std::type_info& bucket;
        bool lin;
    };
    const Case cases[] = {
        {std::make_shared<LINSchedule>(0, "S"), typeid(AbstractSchedule), true},
        {std::make_shared<LINScheduleFrame>(0, 0, std::vector<int32_t>{}, 0), typeid(LINScheduleFrame), true},
        {std::make_shared<LINSporadicFrame>(0, "SP", std::vector<int32_t>{}), typeid(LINSporadicFrame), true},
        {std::make_shared<LINFrame>(0, "F", 1, 0, 1, 0, 2), typeid(AbstractFrame), true},
        {std::make_shared<LINNode>(0, "N", 1), typeid(AbstractNode), true},
        {std::make_shared<LINSignal>(0, "S", 8, 0, 0, 0), typeid(AbstractSignal), false},
        {section, typeid(AbstractSection), false},
    };
    for (const Case& c : cases) {
        const SDFBaseItem& item = *c.item;
        EXPECT_EQ(&item.getItemType(), &c.bucket) << typeid(item).name();
        EXPECT_EQ(item.isLINItem(), c.lin) << typeid(item).name();
        EXPECT_FALSE(c.item->isCANItem());
    }
    // A schedule entry keeps the base's empty name.
    LINScheduleFrame entry(0, 0, {}, 0);
    entry.setName("x");
    EXPECT_EQ(entry.getName(), "");
}

TEST(LINSection, CoolingBlockLookups)
{
    auto section = LINSection::create("LIN1", "", 0, 0);
    auto fan = std::make_shared<CoolingNode>(0x21, 0, "Fan");
    fan->setParent(section);
    std::make_shared<CoolingNode>(0x22, 0, "Pump")->setParent(section);
    std::make_shared<CoolingResponse>(1, 2, 3, std::vector<uint8_t>{4})->setParent(section);
    auto nodes = section->getCoolingNodes();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0], fan);
    EXPECT_EQ(nodes[1]->getNameCopy(), "Pump");
    ASSERT_EQ(section->getCoolingResponses().size(), 1u);
    EXPECT_EQ(section->getCoolingResponses()[0]->getValues(), (std::vector<uint8_t>{4}));
}

} // namespace
