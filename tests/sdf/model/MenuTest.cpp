/*
 * Builds menu trees, signal entries, setups and sequences by hand and checks how they order, find,
 * link and copy their parts. Children join a container through setParent, and that call order
 * becomes their index. Entries refer to a signal without owning it, and clone() copies an item's
 * own values but leaves its children behind. Sequence::copyWithCommands is the counterpart that
 * rebuilds the children too.
 */
#include "ModelFixtures.h"

#include "sdf/model/JORQSetup.h"
#include "sdf/model/Sequence.h"
#include "sdf/model/SequenceCommand.h"
#include "sdf/model/TovrinUIEditableSignal.h"
#include "sdf/model/TovrinUISignal.h"
#include "sdf/model/TovrinUISubmenuEntry.h"

#include <gtest/gtest.h>

using namespace kxtest;

TEST(Menu, EntriesKeepTheirOrderAcrossClasses)
{
    auto root = std::make_shared<TovrinUISubmenuEntry>("");
    auto signal = std::make_shared<AbstractSignal>(0, "x", 8, 0, 0, AbstractSignal::NO_CODING);
    auto shown = std::make_shared<TovrinUISignal>("Shown", signal);
    auto sub = std::make_shared<TovrinUISubmenuEntry>("Sub");
    auto edit = std::make_shared<TovrinUIEditableSignal>("Edit", signal);
    // The casts bring three classes to one pointer type, which the braced list needs. Attaching
    // them in this order is what gives them indexes 0, 1 and 2.
    for (std::shared_ptr<TovrinUIElementBase> e : {std::shared_ptr<TovrinUIElementBase>(shown),
                                                   std::shared_ptr<TovrinUIElementBase>(sub),
                                                   std::shared_ptr<TovrinUIElementBase>(edit)})
        e->setParent(root);
    EXPECT_EQ(root->getEntryByIndex(0), shown);
    EXPECT_EQ(root->getEntryByIndex(1), sub);
    EXPECT_EQ(root->getEntryByIndex(2), edit);
    EXPECT_EQ(root->getEntryByIndex(3), nullptr);
    EXPECT_EQ(edit->getKind(), TovrinUIElementBase::KIND_EDITABLE_SIGNAL);
    EXPECT_EQ(edit->getSignal(), signal);

    // Renaming after attachment shows that lookup goes by the current name, not by one stored when
    // the entry joined root.
    sub->setName("Renamed");
    EXPECT_EQ(root->getEntryByName("Renamed"), sub);
    EXPECT_EQ(root->getEntryByName("Sub"), nullptr);
    std::make_shared<TovrinUISignal>("inner", signal)->setParent(sub);
    auto copy = std::static_pointer_cast<TovrinUISubmenuEntry>(sub->clone());
    EXPECT_EQ(copy->getName(), "Renamed");
    EXPECT_EQ(copy->getEntryByIndex(0), nullptr);
}

TEST(Menu, SignalLinksAreWeakAndTyped)
{
    auto signal = std::make_shared<AbstractSignal>(0, "x", 8, 0, 0, AbstractSignal::NO_CODING);
    TovrinUISignal entry("Shown", signal);
    EXPECT_EQ(entry.getLinkedItem(), signal);
    entry.setLinkedItem(std::make_shared<TovrinUISubmenuEntry>("not a signal"));
    EXPECT_EQ(entry.getLinkedItem(), nullptr);
    EXPECT_EQ(entry.getSignal(), nullptr);

    entry.setLinkedItem(signal);
    auto copy = std::static_pointer_cast<TovrinUISignal>(entry.clone());
    EXPECT_EQ(copy->getSignal(), signal);
    // This drops the last owning pointer, so the links of both the entry and its clone must come
    // back null.
    signal.reset();
    EXPECT_EQ(entry.getSignal(), nullptr);
    EXPECT_EQ(copy->getLinkedItem(), nullptr);
}

TEST(JORQAndSequences, CopiesAndDefaults)
{
    JORQSetup setup("", 0xFFFFFFFF, "");
    setup.setName("Jorq");
    setup.setComment("c");
    auto copy = std::static_pointer_cast<JORQSetup>(setup.clone());
    EXPECT_EQ(copy->getName(), "Jorq");
    EXPECT_EQ(copy->getComment(), "c");
    EXPECT_EQ(copy->getVersion(), 0xFFFFFFFFu);

    auto seq = std::make_shared<Sequence>("init", "start up");
    EXPECT_TRUE(seq->getCommands().empty());
    // No local pointer keeps these commands; they live on because seq holds them as children.
    for (const char* line : {"start", "nop", "stop"})
        std::make_shared<SequenceCommand>(line, std::string("ok ") + line)->setParent(seq);
    EXPECT_EQ(seq->getCommands()[1]->getName(), "nop");
    EXPECT_TRUE(std::static_pointer_cast<Sequence>(seq->clone())->getCommands().empty());

    auto full = Sequence::copyWithCommands(*seq);
    auto commands = full->getCommands();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(full->getDescription(), "start up");
    EXPECT_EQ(commands[2]->getCommand(), "stop");
    EXPECT_EQ(commands[2]->getExpect(), "ok stop");
    EXPECT_EQ(commands[0]->getParent(), full);
    // Different pointers with equal contents prove that the commands were copied, not shared or
    // moved to the new sequence.
    EXPECT_NE(commands[0], seq->getCommands()[0]);
}
