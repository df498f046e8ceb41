// getIndex answers from the position recorded for an item while it still
// holds, and records the positions of the whole list when it no longer
// does. These cases ask every child once (so that each holds a recorded
// position), change the list, then check every child against the list;
// insertChildren is one of the changes.

#include "core/BaseItem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "TestItems.h"

using utils::BaseItem;
using kxtest::Named;

namespace {

using Placed = std::vector<std::pair<uint64_t, BaseItem::Ptr>>;

// The vector owns the six items beside whatever list they stand in, so one that a case detaches
// stays alive and can still be asked for its position. The other parent starts without children.
struct Fixture {
    std::shared_ptr<Named> parent = std::make_shared<Named>("P");
    std::shared_ptr<Named> other = std::make_shared<Named>("Q");
    std::vector<std::shared_ptr<Named>> items;

    Fixture()
    {
        for (char c : std::string("abcdef")) {
            items.push_back(std::make_shared<Named>(std::string(1, c)));
            parent->addChild(items.back());
        }
        for (const auto& item : items) {
            EXPECT_GE(item->getIndex(), 0);
        }
    }
    std::shared_ptr<Named> named(const char* name) const { return std::make_shared<Named>(name); }
};

// Joins the one-letter names in list order, so a whole order can be compared as one string such as
// "abcxdef".
std::string names(const BaseItem& parent)
{
    std::string out;
    for (const auto& child : parent.getChildren(typeid(Named))) {
        out += child->getName();
    }
    return out;
}

// Every child of every item answers its place in its list; asked last child
// first, so that one child's pass serves the ones asked after it.
void expectPositions(const Fixture& f, const std::string& what)
{
    // Both parents are walked because a moved item has to answer its place in the receiving list,
    // not the place it held before.
    for (const auto* holder : {f.parent.get(), f.other.get()}) {
        const auto& list = holder->getChildren(typeid(Named));
        // The test runs before the decrement: six children give 5 down to 0, and an empty list
        // ends at once without the unsigned index wrapping.
        for (size_t i = list.size(); i-- > 0;) {
            EXPECT_EQ(list[i]->getIndex(), static_cast<int>(i)) << what << ": " << list[i]->getName();
        }
    }
    // A detached item stands in neither list, so the loop above misses it. After "detach two" this
    // reaches b and e, which must answer -1.
    for (const auto& item : f.items) {
        if (!item->getParent()) {
            EXPECT_EQ(item->getIndex(), -1) << what << ": " << item->getName();
        }
    }
}

} // namespace

TEST(BaseItemPosition, AnswersTheListAfterEveryKindOfChange)
{
    // Each change runs on a Fixture of its own, so the cases do not depend on their sequence. The
    // two strings are the expected orders of the two parents afterwards.
    struct Case {
        const char* what;
        std::function<void(Fixture&)> change;
        const char* order;
        const char* otherOrder;
    };
    const Case cases[] = {
        {"insert at the front", [](Fixture& f) { f.parent->addChild(f.named("x"), 0); }, "xabcdef", ""},
        {"insert in the middle", [](Fixture& f) { f.parent->addChild(f.named("x"), 3); }, "abcxdef", ""},
        {"append", [](Fixture& f) { f.parent->addChild(f.named("x")); }, "abcdefx", ""},
        {"detach the first", [](Fixture& f) { f.items[0]->setParent(nullptr); }, "bcdef", ""},
        {"detach two", [](Fixture& f) { f.items[1]->setParent(nullptr); f.items[4]->setParent(nullptr); }, "acdf", ""},
        {"move the last to the front", [](Fixture& f) { f.parent->addChild(f.items[5], 0); }, "fabcde", ""},
        {"move the first to the end", [](Fixture& f) { f.parent->addChild(f.items[0]); }, "bcdefa", ""},
        {"move to another parent", [](Fixture& f) { f.items[2]->setParent(f.other); }, "abdef", "c"},
        {"move to another parent and back",
         [](Fixture& f) {
             f.other->addChild(f.named("y"));
             f.other->addChild(f.items[1], 0);
             // Asking here records 0 for b while it stands before y in the other list. Back in the
             // first parent that place belongs to a, so an answer of 0 would come from the wrong
             // list.
             EXPECT_EQ(f.items[1]->getIndex(), 0);
             f.parent->addChild(f.items[1], 4);
         },
         "acdebf", "y"},
        {"remove in one pass",
         [](Fixture& f) {
             // Matches a and b, so each child left behind moves down by two places.
             f.parent->removeChildrenIf(typeid(Named), [](const BaseItem::Ptr& c) { return c->getName() < "c"; });
         },
         "cdef", ""},
        {"swap two by moves",
         [](Fixture& f) {
             // A position counts in the list without the moved child. Moving e to 1 gives
             // "aebcdf"; then b is taken out, leaving "aecdf", and goes in at 4, giving "aecdbf".
             f.parent->addChild(f.items[4], 1);
             f.parent->addChild(f.items[1], 4);
         },
         "aecdbf", ""},
    };
    for (const Case& c : cases) {
        Fixture f;
        c.change(f);
        // A wrong order ends the test here, since checking positions against an unexpected list
        // would tell nothing more.
        ASSERT_EQ(names(*f.parent), c.order) << c.what;
        ASSERT_EQ(names(*f.other), c.otherOrder) << c.what;
        expectPositions(f, c.what);
        // A second change after the positions were recorded again.
        f.parent->addChild(f.named("z"), 0);
        // The insert moves every earlier child up by one, so each position recorded by the
        // previous check is now wrong by exactly one.
        expectPositions(f, std::string(c.what) + ", then an insert at the front");
    }
}

