#include "core/Reference.h"

#include <gtest/gtest.h>

#include "TestItems.h"

using utils::BaseItem;
using utils::ReferenceBase;

namespace {

class Left : public kxtest::Named {
public:
    using Named::Named;
    const std::type_info& getItemType() const override { return typeid(Left); }
};
class Right : public kxtest::Named {
public:
    using Named::Named;
    const std::type_info& getItemType() const override { return typeid(Right); }
};

constexpr auto kNone = ReferenceBase::REF_NONE;
using Operand = utils::Ref<Left, Right>;
using Role2 = utils::Reference<Left, Right, kNone, 2>;
using Role3 = utils::Reference<Left, Right, kNone, 3>;
using Plain0 = utils::Reference<Left, Right, kNone, 0>;

// A named subclass, as the model derives its mapping links.
class Mapping : public Plain0 {
public:
    using Plain0::Plain0;
    ReferenceBase::Ptr clone() override
    {
        return std::make_shared<Mapping>(getLeftItem(), getRightItem(), getRefIndex(), getRefFlags(),
                                         getRefName());
    }
};

struct Fixture {
    std::shared_ptr<kxtest::Plain> parent = std::make_shared<kxtest::Plain>();
    std::shared_ptr<Left> left = std::make_shared<Left>("L");
    std::shared_ptr<Right> right = std::make_shared<Right>("R");

    template <class Link, class... Args>
    std::shared_ptr<Link> link(Args&&... args)
    {
        auto made = std::make_shared<Link>(std::forward<Args>(args)...);
        made->setParent(parent);
        return made;
    }
};

} // namespace

TEST(Reference, ParentWithoutLinksAnswersEmpty)
{
    Fixture f;
    f.parent->addChild(std::make_shared<kxtest::Plain>());
    EXPECT_EQ(Role2::firstInParentByLeft(f.parent, f.left), nullptr);
    EXPECT_EQ(Role2::firstInParentByRight(f.parent, f.right), nullptr);
    EXPECT_EQ(Operand::firstInParentByLeftAndIndex(f.parent, f.left, 0), nullptr);
    EXPECT_TRUE(Role2::findInParentByLeft(f.parent, f.left).empty());
    EXPECT_TRUE(ReferenceBase::findAnyInParentByLeft(f.parent, f.left).empty());
    EXPECT_TRUE(Operand::findAnyInParentByLeftAndIndex(f.parent, f.left, 0).empty());
    EXPECT_EQ(ReferenceBase::firstInParent(nullptr, [](auto&) { return true; }), nullptr);
}

TEST(Reference, ConstructorDefaultsAndSharedList)
{
    Fixture f;
    auto role3 = f.link<Role3>(f.left, f.right);
    auto operand = f.link<Operand>(ReferenceBase::REF_TARGET, f.left, f.right, -1);
    EXPECT_EQ(role3->getRefIndex(), 3);
    EXPECT_EQ(role3->getRefFlags(), kNone);
    EXPECT_EQ(operand->getRefFlags(), ReferenceBase::REF_TARGET);
    EXPECT_EQ(role3->getLeftItem(), f.left);
    EXPECT_EQ(role3->getRightItem(), f.right);
    // Every link class shares the one list of the parent.
    EXPECT_EQ(f.parent->getChildCount(typeid(ReferenceBase)), 2u);
    EXPECT_EQ(operand->getIndex(), 1);
}

TEST(Reference, RolesAreDistinctClasses)
{
    Fixture f;
    auto role2 = f.link<Role2>(f.left, f.right);
    auto role3 = f.link<Role3>(f.left, f.right);
    EXPECT_EQ(Role2::firstInParentByLeft(f.parent, f.left), role2);
    EXPECT_EQ(Role3::firstInParentByLeft(f.parent, f.left), role3);
    EXPECT_EQ(Role3::firstInParentByRight(f.parent, f.right), role3);
    ASSERT_EQ(Role2::findInParentByLeft(f.parent, f.left).size(), 1u);
    EXPECT_EQ(Role2::findInParentByLeft(f.parent, f.left)[0], role2);
    EXPECT_EQ(Role3::findInParentByLeftAndRight(f.parent, f.left, f.right).size(), 1u);
    // The untyped lookup sees both.
    EXPECT_EQ(ReferenceBase::findAnyInParentByLeft(f.parent, f.left).size(), 2u);
}

TEST(Reference, EarliestAttachedWinsAndAllMatchKeepsOrder)
{
    Fixture f;
    auto right2 = std::make_shared<Right>("R2");
    auto first = f.link<Role2>(f.left, f.right);
    auto second = f.link<Role2>(f.left, right2);
    EXPECT_EQ(Role2::firstInParentByLeft(f.parent, f.left), first);
    EXPECT_EQ(Role2::findInParentByLeft(f.parent, f.left), (Role2::PtrList{first, second}));
    EXPECT_EQ(Role2::findInParentByRight(f.parent, right2), (Role2::PtrList{second}));
    // Moving a link to the front changes which one wins.
    f.parent->addChild(second, 0);
    EXPECT_EQ(Role2::firstInParentByLeft(f.parent, f.left), second);
}

