/*
 * Runs removeChildrenIf on a parent with Named children and one Plain child, then checks the
 * returned count, the remaining order and the state of the detached items.
 */
#include <gtest/gtest.h>

#include "TestItems.h"

#include <memory>
#include <vector>

namespace {

using kxtest::Named;
using kxtest::Plain;

TEST(BaseItemRemoveChildren, DetachesTheMatchingChildrenInOnePass)
{
    auto parent = std::make_shared<Named>("parent");
    std::vector<std::shared_ptr<Named>> children;
    for (const char* name : {"a", "b", "c", "d"}) {
        children.push_back(std::make_shared<Named>(name));
        children.back()->setParent(parent);
    }
    // A child of another type, to show that the removal touches just the list it was asked for.
    auto other = std::make_shared<Plain>();
    other->setParent(parent);

    const auto removed = parent->removeChildrenIf(typeid(Named), [](const utils::BaseItem::Ptr& child) {
        return child->getName() == "b" || child->getName() == "d";
    });
    EXPECT_EQ(removed, 2u);
    EXPECT_EQ(parent->getChildrenCopy(typeid(Named)), (utils::BaseItem::List{children[0], children[2]}));
    EXPECT_EQ(children[1]->getParent(), nullptr);
    EXPECT_EQ(children[3]->getIndex(), -1);
    // With b gone, c moves from index 2 to 1.
    EXPECT_EQ(children[2]->getIndex(), 1);
    EXPECT_EQ(parent->getChildCount(typeid(Plain)), 1u);

    // Emptying a list and asking for a type without children.
    EXPECT_EQ(parent->removeChildrenIf(typeid(Named), [](const utils::BaseItem::Ptr&) { return true; }), 2u);
    EXPECT_EQ(parent->getChildCount(typeid(Named)), 0u);
    // The list is already empty, so even a predicate that accepts everything removes nothing and
    // the count is 0.
    EXPECT_EQ(parent->removeChildrenIf(typeid(Named), [](const utils::BaseItem::Ptr&) { return true; }), 0u);
}

} // namespace
