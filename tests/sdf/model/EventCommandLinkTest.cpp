#include <gtest/gtest.h>

#include "LinkFixtures.h"

#include "sdf/model/EventCommandLinker.h"
#include "sdf/model/EventDefinition.h"
#include "sdf/model/EventDevice.h"

#include <string>
#include <vector>

using namespace sdf::model;
using kxtest::LinkSection;
using sdf::AbstractCommands;
using Texts = std::vector<std::string>;
using Params = std::vector<int64_t>;

namespace {

// Event devices 2, 0, 1, 3 (the section's own) with two definitions each;
// with a global device (255) when asked.
struct EventSection : LinkSection {
    explicit EventSection(bool global = false)
    {
        if (global)
            std::make_shared<EventDevice>("Global", 255)->setParent(section);
        for (const auto& device : section->getEventDevices())
            for (uint32_t i = 0; i < 2; ++i)
                std::make_shared<EventDefinition>(i, i, 0, 0)->setParent(device);
    }

    std::shared_ptr<MacroCommand> event(int64_t p0, int64_t p1, int64_t p2)
    {
        return add(AbstractCommands::Event, {p0, p1, p2});
    }

    // The macro's commands after the four leading Exit commands: an event
    // command as E followed by its parameters and the category:index of each
    // of its links; any other command as X.
    Texts commands() const
    {
        Texts out;
        const auto all = SDFBaseItem::childrenOf<MacroCommand>(macro);
        for (size_t i = 4; i < all.size(); ++i) {
            const auto& c = all[i];
            if (c->getCommandType() != AbstractCommands::Event) {
                out.push_back("X");
                continue;
            }
            std::string text = "E";
            for (int64_t p : c->getParameters())
                text += std::string(" ") + std::to_string(p);
            text += " |";
            for (const auto& link : MacroCommand::getEventDefinitionReferences(section, c)) {
                const auto definition = link->getRightItem();
                text += std::string(" ") + std::to_string(definition->getCategory()) + ":" + std::to_string(definition->getIndex());
            }
            out.push_back(text);
        }
        return out;
    }
};

} // namespace

TEST(LinkEventCommands, Grouping)
{
    struct Case {
        const char* what;
        bool global;
        std::vector<Params> commands; // (p0, p1, p2); an empty entry is a non-event command
        Texts expected;
    };
    const Case cases[] = {
        {"one run of three categories", false, {{0, 7, 2}, {0, 7, 0}, {0, 7, 1}}, {"E 0 7 2 | 2:0 0:0 1:0"}},
        {"a repeated category starts a new group", false, {{0, 7, 2}, {1, 7, 0}, {0, 7, 2}},
         {"E 0 7 2 | 2:0 0:1", "E 0 7 2 | 2:0"}},
        {"a different parameter 1 starts a new group", false, {{0, 1, 2}, {0, 2, 0}},
         {"E 0 1 2 | 2:0", "E 0 2 0 | 0:0"}},
        {"equal categories, different parameter 1", false, {{0, 1, 2}, {1, 2, 2}}, {"E 0 1 2 | 2:0", "E 1 2 2 | 2:1"}},
        {"a non-event command separates", false, {{0, 0, 2}, {}, {0, 0, 0}}, {"E 0 0 2 | 2:0", "X", "E 0 0 0 | 0:0"}},
        {"category -1 does not separate", false, {{0, 0, 2}, {1, 0, -1}, {0, 0, 0}},
         {"E 0 0 2 | 2:0 0:0", "E 1 0 -1 | 2:1 0:1 1:1 3:1"}},
        {"category -1 links every device that has the definition", false, {{5, 0, -1}}, {"E 5 0 -1 |"}},
        {"members without a device or definition still leave", false, {{0, 0, 2}, {0, 0, 7}, {9, 0, 0}},
         {"E 0 0 2 | 2:0"}},
        {"other categories are the global device", true, {{1, 0, 7}, {0, 1, -2}}, {"E 1 0 7 | 255:1", "E 0 1 -2 | 255:0"}},
        {"missing parameters read as defaults", false, {{0}}, {"E 0 | 2:0 0:0 1:0 3:0"}},
    };
    for (const auto& c : cases) {
        EventSection s(c.global);
        for (const auto& p : c.commands) {
            if (p.empty())
                s.add(AbstractCommands::Delay, {1});
            else
                s.add(AbstractCommands::Event, p);
        }
        linkEventCommands(s.section);
        EXPECT_EQ(s.commands(), c.expected) << c.what;
        // Every later run gives the same model.
        linkEventCommands(s.section);
        EXPECT_EQ(s.commands(), c.expected) << c.what << " (second run)";
    }
}

