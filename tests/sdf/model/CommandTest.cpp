#include "CommandFixtures.h"

#include "sdf/model/AbstractNode.h"
#include "sdf/model/LocalMacroSignal.h"
#include "sdf/model/MacroSelection.h"

#include <gtest/gtest.h>

using namespace kxtest;
using T = sdf::AbstractCommands;

namespace {

std::shared_ptr<MacroCommand> command(T type, std::vector<int64_t> params = {}, int32_t conditionType = -1)
{
    return std::make_shared<MacroCommand>(type, 0, params, std::vector<uint8_t>{1, 2, 3}, "label", conditionType, 4,
                                          5, 6);
}

} // namespace

TEST(AbstractCommand, ParameterAndDataAccessStayInRange)
{
    auto c = command(T::SetSignal, {1, 2, 3});
    EXPECT_EQ(c->getParameter(3, 7), 7);
    c->setParameter(3, 9);
    EXPECT_EQ(c->getParameters(), (std::vector<int64_t>{1, 2, 3}));
    c->setParameter(2, 9);
    EXPECT_EQ(c->getParameter(2, 7), 9);
    EXPECT_EQ(c->getDataByte(3, 0xEE), 0xEE);
    EXPECT_EQ(c->getDataByte(2, 0xEE), 3);

    auto copy = c->getParameters();
    copy[0] = 100;
    EXPECT_EQ(c->getParameter(0, 0), 1);

    std::vector<int64_t> replacement{8, 9};
    static_cast<AbstractCommand&>(*c).setParameters(replacement);
    EXPECT_TRUE(replacement.empty());
    EXPECT_EQ(c->getParameters(), (std::vector<int64_t>{8, 9}));
    const std::vector<int64_t> kept{5};
    c->setParameters(kept); // the macro command's form copies
    EXPECT_EQ(kept, (std::vector<int64_t>{5}));
    EXPECT_EQ(c->getParameters(), kept);
}