TEST(Reference, OperandLinksAreToldApartByIndex)
{
    Fixture f;
    std::vector<Operand::Ptr> links;
    for (int index = -1; index <= 3; ++index) {
        links.push_back(f.link<Operand>(index < 0 ? ReferenceBase::REF_TARGET : kNone, f.left,
                                        std::make_shared<Right>(std::to_string(index)), index));
    }
    for (int index = -1; index <= 3; ++index) {
        auto found = Operand::firstInParentByLeftAndIndex(f.parent, f.left, index);
        ASSERT_TRUE(found) << index;
        EXPECT_EQ(found, links[index + 1]) << index;
        EXPECT_EQ(Operand::findAnyInParentByLeftAndIndex(f.parent, f.left, index).size(), 1u);
    }
    EXPECT_EQ(Operand::firstInParentByLeftAndIndex(f.parent, f.left, 4), nullptr);
    // A Reference derives from Ref, so a Ref lookup also sees it by its role index.
    auto role2 = f.link<Role2>(f.left, f.right);
    EXPECT_EQ(Operand::findAnyInParentByLeftAndIndex(f.parent, f.left, 2).size(), 2u);
    EXPECT_EQ(Role2::firstInParentByLeft(f.parent, f.left), role2);
}

TEST(Reference, SubclassesAreFoundByTheirBaseAndOnlyThemselvesByName)
{
    Fixture f;
    auto plain = f.link<Plain0>(f.left, f.right);
    auto mapping = f.link<Mapping>(f.left, f.right);
    EXPECT_EQ(Plain0::findInParentByLeft(f.parent, f.left).size(), 2u);
    auto mappings = Plain0::findInParentByLeft<Mapping>(f.parent, f.left);
    ASSERT_EQ(mappings.size(), 1u);
    EXPECT_EQ(mappings[0], mapping);

    const auto all = ReferenceBase::findAnyInParent(f.parent, [](const ReferenceBase::Ptr&) { return true; });
    const auto it = ReferenceBase::findInChildrenIf<Mapping>(all, [](const std::shared_ptr<Mapping>&) { return true; });
    ASSERT_NE(it, all.end());
    EXPECT_EQ(*it, mapping);
    EXPECT_EQ(ReferenceBase::findInChildrenIf<Role2>(all, [](auto&) { return true; }), all.end());
    EXPECT_EQ(plain->getRefIndex(), 0);
}

TEST(Reference, DeadEndsMatchOnlyAnEmptyItem)
{
    Fixture f;
    std::shared_ptr<Role2> link;
    {
        auto doomed = std::make_shared<Left>("gone");
        link = f.link<Role2>(doomed, f.right);
    }
    EXPECT_EQ(link->getLeft(), nullptr);
    EXPECT_EQ(link->getLeftItem(), nullptr);
    EXPECT_EQ(Role2::firstInParentByLeft(f.parent, f.left), nullptr);
    EXPECT_EQ(Role2::firstInParentByLeft(f.parent, nullptr), link);
    EXPECT_EQ(Role2::findInParentByLeft(f.parent, nullptr).size(), 1u);
    // The link stays in its list although its end died.
    EXPECT_EQ(f.parent->getChildCount(typeid(ReferenceBase)), 1u);
}

TEST(Reference, SetEndReportsWhetherItChanged)
{
    Fixture f;
    auto other = std::make_shared<Right>("R2");
    auto link = f.link<Role2>(f.left, f.right);
    EXPECT_FALSE(link->setRight(f.right));
    EXPECT_TRUE(link->setRight(other));
    EXPECT_EQ(Role2::firstInParentByRight(f.parent, other), link);
    EXPECT_EQ(Role2::firstInParentByRight(f.parent, f.right), nullptr);
    EXPECT_TRUE(link->setLeft(nullptr));
    EXPECT_FALSE(link->setLeft(nullptr));
    EXPECT_EQ(link->getLeft(), nullptr);
}

TEST(Reference, CloneCopiesClassValuesAndEndsButNoParent)
{
    Fixture f;
    std::shared_ptr<Mapping> link;
    {
        auto doomed = std::make_shared<Right>("gone");
        link = f.link<Mapping>(f.left, doomed, 7, ReferenceBase::REF_TARGET, "back");
    }
    const ReferenceBase::Ptr copy = link->clone();
    ASSERT_TRUE(std::dynamic_pointer_cast<Mapping>(copy));
    EXPECT_EQ(copy->getLeft(), f.left);
    EXPECT_EQ(copy->getRight(), nullptr);
    EXPECT_EQ(copy->getRefIndex(), 7);
    EXPECT_EQ(copy->getRefFlags(), ReferenceBase::REF_TARGET);
    EXPECT_EQ(copy->getRefName(), "back");
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_EQ(copy->getSharedPtr(), copy);
    // The name field is not the item's name.
    EXPECT_EQ(copy->getName(), "");

    auto operand = f.link<Operand>(kNone, f.left, f.right, 2, "n");
    auto operandCopy = operand->clone();
    const auto& copied = *operandCopy;
    EXPECT_EQ(typeid(copied), typeid(Operand));
    EXPECT_EQ(operandCopy->getRight(), f.right);
}

TEST(Reference, FirstMatchPredicateMayUseTheParent)
{
    Fixture f;
    f.link<Role2>(f.left, f.right);
    // The parent's lock is recursive: the predicate may read the same parent.
    auto found = ReferenceBase::firstInParent(f.parent, [&](const ReferenceBase::Ptr& ref) {
        return f.parent->getChildCount(typeid(ReferenceBase)) == 1 && ref->getRefIndex() == 2;
    });
    EXPECT_NE(found, nullptr);
    auto typed = Operand::firstInParent(f.parent, [](const Operand::Ptr& ref) { return ref->getRefIndex() == 2; });
    EXPECT_EQ(typed, found);
}
