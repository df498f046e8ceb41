/*
 * Checks that commands and event definitions are written with the current numbers of the items
 * they refer to, even after items were removed. A typical test fills a LinkSection, links it while
 * the numbers are still right, removes items, prepares the section and compares the parameters.
 * Linking has to come before the removal, because afterwards a plain number would point at a
 * different item. Preparing may be repeated and must then give the same result.
 */
#include <gtest/gtest.h>

#include "LinkFixtures.h"

#include "sdf/model/CommandPreparation.h"
#include "sdf/model/EmulationSetup.h"
#include "sdf/model/EventAction.h"
#include "sdf/model/EventDefinition.h"
#include "sdf/model/EventDevice.h"
#include "sdf/model/ModelReferences.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SectionLinker.h"

#include <vector>

using namespace sdf::model;
using kxtest::Condition;
using kxtest::LinkSection;
using sdf::AbstractCommands;
using Params = std::vector<int64_t>;

namespace {

// Removes the first item of every kind that commands name, so that every
// number of a linked item that is still there drops by one.
void removeFirsts(const LinkSection& s)
{
    const auto description = s.section->getSimplified();
    // The whole list is collected before anything is removed, so each lookup sees the untouched
    // section and the shared pointers keep the items alive during the loop. For the bus protocol
    // only its first service goes; the protocol itself stays.
    for (const auto& item : std::vector<std::shared_ptr<utils::BaseItem>>{
             s.section->getSignalByIndex(0), s.section->getFrameByIndex(0), s.section->getNodeByIndex(0),
             s.section->getMacroByIndex(0), s.section->getMacroSelectionByIndex(0), s.section->getTableByIndex(0),
             s.section->getScheduleByIndex(0), s.section->getBUSProtocolByIndex(0)->getChild<BUSProtocolService>(0)})
        item->setParent(nullptr);
}

// The numbers are written first and the section is unlinked second, the order that all tests here
// rely on.
void prepare(const std::shared_ptr<AbstractSection>& section)
{
    prepareMacroCommandsForSerialization(section);
    unlinkSectionForSerialization(section);
}

// A prepared goto carries 21 parameters, so {1, 1, 3} is followed by 18 zeros.
// codeFromCommandType() cuts zero pairs off the end again.
Params padded(Params p)
{
    p.resize(21, 0);
    return p;
}

} // namespace

TEST(PrepareCommandsForWriting, NumbersFollowTheLinks)
{
    // The numbers in params are valid before the removal, those in written after it.
    struct Case {
        const char* what;
        AbstractCommands type;
        Params params;
        Params written;
    };
    // A linked number drops by one, as in {3} to {2}, while local signals (-3) and constants stay.
    // If the item itself is gone, a signal or frame keeps its old number, but MacroStop gets -1.
    // MacroIgnore handles only as many pairs as parameter 0 says: with 2, (1, 3) becomes (1, 2),
    // (0, 4) is a constant, and the third pair is left alone. In table commands each two-bit field
    // of parameter 0 that is not zero marks a signal and is written as 1: 0x36 (11 01 10) becomes
    // 0x15 (01 01 01).
    const Case cases[] = {
        {"set signal", AbstractCommands::SetSignal, {3}, {2}},
        {"local signal", AbstractCommands::SetSignalMax, {-3}, {-3}},
        {"set signal from", AbstractCommands::SetSignalFrom, {1, 2}, {0, 1}},
        {"math: written signal gone", AbstractCommands::SetSignalMath, {0, 3, 1, 2}, {0, 3, 0, 1}},
        {"goto", AbstractCommands::Goto, {2, 1, 4}, padded({1, 1, 3})},
        {"macro selection", AbstractCommands::MacroSelection, {0, 0, 0, 1}, {0, 0, 0, 0}},
        {"macro start", AbstractCommands::MacroStart, {2}, {1}},
        {"macro stop", AbstractCommands::MacroStop, {2}, {1}},
        {"macro stop, macro gone", AbstractCommands::MacroStop, {0}, {-1}},
        {"macro print", AbstractCommands::MacroPrint, {0, 0, 1, 2, 3, 1, 1}, {0, 0, 1, 1, 3, 0, 1}},
        {"macro catch", AbstractCommands::MacroCatch, {3, 1, 3}, {3, 1, 2}},
        {"macro throw", AbstractCommands::MacroThrow, {1, 3}, {1, 2}},
        {"macro throw, one parameter", AbstractCommands::MacroThrow, {1}, {1}},
        {"macro ignore: parameter 0 counts the pairs", AbstractCommands::MacroIgnore, {2, 1, 3, 0, 4, 1, 2},
         {2, 1, 2, 0, 4, 1, 2}},
        {"exception record", AbstractCommands::MacroExceptionRecord, {1, 2, 3, 1}, {1, 1, 3, 0}},
        {"byte mapped inject: frame gone", AbstractCommands::ByteMappedInject, {0, 1, 3, 2, 1, 4, 3, 0},
         {0, 1, 2, 2, 1, 3, 3, 0}},
        {"frame inject", AbstractCommands::SdfFrameInject, {0, 2, 0, 0, 1, 4}, {0, 1, 0, 0, 1, 3}},
        {"service", AbstractCommands::Service, {0, 1}, {0, 0}},
        {"node", AbstractCommands::SetNodeSimulationMode, {1}, {0}},
        {"frame mode", AbstractCommands::SetFrameMode, {2}, {1}},
        {"schedule", AbstractCommands::StartSchedule, {1}, {0}},
        {"table read by table", AbstractCommands::TableRead, {0, 2, 0, 0, 3}, {0, 1, 0, 0, 2}},
        {"table read by signals", AbstractCommands::TableRead, {0x36, 1, 2, 3, 4}, {0x15, 0, 1, 2, 3}},
        {"table write", AbstractCommands::TableWrite, {0xC3, 1, 0, 0, 2}, {0x41, 0, 0, 0, 1}},
        {"table count", AbstractCommands::TableCount, {4}, {3}},
        {"row count", AbstractCommands::RowCount, {2, 2, 3}, {1, 1, 2}},
        {"column count: written signal gone", AbstractCommands::ColumnCount, {0, 1, 0}, {0, 0, 0}},
        {"jump within the macro", AbstractCommands::Jump, {-3}, {-3}},
        {"delay", AbstractCommands::Delay, {3}, {3}},
    };
    for (const auto& c : cases) {
        // Each case needs its own section, since removeFirsts() changes it for good.
        LinkSection s;
        auto command = s.add(c.type, c.params);
        linkSectionMacros(s.section);
        removeFirsts(s);
        prepare(s.section);
        EXPECT_EQ(command->getParameters(), c.written) << c.what;
        // The links stay: a second preparation writes the same.
        prepare(s.section);
        EXPECT_EQ(command->getParameters(), c.written) << c.what << " (again)";
    }
}

