/*
 * Checks how a parent item finds a child by a key or by name. Children are matched by exact item
 * type and then compared in the order they were added, so the first match wins and a miss gives
 * null. BaseItemFinder takes its key from a member pointer, which may name a data member or an
 * accessor method, and both forms are used here on the same child class.
 */
#include <gtest/gtest.h>

#include "core/BaseItem.h"
#include "TestItems.h"

using utils::BaseItem;

namespace {

// A frame-like child with a data member key and a virtual name accessor.
class Keyed : public utils::BaseItem {
public:
    Keyed(uint32_t id, std::string name) : id(id), name_(std::move(name)) {}
    // Lookups by typeid(Keyed) depend on this returning the class's own type.
    const std::type_info& getItemType() const override { return typeid(Keyed); }
    virtual const std::string& name() const { return name_; }
    // Returns the same string as name(), so a search through the finder and one through
    // findChildByName() compare equal text.
    const std::string& getName() const override { return name_; }
    uint32_t id;

private:
    std::string name_;
};

using ById = utils::BaseItemFinder<Keyed, uint32_t, &Keyed::id>;
using ByName = utils::BaseItemFinder<Keyed, const std::string&, &Keyed::name>;

std::shared_ptr<kxtest::Plain> parentOf(std::initializer_list<std::pair<uint32_t, const char*>> items)
{
    auto parent = std::make_shared<kxtest::Plain>();
    for (const auto& [id, name] : items) {
        // The order of the list becomes the child index that the tests check.
        parent->addChild(std::make_shared<Keyed>(id, name));
    }
    return parent;
}

} // namespace

TEST(ChildFinder, FirstChildWithTheKeyWins)
{
    auto parent = parentOf({{0x10, "Speed"}, {0x20, "Gear"}, {0x30, "Speed"}});
    auto byId = parent->findChild<Keyed>(ById(0x20));
    ASSERT_TRUE(byId);
    EXPECT_EQ(byId->name(), "Gear");
    EXPECT_EQ(parent->findChild<Keyed>(ById(0x40)), nullptr);

    const std::string speed = "Speed";
    auto byName = parent->findChild<Keyed>(ByName(speed));
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->id, 0x10u);
    // Index 0 shows that the first "Speed" was returned, not the one at index 2.
    EXPECT_EQ(parent->findChildByName(typeid(Keyed), "Speed")->getIndex(), 0);
}

TEST(ChildFinder, NamesCompareByteForByte)
{
    // The two names differ only by a trailing space, so trimming either side would find the wrong
    // child.
    auto parent = parentOf({{1, "Speed"}, {2, "Speed "}});
    const std::string lower = "speed";
    EXPECT_EQ(parent->findChild<Keyed>(ByName(lower)), nullptr);
    EXPECT_EQ(parent->findChildByName(typeid(Keyed), "SPEED"), nullptr);
    EXPECT_EQ(parent->findChildByName(typeid(Keyed), "Speed ")->getIndex(), 1);
    EXPECT_TRUE(BaseItem::nameEquals("Speed", parent->getChild(typeid(Keyed), 0)));
    EXPECT_FALSE(BaseItem::nameEquals("Speed", nullptr));
}

TEST(ChildFinder, EmptyNameFindsFirstItemWithDefaultName)
{
    auto parent = std::make_shared<kxtest::Plain>();
    auto named = std::make_shared<kxtest::Named>("n");
    auto unnamed = std::make_shared<kxtest::Named>();
    parent->addChild(named);
    parent->addChild(unnamed);
    EXPECT_EQ(parent->findChildByName(typeid(kxtest::Named), ""), unnamed);
    // The parent is itself a Plain, but a search covers only its children, so nothing is found.
    EXPECT_EQ(parent->findChildByName(typeid(kxtest::Plain), ""), nullptr);
    EXPECT_EQ(parent->getChildCount(typeid(Keyed)), 0u);
}