TEST(AbstractCommand, LookupsAnswerOnlyForTheirTypes)
{
    CommandSection fixture;
    auto& section = fixture.section;
    auto signal = fixture.byteSignal;
    auto macro = fixture.macro;
    auto selection = std::make_shared<MacroSelection>(0, "sel");
    selection->setParent(section);

    // One command carries every kind of link; the lookups must filter by type.
    auto c = command(T::TableWrite);
    c->setParent(macro);
    for (int index = -1; index <= 3; ++index)
        std::make_shared<CommandSignalRef>(index < 0 ? (utils::ReferenceBase::REFLAGS)1 : (utils::ReferenceBase::REFLAGS)0,
                                           c, signal, index)
            ->setParent(section);
    std::make_shared<CommandMacroReference>(c, macro)->setParent(section);
    std::make_shared<CommandMacroSelectionReference>(c, selection)->setParent(section);

    struct Case {
        T type;
        bool target, first, second, third, fourth, macro, selection;
    };
    const Case cases[] = {
        {T::TableWrite, false, true, true, true, true, false, false},
        {T::TableRead, true, true, true, true, false, false, false},
        {T::SetSignalMath, true, true, true, false, false, false, false},
        {T::SetSignalFrom, true, true, false, false, false, false, false},
        {T::SetSignal, true, false, false, false, false, false, false},
        {T::TableCount, true, false, false, false, false, false, false},
        {T::Goto, false, false, false, false, false, true, false},
        {T::GotoSub, false, false, false, false, false, true, false},
        {T::MacroStart, false, false, false, false, false, true, false},
        {T::MacroStop, false, false, false, false, false, true, false},
        {T::MacroSelection, false, false, false, false, false, false, true},
        {T::Unknown, false, false, false, false, false, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(sdf::toInt(k.type));
        c->setCommandType(k.type);
        EXPECT_EQ(AbstractCommand::getTargetSignalReference(section, c) != nullptr, k.target);
        EXPECT_EQ(AbstractCommand::getFirstSignalOperandReference(section, c) != nullptr, k.first);
        EXPECT_EQ(AbstractCommand::getSecondSignalOperandReference(section, c) != nullptr, k.second);
        EXPECT_EQ(AbstractCommand::getThirdSignalOperandReference(section, c) != nullptr, k.third);
        EXPECT_EQ(AbstractCommand::getFourthSignalOperandReference(section, c) != nullptr, k.fourth);
        EXPECT_EQ(AbstractCommand::getMacroReference(section, c) != nullptr, k.macro);
        EXPECT_EQ(AbstractCommand::getMacroSelectionReference(section, c) != nullptr, k.selection);
        EXPECT_EQ(AbstractCommand::getScheduleReference(section, c), nullptr);
        EXPECT_EQ(AbstractCommand::getServiceReference(section, c), nullptr);
    }

    // The four operand links are told apart by their index alone.
    c->setCommandType(T::TableRead);
    auto target = AbstractCommand::getTargetSignalReference(section, c);
    auto first = AbstractCommand::getFirstSignalOperandReference(section, c);
    ASSERT_TRUE(target && first);
    EXPECT_EQ(target->getRefIndex(), -1);
    EXPECT_EQ(target->getRefFlags(), 1u);
    EXPECT_EQ(first->getRefIndex(), 0);
    EXPECT_EQ(AbstractCommand::getThirdSignalOperandReference(section, c)->getRefIndex(), 2);
}

TEST(AbstractCommand, FactoryMakesAMacroCommandForEveryType)
{
    for (int type = -1; type <= 60; ++type) {
        SCOPED_TRACE(type);
        auto made = MacroCommand::factory().create(static_cast<T>(type), 3, {1, 2}, {9}, "L", 16, 2, 3, 4);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(sdf::toInt(made->getCommandType()), type);
        EXPECT_EQ(made->getFlags(), 3u);
        EXPECT_EQ(made->getParameters(), (std::vector<int64_t>{1, 2}));
        EXPECT_EQ(made->getData(), (std::vector<uint8_t>{9}));
        EXPECT_EQ(made->getLabel(), "L");
        EXPECT_EQ(made->getConditionType(), 16);
        EXPECT_EQ(made->getConditionFlags(), 4);
        EXPECT_EQ(made->getCategory(), 255u);
    }
}

TEST(AbstractCommand, FactoryUsesARegisteredCreator)
{
    struct Tagged : MacroCommand {
        using MacroCommand::MacroCommand;
    };
    using TaggedCreator = utils::FactoryCreator<MacroCommand, Tagged, T, uint32_t, const std::vector<int64_t>&,
                                                const std::vector<uint8_t>&, const std::string&, int32_t, int32_t,
                                                int64_t, int64_t>;
    static const MacroCommandCreator plain;
    static const TaggedCreator tagged;
    MacroCommandFactory factory(&plain);
    factory.registerCreator(T::Delay, &tagged);
    EXPECT_NE(std::dynamic_pointer_cast<Tagged>(factory.create(T::Delay, 0, {}, {}, "", -1, 0, 0, 0)), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<Tagged>(factory.create(T::Exit, 0, {}, {}, "", -1, 0, 0, 0)), nullptr);
    EXPECT_EQ(MacroCommandFactory(nullptr).create(T::Exit, 0, {}, {}, "", -1, 0, 0, 0), nullptr);
}

TEST(MacroCommand, CloneKeepsValuesButNoLinks)
{
    CommandSection fixture;
    auto c = command(T::Jump, {2}, 25);
    c->setParent(fixture.macro);
    std::make_shared<JumpTargetReference>(c, c)->setParent(fixture.section);

    auto copy = std::static_pointer_cast<MacroCommand>(c->clone());
    EXPECT_EQ(copy->getLabel(), "label");
    EXPECT_EQ(copy->getConditionType(), 25);
    EXPECT_EQ(copy->getConditionNumber(), 4);
    EXPECT_EQ(copy->getConditionDescription(), 5);
    EXPECT_EQ(copy->getConditionFlags(), 6);
    EXPECT_EQ(copy->getData(), c->getData());
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_NE(MacroCommand::getJumpTargetReference(fixture.section, c), nullptr);
    EXPECT_EQ(MacroCommand::getJumpTargetReference(fixture.section, copy), nullptr);
}

TEST(MacroCommand, ConditionLookupsFollowTheConditionType)
{
    CommandSection fixture;
    auto& section = fixture.section;
    auto c = command(T::Event);
    c->setParent(fixture.macro);
    std::make_shared<ConditionSignalReference>(c, fixture.byteSignal)->setParent(section);
    std::make_shared<ConditionSecondSignalReference>(c, fixture.byteSignal)->setParent(section);
    std::make_shared<CommandEventReference>(c, fixture.event)->setParent(section);
    std::make_shared<CommandEventReference>(c, fixture.event)->setParent(section);

    struct Case {
        int32_t condition;
        bool first, second;
    };
    for (const Case& k : {Case{-1, false, false}, Case{16, true, false}, Case{24, true, false},
                          Case{25, true, true}, Case{30, true, true}, Case{31, true, false}}) {
        SCOPED_TRACE(k.condition);
        c->setConditionType(k.condition);
        auto first = MacroCommand::getConditionSignalReference(section, c);
        EXPECT_EQ(first != nullptr, k.first);
        EXPECT_EQ(MacroCommand::getConditionSecondSignalReference(section, c) != nullptr, k.second);
        if (first) {
            EXPECT_EQ(first->getRefIndex(), 2); // never the role-3 link
        }
    }
    EXPECT_EQ(MacroCommand::getEventDefinitionReferences(section, c).size(), 2u);
    c->setCommandType(T::Jump);
    EXPECT_TRUE(MacroCommand::getEventDefinitionReferences(section, c).empty());
    EXPECT_TRUE(MacroCommand::getEventDefinitionReferences(section, nullptr).empty());
}

TEST(MacroCommand, InjectOptionFlags)
{
    struct Case {
        T type;
        std::vector<int64_t> params;
        bool expected;
    };
    const Case cases[] = {
        {T::Inject, {0x02}, true},         {T::Inject, {0x10}, true},
        {T::Inject, {0x01}, false},        {T::Inject, {}, false},
        {T::ByteMappedInject, {0x4012}, true}, {T::SdfFrameInject, {0x12}, false},
        {T::SetSignal, {0x12}, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(command(k.type, k.params)->hasInjectOptionFlags(), k.expected) << sdf::toInt(k.type);
}

TEST(MacroCommand, LocalVariablesAndConditionNeedTheirVersions)
{
    CommandSection fixture;
    auto& section = fixture.section;
    LocalMacroSignal::createAll(section->getSimplified());
    const std::string prefix = CommandSection::MACRO_OWNER;
    auto local = [&](int number) { return section->getSignalByNumber(number); };
    auto linked = [&](std::vector<int> numbers, int32_t condition) {
        auto c = command(T::Delay, {}, condition);
        c->setParent(fixture.macro);
        for (int n : numbers)
            std::make_shared<CommandSignalRef>((utils::ReferenceBase::REFLAGS)0, c, local(n), 0)->setParent(section);
        c->updateSDFSupport(section);
        auto records = recordsOf(section, c);
        c->setParent(nullptr); // the next command stands at position 1 again
        return records;
    };

    EXPECT_EQ(linked({-6}, -1), (std::vector<Record>{{302, prefix + " uses local variables"}}));
    EXPECT_EQ(linked({-6, -15, -2}, 16), (std::vector<Record>{{302, prefix + " uses local variables"},
                                                              {316, "Use of __GosubLevel LocalVariable"}}));
    EXPECT_EQ(linked({0}, 16), (std::vector<Record>{{300, prefix + " which has a condition"}}));
    EXPECT_EQ(linked({}, -1), std::vector<Record>{});

    // Outside a macro only the command rules apply.
    auto loose = command(T::Delay, {}, 16);
    loose->setParent(fixture.event);
    loose->updateSDFSupport(section);
    EXPECT_TRUE(recordsOf(section, loose).empty());
}