TEST(PrepareCommandsForWriting, Conditions)
{
    struct Case {
        Condition condition;
        int32_t number;
        int64_t description;
    };
    // The condition type decides which fields are signal numbers. With signal 0 removed, type 27
    // moves both (3, 4 to 2, 3), types 20 and 16 move only the number, and types 10 and 31 move
    // neither.
    const Case cases[] = {
        {{27, 3, 4}, 2, 3}, {{20, 3, 4}, 2, 4}, {{16, 3, 0}, 2, 0}, {{10, 3, 4}, 3, 4}, {{31, 3, 4}, 3, 4},
    };
    for (const auto& c : cases) {
        LinkSection s;
        auto command = s.add(AbstractCommands::Delay, {1}, c.condition);
        linkSectionMacros(s.section);
        removeFirsts(s);
        prepare(s.section);
        EXPECT_EQ(command->getConditionNumber(), c.number) << c.condition.type;
        EXPECT_EQ(command->getConditionDescription(), c.description) << c.condition.type;
    }
}

TEST(PrepareCommandsForWriting, GoneSignalOfATableCommandKeepsItsMeaning)
{
    LinkSection s;
    // Selector 2 marks parameter 1 as a signal; the first preparation already rewrites it as 1,
    // before anything is removed.
    auto read = s.add(AbstractCommands::TableRead, {2, 1, 0, 0, 3});
    auto count = s.add(AbstractCommands::RowCount, {1, 1, 3});
    linkSectionMacros(s.section);
    prepare(s.section);
    EXPECT_EQ(read->getParameters(), (Params{1, 1, 0, 0, 3}));

    // Signal 1 is gone: its stale number stays a signal number, never a table number.
    s.section->getSignalByIndex(1)->setParent(nullptr);
    prepare(s.section);
    // The removed signal leaves the 1 in parameter 1, while the last parameter follows its signal
    // from 3 to 2. The selector must stay 1, because with 0 the same number would be read as a
    // table.
    EXPECT_EQ(read->getParameters(), (Params{1, 1, 0, 0, 2}));
    EXPECT_EQ(count->getParameters(), (Params{1, 1, 2}));
}

TEST(PrepareCommandsForWriting, CommandsWithoutLinksAndJumpsAfterInserts)
{
    LinkSection s;
    auto jump = s.add(AbstractCommands::Jump, {-3});
    linkSectionMacros(s.section);
    // Made after linking: no macro link, parameters kept.
    auto stop = s.add(AbstractCommands::MacroStop, {7});
    // Inserted at position 0, it moves the commands of the macro down by one; the jump must keep
    // its -3 all the same.
    auto inserted = std::make_shared<MacroCommand>(AbstractCommands::Exit, 0, Params{}, std::vector<uint8_t>{}, "", -1,
                                                   0, 0, 0);
    s.macro->addChild(inserted, 0);
    prepare(s.section);
    EXPECT_EQ(jump->getParameters(), Params{-3});
    // Without a link the number stays 7. The -1 is only for a command whose link exists but whose
    // macro is gone.
    EXPECT_EQ(stop->getParameters(), Params{7});

    // A missing section or command must be accepted and change nothing.
    updateCommandParameters(nullptr, jump);
    updateCommandParameters(s.section, nullptr);
    EXPECT_EQ(jump->getParameters(), Params{-3});
}

