/*
 * Exercises the tree of BaseItem through small named items: adding, moving, detaching, looking up,
 * comparing and walking children. Children stand in one list per item type, and many tests read a
 * list back as a string of one-letter names to check order and membership together. A parent's
 * list owns its children, while a child does not keep its parent alive, so several tests use
 * scopes and weak pointers to see who dies when. One test runs opposing moves from two threads,
 * and the last covers a parent that no shared pointer owns.
 */
#include "core/BaseItem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "TestItems.h"

using utils::BaseItem;
using kxtest::Named;
using kxtest::NamedA;
using kxtest::NamedB;
using kxtest::Plain;

namespace {

std::shared_ptr<Named> named(const std::string& name) { return std::make_shared<Named>(name); }

// The names of a parent's Named list, in order.
std::string names(const BaseItem& parent)
{
    std::string out;
    for (const auto& child : parent.getChildren(typeid(Named))) {
        out += child->getName();
    }
    return out;
}

// Makes one child per character, so "abc" gives three. The helper keeps no pointer to them, which
// leaves the parent's list as their owner.
std::shared_ptr<Named> parentWith(const std::string& childNames)
{
    auto parent = named("P");
    for (char c : childNames) {
        parent->addChild(named(std::string(1, c)));
    }
    return parent;
}

} // namespace

TEST(BaseItem, AddChildInsertsOrAppendsByPosition)
{
    // The append constant, the list's size (3) and a position far past the end (99) all land at
    // index 3. The index returned is the place taken, not the position asked for.
    struct Case {
        uint64_t position;
        int64_t index;
        const char* order;
    };
    const Case cases[] = {
        {BaseItem::kAppend, 3, "abcx"}, {3, 3, "abcx"}, {99, 3, "abcx"},
        {0, 0, "xabc"},                 {1, 1, "axbc"},
    };
    for (const Case& c : cases) {
        auto parent = parentWith("abc");
        auto x = named("x");
        EXPECT_EQ(parent->addChild(x, c.position), c.index) << c.position;
        EXPECT_EQ(names(*parent), c.order) << c.position;
        EXPECT_EQ(x->getParent(), parent);
        EXPECT_EQ(x->getIndex(), c.index);
    }
}

TEST(BaseItem, AddChildOfOwnChildMovesWithinList)
{
    // The position counts after the child has been taken out. Without b the list is "acd", so 2
    // gives "acbd" and 3 gives "acdb", the same as appending.
    struct Case {
        uint64_t position;
        int64_t index;
        const char* order;
    };
    // The child "b" stands at index 1.
    const Case cases[] = {{1, 1, "abcd"}, {0, 0, "bacd"}, {2, 2, "acbd"},
                          {BaseItem::kAppend, 3, "acdb"}, {3, 3, "acdb"}};
    for (const Case& c : cases) {
        auto parent = parentWith("abcd");
        auto b = parent->getChild(typeid(Named), 1);
        EXPECT_EQ(parent->addChild(b, c.position), c.index) << c.position;
        EXPECT_EQ(names(*parent), c.order) << c.position;
        EXPECT_EQ(parent->getChildCount(typeid(Named)), 4u);
        EXPECT_EQ(b->getParent(), parent);
    }
}

TEST(BaseItem, EmptyChildChangesNothing)
{
    auto parent = parentWith("a");
    // The two calls answer an empty child differently: 0 here and -1 from the unlocked form. A 0
    // from addChild therefore does not prove that something was inserted.
    EXPECT_EQ(parent->addChild(nullptr), 0);
    EXPECT_EQ(parent->addChildUnlocked(nullptr, 0), -1);
    EXPECT_EQ(names(*parent), "a");
}

