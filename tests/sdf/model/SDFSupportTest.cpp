#include "ModelFixtures.h"

#include "sdf/model/JORQSetup.h"
#include "sdf/model/SDFSupport.h"

#include <gtest/gtest.h>

using namespace kxtest;

namespace {

// An item whose single rule needs 3.05 while its switch is on.
class SwitchItem : public JORQSetup {
public:
    SwitchItem() : JORQSetup("", 0, "") {}
    bool on = true;
    void checkSDFSupport(const std::shared_ptr<AbstractSection>& section, const AttachSDFSupport& attach,
                         const DetachSDFSupport& detach) override
    {
        detachOwnRecords(section, detach);
        if (on)
            attachRecord<305>(section, attach, "switch is on");
    }
};

std::vector<std::shared_ptr<SDFSupportBase>> records(const std::shared_ptr<AbstractSection>& section)
{
    std::vector<std::shared_ptr<SDFSupportBase>> out;
    for (auto& child : section->getChildrenCopy(typeid(SDFSupportBase)))
        out.push_back(std::static_pointer_cast<SDFSupportBase>(child));
    return out;
}

} // namespace

TEST(SDFSupport, UpdateReplacesTheItemsRecordsAndLeavesOthers)
{
    auto section = TestSection::create("S", sdf::SECTION_CAN);
    SDFSupport<300>::create(section, section, "section is CAN-section");
    auto item = std::make_shared<SwitchItem>();

    item->updateSDFSupport(section);
    auto first = records(section);
    ASSERT_EQ(first.size(), 2u);
    item->updateSDFSupport(section);
    auto second = records(section);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0], first[0]);         // the other item's record is untouched
    EXPECT_NE(second[1], first[1]);         // a new record, at the end
    EXPECT_EQ(second[1]->getVersion(), 305);
    EXPECT_EQ(second[1]->getReason(), "switch is on");

    item->on = false;
    item->updateSDFSupport(section);
    EXPECT_EQ(records(section).size(), 1u);

    // A class without rules changes nothing, not even records made for it elsewhere.
    section->updateSDFSupport(section);
    EXPECT_EQ(records(section).size(), 1u);
}

TEST(SDFSupport, FindByItemAndRecordsOfDeadItems)
{
    auto section = TestSection::create("S", sdf::SECTION_LIN);
    auto alive = std::make_shared<SwitchItem>();
    auto doomed = std::make_shared<SwitchItem>();
    alive->updateSDFSupport(section);
    doomed->updateSDFSupport(section);
    doomed.reset();

    EXPECT_EQ(SDFSupportBase::findByItem(section, alive).size(), 1u);
    auto dead = SDFSupportBase::findByItem(section, nullptr);
    ASSERT_EQ(dead.size(), 1u);
    auto copy = dead[0]->clone();
    EXPECT_EQ(copy->getItem(), nullptr);
    EXPECT_EQ(copy->getReason(), "switch is on");
    EXPECT_EQ(copy->getVersion(), 305);
    EXPECT_EQ(copy->getParent(), nullptr);
}

TEST(SDFSupport, RequiredVersionIsTheHighestLiveRecord)
{
    auto section = TestSection::create("S", sdf::SECTION_LIN);
    EXPECT_EQ(section->getRequiredVersion(), 200);

    SDFSupport<300>::create(section, section, "section is CAN-section");
    SDFSupport<315>::create(section, "FD")->setParent(section);
    EXPECT_EQ(section->getRequiredVersion(), 315);
    // 3.17 has no record class of its own; a plain record states it.
    std::make_shared<SDFSupportBase>(section, "signal function", 317)->setParent(section);
    EXPECT_EQ(section->getRequiredVersion(), 317);

    // Records of items that no longer exist do not count.
    auto gone = std::make_shared<SwitchItem>();
    std::make_shared<SDFSupportBase>(gone, "gone", 321)->setParent(section);
    EXPECT_EQ(section->getRequiredVersion(), 321);
    gone.reset();
    EXPECT_EQ(section->getRequiredVersion(), 317);
}