TEST(PrepareEventCommands, V2WritesTheFirstLinkOnly)
{
    EventSection s;
    s.event(1, 7, 1);
    s.event(1, 7, 0);
    s.event(1, 7, 3);
    linkEventCommands(s.section);
    ASSERT_EQ(s.commands(), Texts{"E 1 7 1 | 1:1 0:1 3:1"});
    // Move the first definition: its index is now 0.
    auto device1 = s.section->getEventDeviceByCategory(1);
    device1->getEventDefinitionByIndex(0)->setParent(nullptr);
    prepareEventCommandsV2(s.section);
    EXPECT_EQ(s.commands(), Texts{"E 0 7 1 | 1:0 0:1 3:1"});
}

TEST(PrepareEventCommands, V3UnfoldsAndLinkingFoldsBack)
{
    EventSection s;
    s.event(0, 7, 2);
    s.event(1, 7, 0);
    s.event(0, 7, 1);
    s.add(AbstractCommands::Delay, {1});
    s.event(1, 3, -1);
    linkEventCommands(s.section);
    const Texts linked{"E 0 7 2 | 2:0 0:1 1:0", "X", "E 1 3 -1 | 2:1 0:1 1:1 3:1"};
    ASSERT_EQ(s.commands(), linked);
    const size_t eventLinks = s.section->getChildCount(typeid(utils::ReferenceBase));

    prepareEventCommandsV3(s.section);
    const Texts unfolded{"E 0 7 2 | 2:0", "E 1 7 0 | 0:1", "E 0 7 1 | 1:0", "X",
                         "E 1 3 2 | 2:1", "E 1 3 0 | 0:1", "E 1 3 1 | 1:1", "E 1 3 3 | 3:1"};
    EXPECT_EQ(s.commands(), unfolded);
    const auto restored = SDFBaseItem::childrenOf<MacroCommand>(s.macro)[5];
    EXPECT_EQ(restored->getLabel(), "");

    linkEventCommands(s.section);
    const Texts relinked{"E 0 7 2 | 2:0 0:1 1:0", "X", "E 1 3 2 | 2:1 0:1 1:1 3:1"};
    EXPECT_EQ(s.commands(), relinked);
    EXPECT_EQ(s.section->getChildCount(typeid(utils::ReferenceBase)), eventLinks);

    // Every further write and link gives the same numbers and links.
    prepareEventCommandsV3(s.section);
    EXPECT_EQ(s.commands(), unfolded);
    linkEventCommands(s.section);
    EXPECT_EQ(s.commands(), relinked);
}

TEST(PrepareEventCommands, AllDevicesCommandBehindAGroupKeepsItsLinks)
{
    // Category -1 behind a group whose categories do not hold the first
    // device's category: after the preparation its parameter 2 is that
    // category, yet linking again must not fold it into the group before.
    EventSection s;
    s.section->getEventDeviceByCategory(2)->getEventDefinitionByIndex(1)->setParent(nullptr);
    s.event(0, 0, 1);
    s.event(1, 0, -1);
    linkEventCommands(s.section);
    const Texts linked{"E 0 0 1 | 1:0", "E 1 0 -1 | 0:1 1:1 3:1"};
    ASSERT_EQ(s.commands(), linked);
    prepareEventCommandsV3(s.section);
    EXPECT_EQ(s.commands(), (Texts{"E 0 0 1 | 1:0", "E 1 0 0 | 0:1", "E 1 0 1 | 1:1", "E 1 0 3 | 3:1"}));
    linkEventCommands(s.section);
    EXPECT_EQ(s.commands(), (Texts{"E 0 0 1 | 1:0", "E 1 0 0 | 0:1 1:1 3:1"}));
}

TEST(PrepareEventCommands, ShortListsAreWrittenOnlyWhereTheyHoldEntries)
{
    EventSection s;
    s.event(1, 0, -1);
    linkEventCommands(s.section);
    // Cut the list to two entries: nothing beyond them is written, nothing unfolds.
    auto command = SDFBaseItem::childrenOf<MacroCommand>(s.macro).back();
    command->setParameters(Params{9, 0});
    prepareEventCommandsV3(s.section);
    EXPECT_EQ(s.commands(), Texts{"E 1 0 | 2:1 0:1 1:1 3:1"});

    // A command whose definitions are all gone is left unchanged.
    for (const auto& device : s.section->getEventDevices())
        if (auto definition = device->getEventDefinitionByIndex(1))
            definition->setParent(nullptr);
    command->setParameters(Params{9, 0, 5});
    prepareEventCommandsV3(s.section);
    prepareEventCommandsV2(s.section);
    EXPECT_EQ(command->getParameters(), (Params{9, 0, 5}));
}