TEST(BaseItem, AddChildTakesChildFromFormerParent)
{
    auto former = parentWith("ab");
    auto plain = std::make_shared<Plain>();
    former->addChild(plain);
    auto receiver = parentWith("x");

    // No detach comes first; adding to the new parent also removes the item from the former one.
    // It gets index 0 although x is there, because x stands in the Named list.
    EXPECT_EQ(receiver->addChild(plain, 0), 0);
    EXPECT_EQ(plain->getParent(), receiver);
    EXPECT_EQ(former->getChildCount(typeid(Plain)), 0u);
    EXPECT_TRUE(former->getChildren(typeid(Plain)).empty());
    // The former parent's last Plain child is gone, its type entry with it:
    // visitChildren sees only the Named list.
    int visited = 0;
    former->visitChildren([&](const BaseItem::Ptr& child) {
        ++visited;
        EXPECT_EQ(child->getItemType(), typeid(Named));
    });
    EXPECT_EQ(visited, 2);

    auto a = former->getChild(typeid(Named), 0);
    // The unlocked form takes the child from its former parent too. The answer is 1, behind x,
    // since the Plain child does not count in this list.
    EXPECT_EQ(receiver->addChildUnlocked(a, BaseItem::kAppend), 1);
    EXPECT_EQ(names(*former), "b");
    EXPECT_EQ(names(*receiver), "xa");
}

TEST(BaseItem, SetParentMovesDetachesAndKeepsOwnChildren)
{
    auto p1 = parentWith("ab");
    auto p2 = parentWith("xy");
    auto a = std::static_pointer_cast<Named>(p1->getChild(typeid(Named), 0));
    a->addChild(named("k"));

    a->setParent(p2);
    EXPECT_EQ(names(*p1), "b");
    EXPECT_EQ(names(*p2), "xya");
    EXPECT_EQ(a->getIndex(), 2);

    // Naming the current parent changes nothing, not even the position.
    auto x = p2->getChild(typeid(Named), 0);
    // Taking x out and appending it again would give "yax", so the unchanged "xya" shows that the
    // call did nothing.
    x->setParent(p2);
    EXPECT_EQ(names(*p2), "xya");

    a->setParent(nullptr);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(a->getIndex(), -1);
    EXPECT_EQ(names(*p2), "xy");
    // An item's own children stay with it through a move and a detach.
    EXPECT_EQ(names(*a), "k");
}

TEST(BaseItem, DetachingTheLastOwnerDestroysTheItemSafely)
{
    auto parent = parentWith("");
    std::weak_ptr<Named> child;
    {
        // This pointer ends with the block, which leaves the parent's list as the item's single
        // owner.
        auto made = named("c");
        made->setParent(parent);
        child = made;
    }
    // The temporary from lock() lives until the end of the statement, so the item still has an
    // owner while setParent removes it from the list. It is destroyed right after, which the
    // expired pointer confirms.
    child.lock()->setParent(nullptr);
    EXPECT_TRUE(child.expired());
    EXPECT_EQ(parent->getChildCount(typeid(Named)), 0u);
}

TEST(BaseItem, FamilyMembersShareOneListAndCountAcrossIt)
{
    auto parent = std::make_shared<Plain>();
    auto a = std::make_shared<NamedA>("a");
    auto b = std::make_shared<NamedB>("b");
    auto plain = std::make_shared<Plain>();
    parent->addChild(a);
    parent->addChild(plain);
    parent->addChild(b);
    // Both derived items are kept under Named, and the lookup by NamedB finds no list even though
    // b is one. Indices count within the shared list: b is 1 although a Plain child was added
    // before it, and that child is 0 in its own list.
    EXPECT_EQ(parent->getChildCount(typeid(Named)), 2u);
    EXPECT_EQ(parent->getChildCount(typeid(NamedB)), 0u);
    EXPECT_EQ(b->getIndex(), 1);
    EXPECT_EQ(plain->getIndex(), 0);
    EXPECT_EQ(b->indexInParent(), 1);
    // The typed form reads the list of its own class.
    EXPECT_EQ(parent->getChild<Named>(1), b);
    // The item at index 1 is a NamedB, but the class given selects the list and is not a filter on
    // Named.
    EXPECT_EQ(parent->getChild<NamedB>(1), nullptr);
}

