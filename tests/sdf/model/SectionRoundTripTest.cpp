#include <gtest/gtest.h>

#include "support/SectionGenerator.h"

#include "sdf/model/CommandPreparation.h"
#include "sdf/model/EventCommandLinker.h"
#include "sdf/model/PostProcessSection.h"
#include "sdf/model/SDFSupportBase.h"
#include "sdf/model/SectionLinker.h"
#include "sdf/model/ServiceReferences.h"

#include <map>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

using namespace sdf::model;

namespace {

// The model as the link steps leave it: every link of the section and its
// description (class, ends, index, flags) and every macro's commands, by
// identity.
struct Snapshot {
    std::vector<std::tuple<std::string, const void*, const void*, int, int>> links;
    std::vector<std::vector<const void*>> macros;
    std::vector<std::vector<int64_t>> parameters;

    explicit Snapshot(const std::shared_ptr<AbstractSection>& section)
    {
        for (const auto& holder : std::vector<std::shared_ptr<utils::BaseItem>>{section, section->getSimplified()})
            for (const auto& child : holder->getChildrenCopy(typeid(utils::ReferenceBase))) {
                const auto& link = static_cast<const utils::ReferenceBase&>(*child);
                links.emplace_back(typeid(link).name(), link.getLeft().get(), link.getRight().get(),
                                   link.getRefIndex(), static_cast<int>(link.getRefFlags()));
            }
        for (const auto& macro : section->getMacros()) {
            macros.emplace_back();
            for (const auto& command : SDFBaseItem::childrenOf<MacroCommand>(macro)) {
                macros.back().push_back(command.get());
                parameters.push_back(command->getParameters());
            }
        }
    }
};

void linkAfterLoading(const std::shared_ptr<AbstractSection>& section)
{
    linkSectionMacros(section);
    linkEventCommands(section);
    postProcessSection(section, {});
}

void prepareForWriting(const std::shared_ptr<AbstractSection>& section)
{
    prepareEventCommandsV3(section);
    prepareMacroCommandsForSerialization(section);
    unlinkSectionForSerialization(section);
}

} // namespace

TEST(SectionRoundTrip, LinkPrepareLinkGivesTheSameModel)
{
    auto section = kxtest::generateSection({200, 40, 800});
    linkAfterLoading(section);
    const Snapshot linked(section);
    ASSERT_GT(linked.links.size(), 800u);

    prepareForWriting(section);
    const Snapshot prepared(section);
    linkEventCommands(section); // what the writer runs after writing
    const Snapshot relinked(section);
    EXPECT_EQ(relinked.links, linked.links);
    EXPECT_EQ(relinked.macros, linked.macros);

    // A second write writes the same numbers (the restored commands are new
    // objects each time) and leaves the same model.
    prepareForWriting(section);
    const Snapshot again(section);
    EXPECT_EQ(again.parameters, prepared.parameters);
    ASSERT_EQ(again.macros.size(), prepared.macros.size());
    for (size_t i = 0; i < again.macros.size(); ++i)
        EXPECT_EQ(again.macros[i].size(), prepared.macros[i].size());
    linkEventCommands(section);
    EXPECT_EQ(Snapshot(section).links, linked.links);

    // The steps after loading run once: a second run adds nothing.
    linkAfterLoading(section);
    EXPECT_EQ(Snapshot(section).links, linked.links);
}

TEST(PostProcessSection, ServicesGetTheirMacroOnce)
{
    auto section = kxtest::generateSection({10, 3, 300});
    const auto protocol = section->getBUSProtocolByIndex(0);
    const auto services = SDFBaseItem::childrenOf<BUSProtocolService>(protocol);
    services[1]->setMacroNumber(-1);
    services[2]->setMacroNumber(3); // three macros: beyond the last
    protocol->setSlaveMode(1);

    std::vector<std::tuple<int, int, std::string>> calls;
    postProcessSection(section, [&](int total, int current, const std::string& text) {
        calls.emplace_back(total, current, text);
    });
    // Frames then signals; the services add no progress calls.
    ASSERT_EQ(calls.size(), 13u);
    EXPECT_EQ(calls.front(), std::make_tuple(13, 1, std::string("post processing frames")));
    EXPECT_EQ(calls[3], std::make_tuple(13, 4, std::string("post processing signals")));
    EXPECT_EQ(calls.back(), std::make_tuple(13, 13, std::string("post processing signals")));

    const auto description = section->getSimplified();
    const auto linksOf = [&](const std::shared_ptr<BUSProtocolService>& service) {
        return ServiceMacroReference::findInParentByLeft(description, service);
    };
    ASSERT_EQ(linksOf(services[0]).size(), 1u);
    EXPECT_EQ(linksOf(services[0])[0]->getRight(), section->getMacroByIndex(0));
    EXPECT_TRUE(linksOf(services[1]).empty());
    EXPECT_TRUE(linksOf(services[2]).empty());
    // The linked service of a slave protocol is answered; it has records
    // only where other rules hold, and no "always responding" one.
    for (const auto& record : SDFSupportBase::findByItem(section, services[0]))
        EXPECT_NE(record->getReason(), "The service is always responding.");
    EXPECT_TRUE(SDFSupportBase::findByItem(section, services[1]).empty());

    const size_t links = description->getChildCount(typeid(utils::ReferenceBase));
    postProcessSection(section, {});
    EXPECT_EQ(description->getChildCount(typeid(utils::ReferenceBase)), links);
}
