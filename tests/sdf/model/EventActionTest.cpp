#include "CommandFixtures.h"

#include <gtest/gtest.h>

using namespace kxtest;
using T = sdf::AbstractCommands;

TEST(EventAction, MacroStartAlwaysCarriesItsFlagParameter)
{
    struct Case {
        T type;
        std::vector<int64_t> in;
        std::vector<int64_t> held;
    };
    const Case cases[] = {
        {T::MacroStart, {5}, {5, 0}},
        {T::MacroStart, {}, {}},
        {T::MacroStart, {5, 1}, {5, 1}},
        {T::MacroStop, {5}, {5}},
    };
    for (const Case& c : cases) {
        EventAction action(c.type, c.in, {});
        EXPECT_EQ(action.getParameters(), c.held) << sdf::toInt(c.type);
        EXPECT_EQ(action.getFlags(), 0u);
    }
    auto copy = EventAction(T::MacroStart, {5}, {7}).clone();
    EXPECT_EQ(std::static_pointer_cast<EventAction>(copy)->getParameters(), (std::vector<int64_t>{5, 0}));
    EXPECT_EQ(std::static_pointer_cast<EventAction>(copy)->getData(), (std::vector<uint8_t>{7}));
}

TEST(EventAction, OwnVersionRules)
{
    const std::string owner = CommandSection::EVENT_OWNER;
    const Record flagsUsed{321, "Macro Start flags used"};
    const Record tooWide{307, "Event action parameter exceed old max values"};
    struct Case {
        const char* name;
        T type;
        std::vector<int64_t> params;
        std::vector<Record> expected;
    };
    const Case cases[] = {
        {"start without flags", T::MacroStart, {5, 0}, {}},
        {"start with flags", T::MacroStart, {5, 2}, {flagsUsed}},
        {"32-bit limits", T::Stop, {2147483647, -2147483648LL}, {}},
        {"beyond 32 bits", T::Stop, {2147483648LL, -2147483649LL, 3}, {tooWide, tooWide}},
        {"command rule first", T::Exit, {1LL << 40}, {{300, owner + " of type exit"}, tooWide}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandSection fixture;
        EXPECT_EQ(fixture.check(Owner::Event, c.type, c.params), c.expected);
    }

    // Without an event definition as parent the range rule is skipped.
    CommandSection fixture;
    auto loose = std::make_shared<EventAction>(T::Stop, std::vector<int64_t>{2147483648LL}, std::vector<uint8_t>{});
    loose->setParent(fixture.macro);
    loose->updateSDFSupport(fixture.section);
    EXPECT_TRUE(recordsOf(fixture.section, loose).empty());
    loose->updateSDFSupport(fixture.section);
    EXPECT_TRUE(recordsOf(fixture.section, loose).empty());
}

TEST(EventAction, CategoryFollowsTheDefinitionsDevice)
{
    CommandSection fixture;
    auto devices = fixture.section->getEventDevices();
    auto definition = std::make_shared<EventDefinition>(1, 3, 0, 0);
    auto action = std::make_shared<EventAction>(T::MacroStart, std::vector<int64_t>{1}, std::vector<uint8_t>{});
    EXPECT_EQ(action->getCategory(), 255u);
    action->setParent(definition);
    EXPECT_EQ(action->getCategory(), 255u); // the definition has no device yet
    definition->setParent(devices[3]);
    EXPECT_EQ(action->getCategory(), devices[3]->getCategory());
    definition->setParent(devices[1]);
    EXPECT_EQ(action->getCategory(), devices[1]->getCategory());
    EXPECT_EQ(definition->getEventActionByIndex(0), action);
    EXPECT_EQ(definition->getEventActionByIndex(1), nullptr);

    auto macroCommand = fixture.macroCommand(T::MacroStart, {1});
    EXPECT_EQ(macroCommand->getCategory(), 255u);
}
