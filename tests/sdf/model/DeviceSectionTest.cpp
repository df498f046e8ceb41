#include <gtest/gtest.h>

#include <memory>

#include "sdf/model/DeviceSection.h"
#include "sdf/model/EmulationSetup.h"
#include "sdf/model/EventDevice.h"
#include "sdf/model/JORQSetup.h"
#include "sdf/model/Sequence.h"
#include "sdf/model/TargetConfig.h"
#include "sdf/model/TovrinUISubmenuEntry.h"
#include "sdf/model/VeskKeyboard.h"
#include "sdf/model/VeskLogger.h"

namespace {

using namespace sdf::model;

TEST(DeviceSection, FactoryMakesNoBusMembers)
{
    auto section = DeviceSection::create("DEVICE", "", 99, 0);
    EXPECT_EQ(section->type(), sdf::SECTION_DEVICE);
    const auto self = std::static_pointer_cast<utils::BaseItem>(section);
    EXPECT_EQ(section->getJORQSetup()->getParent(), self);
    EXPECT_EQ(section->getVeskLogger()->getParent(), self);
    EXPECT_EQ(section->getVeskKeyboard()->getParent(), self);
    EXPECT_EQ(section->getMenuRoot()->getParent(), self);
    EXPECT_EQ(section->getChildCount(typeid(EmulationSetup)), 0u);
    EXPECT_TRUE(section->getEventDevices().empty());
}

TEST(DeviceSection, OneEntryPerOptionCode)
{
    auto section = DeviceSection::create("DEVICE", "", 99, 0);
    section->addTargetConfig(3, 1);
    section->addTargetConfig(3, 0);
    ASSERT_EQ(section->getChildCount(typeid(TargetConfig)), 1u);
    EXPECT_EQ(section->getTargetConfig(3)->getValue(), 0u);

    EXPECT_FALSE(section->getTargetConfig(7));
    section->setTargetConfig(7, 42);
    auto added = section->getTargetConfig(7);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->getValue(), 42u);
    section->setTargetConfig(7, 43);
    EXPECT_EQ(added->getValue(), 43u);

    auto configs = section->getTargetConfigs();
    ASSERT_EQ(configs.size(), 2u);
    EXPECT_EQ(configs[0]->getOptionCode(), 3u);
    EXPECT_EQ(configs[1]->getOptionCode(), 7u);

    auto copy = std::dynamic_pointer_cast<TargetConfig>(added->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getOptionCode(), 7u);
    EXPECT_EQ(copy->getValue(), 43u);
    EXPECT_FALSE(copy->isLINItem());
}

TEST(DeviceSection, SequencesAndCopy)
{
    auto section = DeviceSection::create("DEVICE", "dev", 99, 2);
    section->addTargetConfig(1, 1);
    auto first = std::make_shared<Sequence>("init", "first");
    first->setParent(section);
    std::make_shared<Sequence>("run", "second")->setParent(section);

    EXPECT_EQ(section->getSequenceCount(), 2u);
    EXPECT_EQ(section->getSequences().front(), first);
    EXPECT_EQ(section->getSequenceByName("init"), first);
    EXPECT_FALSE(section->getSequenceByName("INIT"));
    EXPECT_EQ(section->getSequenceByIndex(1)->getName(), "run");
    EXPECT_FALSE(section->getSequenceByIndex(2));

    auto copy = std::dynamic_pointer_cast<DeviceSection>(section->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getName(), "DEVICE");
    EXPECT_EQ(copy->getDescription(), "dev");
    EXPECT_EQ(copy->getFlags(), 2u);
    EXPECT_TRUE(copy->getTargetConfigs().empty());
    EXPECT_TRUE(copy->getSequences().empty());
    EXPECT_EQ(copy->getChildCount(typeid(EmulationSetup)), 0u);
}

} // namespace