TEST(BaseItemInsertChildren, PlacesEachAtItsFinalPosition)
{
    // Positions are those in the finished list, not in the list before the call. With x at 1, y at
    // 3 and z at 8, "abcdef" grows to "axbycdef" and z lands at the end. A position past the end,
    // such as 99, appends.
    struct Case {
        std::vector<std::pair<uint64_t, const char*>> placed;
        const char* order;
    };
    const Case cases[] = {
        {{}, "abcdef"},
        {{{0, "x"}}, "xabcdef"},
        {{{3, "x"}, {4, "y"}}, "abcxydef"},
        {{{1, "x"}, {3, "y"}, {8, "z"}}, "axbycdefz"},
        {{{6, "x"}, {99, "y"}}, "abcdefxy"},
    };
    for (const Case& c : cases) {
        Fixture f;
        Placed placed;
        for (const auto& [position, name] : c.placed) {
            placed.emplace_back(position, f.named(name));
        }
        // An empty request counts as success too and leaves the order as it was.
        EXPECT_TRUE(f.parent->insertChildren(placed)) << c.order;
        EXPECT_EQ(names(*f.parent), c.order);
        for (const auto& entry : placed) {
            EXPECT_EQ(entry.second->getParent(), f.parent) << c.order;
        }
        expectPositions(f, c.order);
    }
}

TEST(BaseItemInsertChildren, RefusesWhatItCannotPlaceAndChangesNothing)
{
    // In most of these cases a valid x comes before the entry that is refused. If entries were
    // inserted while being checked, x would already stand in the list on refusal. Two equal
    // positions are refused as well, so positions must rise strictly.
    struct Case {
        const char* what;
        std::function<Placed(Fixture&)> placed;
    };
    const Case cases[] = {
        {"a child with a parent", [](Fixture& f) { return Placed{{0, f.named("x")}, {2, f.items[3]}}; }},
        {"a child of another parent",
         [](Fixture& f) {
             auto y = f.named("y");
             y->setParent(f.other);
             return Placed{{1, y}};
         }},
        {"an empty child", [](Fixture& f) { return Placed{{0, f.named("x")}, {1, nullptr}}; }},
        {"another item type",
         [](Fixture& f) { return Placed{{0, f.named("x")}, {1, std::make_shared<kxtest::Plain>()}}; }},
        {"positions not ascending", [](Fixture& f) { return Placed{{2, f.named("x")}, {2, f.named("y")}}; }},
    };
    for (const Case& c : cases) {
        Fixture f;
        // Built before the call, so in the case of another parent y already hangs under that
        // parent and has to stay there at place 0.
        const auto placed = c.placed(f);
        EXPECT_FALSE(f.parent->insertChildren(placed)) << c.what;
        EXPECT_EQ(names(*f.parent), "abcdef") << c.what;
        EXPECT_EQ(f.parent->getChildCount(typeid(kxtest::Plain)), 0u) << c.what;
        EXPECT_EQ(f.items[3]->getParent(), f.parent) << c.what;
        expectPositions(f, c.what);
    }
}

TEST(BaseItemPositionThreaded, PositionsHoldWhileAnotherThreadMovesItems)
{
    Fixture f;
    std::atomic<bool> stop{false};
    std::thread mover([&] {
        for (int i = 0; i < 2000; ++i) {
            // The moves stay within one parent, so six children remain its full number. That is
            // why 6 bounds the answers read by the other thread.
            f.parent->addChild(f.items[static_cast<size_t>(i) % 6], static_cast<uint64_t>(i % 4));
        }
        stop = true;
    });
    // While the list changes, an answer is a position the item held or -1
    // (it was between two lists); never a position outside the list.
    while (!stop) {
        for (const auto& item : f.items) {
            const int index = item->getIndex();
            EXPECT_GE(index, -1);
            EXPECT_LT(index, 6);
        }
    }
    // The exact check compares a list with its positions one child at a time, so the mover must
    // have finished first.
    mover.join();
    expectPositions(f, "after the moves");
}
