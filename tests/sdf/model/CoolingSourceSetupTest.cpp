#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sdf/model/CoolingNode.h"
#include "sdf/model/CoolingResponse.h"
#include "sdf/model/SourceSetup.h"
#include "sdf/model/SourceSetupCAN.h"
#include "sdf/model/SourceSetupFreq.h"

namespace {

using namespace sdf::model;

TEST(CoolingNode, NameThroughTheNameSlots)
{
    auto node = std::make_shared<CoolingNode>(0x21, 3, "Fan");
    utils::BaseItem& item = *node;
    EXPECT_EQ(item.getName(), "Fan");
    item.setName("Pump");
    EXPECT_EQ(node->getNameCopy(), "Pump");

    auto copy = std::dynamic_pointer_cast<CoolingNode>(node->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getAddress(), 0x21u);
    EXPECT_EQ(copy->getFlags(), 3u);
    EXPECT_EQ(copy->getNameCopy(), "Pump");
}

TEST(CoolingResponse, CopyOwnsItsBytes)
{
    auto response = std::make_shared<CoolingResponse>(0x22, 1, 4, std::vector<uint8_t>{1, 2, 3});
    auto copy = std::dynamic_pointer_cast<CoolingResponse>(response->clone());
    ASSERT_TRUE(copy);
    response->setValues({9});
    EXPECT_EQ(copy->getValues(), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(copy->getService(), 0x22u);
    EXPECT_EQ(copy->getGroup(), 1u);
    EXPECT_EQ(copy->getIndex(), 4u);
    // The index field does not disturb the item's position among siblings.
    EXPECT_EQ(static_cast<utils::BaseItem&>(*copy).getIndex(), -1);
}

TEST(SourceSetup, InputsKeepTheUnnamedScaleValue)
{
    auto setup = std::make_shared<SourceSetup>(2, 500000);
    auto can = std::make_shared<SourceSetupCAN>(0, 0x123, 11, 8, 16, 5, 7, 100, 12);
    auto freq = std::make_shared<SourceSetupFreq>(1, 3, 10, 7, 20, 13);
    can->setParent(setup);
    freq->setParent(setup);
    std::make_shared<SourceSetupCAN>(1, 0x124, 11, 0, 8, 1, 0, 0, 14)->setParent(setup);

    auto cans = setup->getCANInputs();
    ASSERT_EQ(cans.size(), 2u);
    EXPECT_EQ(cans[0], can);
    EXPECT_EQ(cans[1]->getMsgId(), 0x124u);
    ASSERT_EQ(setup->getFreqInputs().size(), 1u);

    auto canCopy = std::dynamic_pointer_cast<SourceSetupCAN>(can->clone());
    ASSERT_TRUE(canCopy);
    const std::vector<uint32_t> canFields = {canCopy->getSrcIndex(), canCopy->getMsgId(),  canCopy->getMsgIdLen(),
                                             canCopy->getValOffset(), canCopy->getValLen(), canCopy->getScale(),
                                             canCopy->getScale2(),    canCopy->getOffset(), canCopy->getSignalNr()};
    EXPECT_EQ(canFields, (std::vector<uint32_t>{0, 0x123, 11, 8, 16, 5, 7, 100, 12}));

    auto freqCopy = std::dynamic_pointer_cast<SourceSetupFreq>(freq->clone());
    ASSERT_TRUE(freqCopy);
    const std::vector<uint32_t> freqFields = {freqCopy->getSrcIndex(), freqCopy->getInputNr(),
                                              freqCopy->getScale(),    freqCopy->getScale2(),
                                              freqCopy->getOffset(),   freqCopy->getSignalNr()};
    EXPECT_EQ(freqFields, (std::vector<uint32_t>{1, 3, 10, 7, 20, 13}));

    auto setupCopy = std::dynamic_pointer_cast<SourceSetup>(setup->clone());
    ASSERT_TRUE(setupCopy);
    EXPECT_EQ(setupCopy->getDevice(), 2u);
    EXPECT_EQ(setupCopy->getCanSpeed(), 500000u);
    EXPECT_TRUE(setupCopy->getCANInputs().empty());
    EXPECT_TRUE(setupCopy->getFreqInputs().empty());
}

TEST(SourceSetup, AllFiveClassesAreLINItems)
{
    const std::vector<std::shared_ptr<SDFBaseItem>> items = {
        std::make_shared<CoolingNode>(0, 0, ""),
        std::make_shared<CoolingResponse>(0, 0, 0, std::vector<uint8_t>{}),
        std::make_shared<SourceSetup>(0, 0),
        std::make_shared<SourceSetupCAN>(0, 0, 0, 0, 0, 0, 0, 0, 0),
        std::make_shared<SourceSetupFreq>(0, 0, 0, 0, 0, 0),
    };
    for (const auto& item : items) {
        EXPECT_TRUE(item->isLINItem());
        EXPECT_FALSE(item->isCANItem());
        const SDFBaseItem& ref = *item;
        EXPECT_EQ(&ref.getItemType(), &typeid(ref));
    }
}

} // namespace
