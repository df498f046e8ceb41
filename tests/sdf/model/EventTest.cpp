#include "ModelFixtures.h"

#include "sdf/model/EventDefinition.h"
#include "sdf/model/EventDevice.h"
#include "sdf/model/SDFSupportBase.h"

#include <gtest/gtest.h>

using namespace kxtest;

TEST(Event, DeviceNamesAndDefinitions)
{
    EXPECT_EQ(EventDevice::create(255)->getName(), "Global");
    EXPECT_EQ(EventDevice::create(4)->getName(), "");
    EXPECT_EQ(EventDevice::create(3)->getCategory(), 3u);

    auto device = std::make_shared<EventDevice>("Vesk", 3);
    auto d0 = std::make_shared<EventDefinition>(1, 3, 0, 0);
    auto d1 = std::make_shared<EventDefinition>(1, 5, 0, 0);
    d0->setParent(device);
    d1->setParent(device);
    EXPECT_EQ(device->getEventDefinitionByIndex(1), d1);
    EXPECT_EQ(device->getEventDefinitionByIndex(2), nullptr);
    EXPECT_EQ(device->getEventDefinitions().size(), 2u);
    EXPECT_EQ(d0->getCategory(), 3u);
    EXPECT_EQ(EventDefinition(1, 3, 0, 0).getCategory(), 255u);

    auto copy = std::static_pointer_cast<EventDevice>(device->clone());
    EXPECT_EQ(copy->getName(), "Vesk");
    EXPECT_TRUE(copy->getEventDefinitions().empty());
}

TEST(Event, DefinitionVersionRules)
{
    struct Case { uint32_t category, type, num; int64_t flags; std::vector<int> versions; };
    const Case cases[] = {
        {3, 1, 3, 0, {312}},
        {3, 1, 5, 0, {312}},
        {3, 1, 4, 0, {}},
        {2, 1, 3, 0, {}},
        {2, 33, 0, 0, {}},
        {2, 33, 0, 1, {311}},
        {2, 33, 0, 2, {311, 321}},
        {2, 32, 0, 0x10, {}},
        {2, 32, 0, 0x08, {321}},
        {2, 34, 0, 0x02, {321}},
        {2, 49, 0, 0x0E, {}},
    };
    for (const auto& c : cases) {
        auto section = TestSection::create("S", sdf::SECTION_LIN);
        auto def = std::make_shared<EventDefinition>(c.type, c.num, 0, c.flags);
        def->setParent(section->getEventDeviceByCategory(c.category));
        def->updateSDFSupport(section);
        def->updateSDFSupport(section); // checking twice leaves one set
        std::vector<int> got;
        for (auto& r : SDFSupportBase::findByItem(section, def))
            got.push_back(r->getVersion());
        EXPECT_EQ(got, c.versions) << "type " << c.type << " num " << c.num << " flags " << c.flags;
    }

    auto section = TestSection::create("S", sdf::SECTION_LIN);
    auto both = std::make_shared<EventDefinition>(33, 0, 0, 2);
    both->updateSDFSupport(section);
    auto records = SDFSupportBase::findByItem(section, both);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->getReason(), "\"Abort all following frame events\" flag is not set");
    EXPECT_EQ(records[1]->getReason(), "New generic frame event flag is set.");
}

TEST(Event, ResolveReferencesByType)
{
    BusSection s;
    auto sigA = s.signal("a", 8);
    auto sigB = s.signal("b", 8);
    auto frame = s.add(std::make_shared<TestFrame>("F", 1));
    auto link = [&](const std::shared_ptr<EventDefinition>& def) {
        std::make_shared<EventSignalReference2>(def, sigA)->setParent(s.section);
        std::make_shared<EventSignalReference3>(def, sigB)->setParent(s.section);
        std::make_shared<EventFrameReference>(def, frame)->setParent(s.section);
    };
    auto type24 = std::make_shared<EventDefinition>(24, 0, 0, 0);
    auto type25 = std::make_shared<EventDefinition>(25, 0, 1, 0);
    auto type49 = std::make_shared<EventDefinition>(49, 1, 0, 0);
    auto type35 = std::make_shared<EventDefinition>(35, 1, 0, 0);
    auto none = std::make_shared<EventDefinition>(EventDefinition::NO_EVENT, 0, 0, 0);
    for (auto& d : {type24, type25, type49, type35, none})
        link(d);

    auto r2 = EventDefinition::resolveSignalReference2(s.section, type24);
    ASSERT_TRUE(r2);
    EXPECT_EQ(r2->getRight(), sigA);
    EXPECT_EQ(EventDefinition::resolveSignalReference3(s.section, type24), nullptr);
    auto r3 = EventDefinition::resolveSignalReference3(s.section, type25);
    ASSERT_TRUE(r3);
    EXPECT_EQ(r3->getRight(), sigB);
    EXPECT_EQ(EventDefinition::resolveFrameReference(s.section, type49)->getRight(), frame);
    EXPECT_EQ(EventDefinition::resolveFrameReference(s.section, type35), nullptr);
    EXPECT_EQ(EventDefinition::resolveSignalReference2(s.section, none), nullptr);
}
