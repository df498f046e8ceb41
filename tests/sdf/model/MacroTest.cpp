#include "CommandFixtures.h"

#include "sdf/model/MacroParameter.h"
#include "sdf/model/MacroSelection.h"
#include "sdf/model/ProtocolEnvironment.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SDFSupport.h"
#include "sdf/model/TovrinUIMacro.h"
#include "sdf/model/TovrinUIMacroSelection.h"

#include <gtest/gtest.h>

using namespace kxtest;

namespace {

std::vector<std::string> names(const Macro& macro) { return macro.getParameterNames(); }

} // namespace

TEST(Macro, ParameterNamesResizeTheParameterList)
{
    auto macro = std::make_shared<Macro>("M");
    macro->setParameterNames({"a", "b", "c", "d", "e"});
    auto first = macro->getParameterByIndex(0);
    macro->setParameterNames({"x", "y", "z"});
    EXPECT_EQ(names(*macro), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(macro->getParameterByIndex(0), first); // shrinking keeps the first ones

    macro->setParameterCount(5);
    EXPECT_EQ(names(*macro), (std::vector<std::string>{"x", "y", "z", "", ""}));
    macro->setParameterNames({"p", "q"});
    macro->setParameterNames({"1", "2", "3", "4", "5"});
    EXPECT_EQ(names(*macro), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(macro->getParameterNameCount(), 5u);
    EXPECT_EQ(macro->getParameterByIndex(4)->getUnsignedIndex(), 4u);

    macro->setParameterNames({});
    EXPECT_EQ(macro->getParameterCount(), 0u);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(first->getUnsignedIndex(), UINT64_MAX);
}

TEST(Macro, ParameterLookups)
{
    auto macro = std::make_shared<Macro>("M");
    macro->setParameterNames({"Speed", "speed", "Speed"});
    EXPECT_EQ(macro->getParameterByName("Speed"), macro->getParameterByIndex(0));
    EXPECT_EQ(macro->getParameterByName("speed"), macro->getParameterByIndex(1));
    EXPECT_EQ(macro->getParameterByName("SPEED"), nullptr);
    EXPECT_EQ(macro->getParameterName(1), "speed");
    EXPECT_EQ(macro->getParameterName(3), "");
    EXPECT_EQ(macro->getParameterName(UINT64_MAX), "");
    macro->setParameterName(7, "ignored");
    macro->setParameterName(2, "Gear");
    EXPECT_EQ(names(*macro), (std::vector<std::string>{"Speed", "speed", "Gear"}));
}

TEST(Macro, NamedParametersNeedVersion314)
{
    CommandSection fixture;
    auto& macro = fixture.macro;
    const Record named{314, "macro has named parameters"};
    // A record made for the macro by another operation is dropped too.
    SDFSupport<300>::create(fixture.section, macro, "elsewhere");

    macro->updateSDFSupport(fixture.section);
    EXPECT_TRUE(recordsOf(fixture.section, macro).empty());
    macro->setParameterNames({"a"});
    macro->updateSDFSupport(fixture.section);
    macro->updateSDFSupport(fixture.section);
    EXPECT_EQ(recordsOf(fixture.section, macro), std::vector<Record>{named});
    EXPECT_EQ(fixture.section->getRequiredVersion(), 314);
    macro->setParameterNames({});
    macro->updateSDFSupport(fixture.section);
    EXPECT_TRUE(recordsOf(fixture.section, macro).empty());
}

TEST(Macro, NumbersCommandsAndClones)
{
    CommandSection fixture;
    auto& macro = fixture.macro;
    EXPECT_EQ(macro->getMacroNumber(), 2);
    EXPECT_EQ(macro->macroNr(), 2);
    EXPECT_EQ(std::make_shared<Macro>("loose")->macroNr(), -1);
    EXPECT_EQ(fixture.section->getMacroCount(), 3u);
    EXPECT_EQ(fixture.section->getMacroByName("Init"), macro);
    EXPECT_EQ(fixture.section->getMacroByIndex(2), macro);
    EXPECT_EQ(fixture.section->getMacros().size(), 3u);

    auto second = fixture.macroCommand(sdf::AbstractCommands::Delay, {});
    EXPECT_EQ(macro->getCommandByIndex(1), second);
    EXPECT_EQ(macro->getCommandByIndex(2), nullptr);
    EXPECT_EQ(macro->getCommandByIndex(-1), nullptr);

    macro->setParameterNames({"a"});
    auto copy = std::static_pointer_cast<Macro>(macro->clone());
    EXPECT_EQ(copy->getName(), "Init");
    EXPECT_EQ(copy->getParameterCount(), 0u);
    EXPECT_EQ(copy->getCommandCount(), 0u);
}

TEST(MacroSelection, MacrosInSelectionOrder)
{
    CommandSection fixture;
    auto& section = fixture.section;
    auto selection = std::make_shared<MacroSelection>(9, "Modes");
    selection->setParent(section);
    auto a = section->getMacroByIndex(0), init = section->getMacroByIndex(2);
    std::make_shared<MacroSelectionMacroReference>(selection, init)->setParent(section);
    std::make_shared<MacroSelectionMacroReference>(selection, a)->setParent(section);
    auto temporary = std::make_shared<Macro>("temporary");
    std::make_shared<MacroSelectionMacroReference>(selection, temporary)->setParent(section);

    EXPECT_EQ(selection->getMacro(0), init);
    EXPECT_EQ(selection->getMacro(1), a);
    EXPECT_EQ(selection->getMacro(2), temporary);
    temporary.reset(); // the macro is gone, its link stays
    EXPECT_EQ(selection->getMacro(2), nullptr);
    EXPECT_EQ(selection->getMacro(3), nullptr);
    EXPECT_EQ(selection->getMacro(-1), nullptr);
    EXPECT_EQ(section->getMacroSelectionByName("Modes"), selection);
    EXPECT_EQ(section->getMacroSelectionCount(), 1u);

    auto copy = std::static_pointer_cast<MacroSelection>(selection->clone());
    EXPECT_EQ(copy->getName(), "Modes");
    EXPECT_EQ(copy->getNumber(), 9u);
    EXPECT_EQ(copy->getMacro(0), nullptr);
}

TEST(SDFComment, FoundByExactFlagAmongTheItemsOwnChildren)
{
    auto macro = std::make_shared<Macro>("M");
    auto plain = std::make_shared<SDFComment>(0, "plain");
    auto names = std::make_shared<SDFComment>(1, "a;b");
    plain->setParent(macro);
    names->setParent(macro);
    auto other = std::make_shared<Macro>("other");
    std::make_shared<SDFComment>(2, "elsewhere")->setParent(other);

    EXPECT_EQ(SDFComment::getCommentByFlag(macro, 1), names);
    EXPECT_EQ(SDFComment::getCommentByFlag(macro, 0), plain);
    EXPECT_EQ(SDFComment::getCommentByFlag(macro, 2), nullptr);
    EXPECT_EQ(SDFComment::getCommentByFlag(nullptr, 0), nullptr);
    auto copy = std::static_pointer_cast<SDFComment>(names->clone());
    EXPECT_EQ(copy->getFlag(), 1);
    EXPECT_EQ(copy->getText(), "a;b");
    EXPECT_EQ(copy->getParent(), nullptr);
}

TEST(MenuEntries, LinkOnlyTheirOwnKindOfItem)
{
    auto macro = std::make_shared<Macro>("M");
    auto selection = std::make_shared<MacroSelection>(0, "S");
    TovrinUIMacro runMacro("run", macro);
    TovrinUIMacroSelection offer("offer", selection);
    EXPECT_EQ(runMacro.getKind(), TovrinUIElementBase::KIND_MACRO);
    EXPECT_EQ(offer.getKind(), TovrinUIElementBase::KIND_MACRO_SELECTION);
    EXPECT_EQ(runMacro.getLinkedItem(), macro);
    runMacro.setLinkedItem(selection);
    EXPECT_EQ(runMacro.getLinkedItem(), nullptr);
    offer.setLinkedItem(macro);
    EXPECT_EQ(offer.getMacroSelection(), nullptr);
    offer.setLinkedItem(selection);
    offer.setAlias(3, "three");
    auto copy = std::static_pointer_cast<TovrinUIMacroSelection>(offer.clone());
    EXPECT_EQ(copy->getMacroSelection(), selection);
    EXPECT_TRUE(copy->getAliases().empty());
}

TEST(ProtocolEnvironment, DescriptionKinds)
{
    struct Case {
        Bus bus;
        bool lin, can, canfd;
    };
    for (const Case& c : {Case{Bus::LIN, true, false, false}, Case{Bus::CAN, false, true, false},
                          Case{Bus::CANFD, false, true, true}}) {
        CommandSection fixture(c.bus);
        bool lin = true, can = true, canfd = true;
        EXPECT_TRUE(getDescriptionEnvironment(fixture.section->getSimplified(), &lin, &can, &canfd));
        EXPECT_EQ(lin, c.lin);
        EXPECT_EQ(can, c.can);
        EXPECT_EQ(canfd, c.canfd);
    }
}

TEST(HandleFaces, ShareTheItemsOwnership)
{
    auto macro = std::make_shared<Macro>("M");
    macro->setParameterNames({"p"});
    std::vector<std::shared_ptr<utils::BaseItem>> items{macro, macro->getParameterByIndex(0)};
    for (auto& item : items) {
        auto face = item->getPropertyManager();
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->getSharedBaseItem(), item);
        const long owners = item.use_count();
        auto again = item->getPropertyManager();
        EXPECT_EQ(item.use_count(), owners + 1); // the face owns the item
    }
    Macro unowned("U");
    EXPECT_EQ(unowned.getPropertyManager(), nullptr);
}