TEST(BaseItem, LookupsAnswerEmptyForAbsentTypesAndIndices)
{
    auto parent = parentWith("ab");
    EXPECT_TRUE(parent->getChildren(typeid(Plain)).empty());
    EXPECT_TRUE(parent->getChildrenCopy(typeid(Plain)).empty());
    EXPECT_EQ(parent->getChildCount(typeid(Plain)), 0u);
    EXPECT_EQ(parent->getChild(typeid(Named), 2), nullptr);
    // The cast gives the largest 64-bit index, for which a bounds check that adds one would wrap
    // to zero.
    EXPECT_EQ(parent->getChild(typeid(Named), static_cast<uint64_t>(-1)), nullptr);
    EXPECT_EQ(parent->getChild(typeid(Plain), 0), nullptr);
    EXPECT_EQ(parent->findChildIf(typeid(Named), [](auto&) { return false; }), nullptr);
}

TEST(BaseItem, GetIndexOfRootOrOrphanIsMinusOne)
{
    auto root = named("r");
    EXPECT_EQ(root->getIndex(), -1);

    auto child = named("c");
    {
        // The block holds the parent's one owner. The child is asked while it stands at 2, so the
        // later -1 shows that a place recorded earlier is not answered once the parent is gone.
        auto parent = parentWith("ab");
        child->setParent(parent);
        EXPECT_EQ(child->getIndex(), 2);
    }
    // The parent died; the child survives through our pointer.
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->getIndex(), -1);
}

TEST(BaseItem, ChildrenDieWithTheirParentUnlessOwnedElsewhere)
{
    std::weak_ptr<BaseItem> orphaned;
    std::weak_ptr<BaseItem> grandchild;
    auto kept = named("kept");
    {
        // Both local pointers end with this block. Then a loses its last owner and takes its own
        // child with it, while kept survives through the pointer outside.
        auto parent = parentWith("a");
        auto a = parent->getChild(typeid(Named), 0);
        a->addChild(named("g"));
        grandchild = a->getChild(typeid(Named), 0);
        orphaned = a;
        parent->addChild(kept);
    }
    EXPECT_TRUE(orphaned.expired());
    EXPECT_TRUE(grandchild.expired());
    EXPECT_EQ(kept->getParent(), nullptr);
}

TEST(BaseItem, IsEqualComparesTypeParentAndChildren)
{
    auto parent = std::make_shared<Plain>();
    auto x = named("x");
    auto y = named("y");
    x->setParent(parent);
    y->setParent(parent);
    // Names take no part in the comparison: x and y are equal here despite theirs.
    EXPECT_TRUE(x->isEqual(y)); // same parent, both without children

    auto shared = named("s");
    x->addChild(shared);
    EXPECT_FALSE(x->isEqual(y));
    // Both now have one child of the same type, so the counts agree and the identity of the child
    // decides.
    y->addChild(named("s")); // another item of the same name is not the same child
    EXPECT_FALSE(x->isEqual(y));

    // Parentless items of one type are equal whatever their children.
    auto r1 = parentWith("ab");
    auto r2 = parentWith("c");
    EXPECT_TRUE(r1->isEqual(r2));
    EXPECT_TRUE(r1->isEqual(r1));
    EXPECT_FALSE(r1->isEqual(nullptr));
    EXPECT_FALSE(r1->isEqual(std::make_shared<Plain>()));

    // Different parents are never equal.
    auto other = named("o");
    other->setParent(std::make_shared<Plain>());
    EXPECT_FALSE(x->isEqual(other));
}

TEST(BaseItem, GetSharedPtrAdoptsAnUnownedItem)
{
    // Nothing owns the new item yet. Looking for an owner answers null and creates none;
    // getSharedPtr makes the first owner, and later calls share it. That owner also frees the
    // item, so there is no delete here.
    auto* raw = new Named("raw");
    EXPECT_EQ(raw->sharedFromThisOrNull(), nullptr);
    BaseItem::Ptr owner = raw->getSharedPtr();
    EXPECT_EQ(owner.get(), raw);
    EXPECT_EQ(raw->getSharedPtr(), owner);
    EXPECT_EQ(raw->sharedFromThisOrNull(), owner);
}