TEST(PrepareCommandsForWriting, ParameterNameComments)
{
    // The parameter names of a macro are stored as a comment with flag 1, joined by semicolons.
    // The three macros cover a comment that has to be created, one that has to be replaced and one
    // that has to go because there are no names.
    LinkSection s;
    auto named = s.section->getMacroByIndex(0);
    named->setParameterNames({"a", "b"});
    auto renamed = s.section->getMacroByIndex(1);
    std::make_shared<SDFComment>(1, "old")->setParent(renamed);
    renamed->setParameterNames({"x"});
    auto emptied = s.section->getMacroByIndex(2);
    std::make_shared<SDFComment>(1, "stale")->setParent(emptied);

    prepare(s.section);
    ASSERT_NE(SDFComment::getCommentByFlag(named, 1), nullptr);
    EXPECT_EQ(SDFComment::getCommentByFlag(named, 1)->getText(), "a;b");
    EXPECT_EQ(SDFComment::getCommentByFlag(renamed, 1)->getText(), "x");
    // A count of one shows that the old comment was replaced and not joined by a second one.
    EXPECT_EQ(renamed->getChildCount(typeid(SDFComment)), 1u);
    EXPECT_EQ(SDFComment::getCommentByFlag(emptied, 1), nullptr);

    LinkSection plain;
    prepare(plain.section);
    EXPECT_EQ(plain.section->getMacroByIndex(0)->getChildCount(typeid(SDFComment)), 0u);
}

TEST(PrepareCommandsForWriting, EventDefinitionsAndActions)
{
    LinkSection s;
    const auto device = s.section->getEventDevices().front();
    // The stored numbers differ on purpose from the referenced items: twoSignals starts with 4 and
    // 4 but refers to signals 3 and 2. Its result of 2 and 1 can therefore only come from the
    // references.
    auto frameEvent = std::make_shared<EventDefinition>(33, 0, 0, 0);
    auto signalEvent = std::make_shared<EventDefinition>(20, 4, 0, 0);
    auto twoSignals = std::make_shared<EventDefinition>(27, 4, 4, 0);
    auto other = std::make_shared<EventDefinition>(40, 4, 4, 0);
    for (const auto& d : {frameEvent, signalEvent, twoSignals, other})
        d->setParent(device);
    const auto signal = [&s](uint64_t i) { return s.section->getSignalByIndex(i); };
    // The references are made by hand and must exist before signal 0 is removed, as the lookups
    // use the original positions.
    std::make_shared<EventFrameReference>(frameEvent, s.section->getFrameByIndex(1))->setParent(s.section);
    std::make_shared<EventSignalReference2>(signalEvent, signal(4))->setParent(s.section);
    std::make_shared<EventSignalReference2>(twoSignals, signal(3))->setParent(s.section);
    std::make_shared<EventSignalReference3>(twoSignals, signal(2))->setParent(s.section);
    std::make_shared<EventSignalReference2>(other, signal(3))->setParent(s.section);
    auto action = std::make_shared<EventAction>(AbstractCommands::SetSignal, Params{3}, std::vector<uint8_t>{});
    action->setParent(signalEvent);
    linkSectionMacros(s.section);

    s.section->getSignalByIndex(0)->setParent(nullptr);
    prepare(s.section);
    // A frame event is written with the identifier of its frame and not its position: 0x11 with
    // the top bit set for an extended one.
    EXPECT_EQ(frameEvent->getNum(), 0x80000011u); // F1 has an extended identifier
    EXPECT_EQ(signalEvent->getNum(), 3u);
    EXPECT_EQ(twoSignals->getNum(), 2u);
    EXPECT_EQ(twoSignals->getDescr(), 1);
    // Type 40 does not use its number as a signal, so the 4 stays although a signal reference is
    // attached.
    EXPECT_EQ(other->getNum(), 4u);
    EXPECT_EQ(other->getDescr(), 4);
    EXPECT_EQ(action->getParameters(), Params{2});
}

TEST(PrepareCommandsForWriting, SignalFunctionsByPosition)
{
    LinkSection s;
    const auto setup = s.section->getEmulationSetup();
    auto first = std::make_shared<Sigfunc>("First");
    first->setParent(setup);
    std::make_shared<Sigfunc>("Second")->setParent(setup);
    // Parameter 1 names "Second" by its position among the signal functions. Once "First" is
    // removed that position is 0, while the 7 is no reference and stays.
    auto command = s.add(AbstractCommands::SigfuncModify, {1, 7});
    linkSectionMacros(s.section);
    first->setParent(nullptr);
    prepare(s.section);
    EXPECT_EQ(command->getParameters(), (Params{0, 7}));
}