TEST(BaseItem, CopyingWalksRunWithoutTheLockInTheirOrder)
{
    auto parent = parentWith("abc");
    auto plain = std::make_shared<Plain>();
    parent->addChild(plain);

    std::string seen;
    // The optional second function picks the types to visit, which leaves the Plain child out.
    // Within a list this walk goes from last to first, hence "cba".
    parent->visitChildren([&](const BaseItem::Ptr& child) { seen += child->getName(); },
                          [](const std::type_index& type) { return type == typeid(Named); });
    EXPECT_EQ(seen, "cba");

    // The visitor may move children away: it works on a copy.
    auto other = std::make_shared<Plain>();
    parent->visitChildren([&](const BaseItem::Ptr& child) { child->setParent(other); });
    EXPECT_EQ(parent->getChildCount(typeid(Named)) + parent->getChildCount(typeid(Plain)), 0u);
    EXPECT_EQ(other->getChildCount(typeid(Named)), 3u);

    std::string each;
    // This walk goes from first to last. The list itself reads c, b, a after the move above, so
    // the result looks like the reversed one. Detaching each child on the way must not make the
    // walk skip its neighbour.
    other->forEachChild<Named>([&](const std::shared_ptr<Named>& child) {
        each += child->getName();
        child->setParent(nullptr);
    });
    EXPECT_EQ(each, "cba"); // moved there last child first
}

TEST(BaseItem, FindChildrenIfAnswersAllMatchesInOrder)
{
    auto parent = parentWith("abab");
    // Matches come back in list order, at 1 and 3 of "abab".
    auto found = parent->findChildrenIf(
        typeid(Named), [](const BaseItem::Ptr& c) { return c->getName() == "b"; });
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->getIndex(), 1);
    EXPECT_EQ(found[1]->getIndex(), 3);
}

TEST(BaseItemThreaded, OppositeMovesAndComparisonsDoNotDeadlock)
{
    auto p1 = std::make_shared<Plain>();
    auto p2 = std::make_shared<Plain>();
    for (int i = 0; i < 8; ++i) {
        p1->addChild(named("a"));
        p2->addChild(named("b"));
    }
    auto e1 = named("e1");
    auto e2 = named("e2");
    auto root = std::make_shared<Plain>();
    e1->setParent(root);
    e2->setParent(root);

    // Each thread moves children from one parent to the other, in opposite
    // directions, and compares two siblings in opposite order.
    auto mover = [](BaseItem::Ptr from, BaseItem::Ptr to, BaseItem::Ptr x, BaseItem::Ptr y) {
        for (int i = 0; i < 2000; ++i) {
            // The list can be empty for a moment when this thread has moved children faster than
            // the other returns them, so a missing child just skips the move.
            if (auto child = from->getChild(typeid(Named), 0)) {
                to->addChild(child, 0);
            }
            x->isEqual(y);
        }
    };
    std::thread t1(mover, p1, p2, e1, e2);
    // Both pairs are swapped against the first thread. If locks were taken in argument order, each
    // thread could hold one and wait for the other's.
    std::thread t2(mover, p2, p1, e2, e1);
    t1.join();
    t2.join();
    // Eight children started under each parent. How they are split depends on timing, but the sum
    // must stay 16, so none was lost or listed twice.
    EXPECT_EQ(p1->getChildCount(typeid(Named)) + p2->getChildCount(typeid(Named)), 16u);
    for (const auto& parent : {p1, p2}) {
        for (const auto& child : parent->getChildren(typeid(Named))) {
            EXPECT_EQ(child->getParent(), parent);
        }
    }
}

TEST(BaseItem, UnownedParentIsNotAdoptedByAddingAChild)
{
    // A parent that no shared pointer owns: adopting it for the child's
    // link would delete it as soon as that temporary owner went away.
    Plain parent;
    auto child = named("c");
    // Here 0 is a real index, as the count of 1 confirms. The child is listed, yet its link back
    // to the parent stays empty.
    EXPECT_EQ(parent.addChild(child), 0);
    EXPECT_EQ(parent.getChildCount(typeid(Named)), 1u);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(parent.sharedFromThisOrNull(), nullptr);
    parent.setParent(nullptr); // an unowned root detaches to nothing, and survives
    EXPECT_EQ(parent.getChildCount(typeid(Named)), 1u);
}
