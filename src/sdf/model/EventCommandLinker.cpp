#include "sdf/model/EventCommandLinker.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/DeviceTypeCatalog.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/EventDefinition.h"
#include "sdf/model/EventDevice.h"
#include "sdf/model/Macro.h"
#include "sdf/model/MacroCommand.h"

namespace sdf::model {

namespace {

using sdf::AbstractCommands;
using Link = CommandEventReference;
using List = utils::BaseItem::List;

// A link that the V3 preparation moved onto a restored command carries this
// index until the next linking moves it back (event links otherwise carry 0).
constexpr int UNFOLDED_INDEX = 1;

bool isEvent(const utils::BaseItem::Ptr& item)
{
    return static_cast<const MacroCommand&>(*item).getCommandType() == AbstractCommands::Event;
}

// The section's event links, in child order.
std::vector<Link::Ptr> eventLinks(const std::shared_ptr<AbstractSection>& section)
{
    std::vector<Link::Ptr> links;
    for (const auto& child : section->getChildrenCopy(typeid(utils::ReferenceBase)))
        if (auto link = std::dynamic_pointer_cast<Link>(child))
            links.push_back(std::move(link));
    return links;
}

struct PairHash {
    size_t operator()(const std::pair<const void*, const void*>& key) const
    {
        return std::hash<const void*>()(key.first) * 31 + std::hash<const void*>()(key.second);
    }
};

// What the linking knows of the section's event links, kept up to date as it
// moves and makes them.
class EventLinkIndex {
public:
    explicit EventLinkIndex(const std::shared_ptr<AbstractSection>& section) : section_(section)
    {
        for (const auto& link : eventLinks(section)) {
            const auto left = link->getLeft();
            const auto right = link->getRight();
            if (!left)
                continue;
            byPair_.emplace(std::make_pair(left.get(), right.get()), link);
            Owner& owner = owners_[left.get()];
            (link->getRefIndex() == UNFOLDED_INDEX ? owner.unfolded : owner.own) = true;
        }
    }

    // A command that already holds links of its own (not restored ones) led
    // a group before: it leads one again.
    bool ledBefore(const MacroCommand* command) const
    {
        const auto it = owners_.find(command);
        return it != owners_.end() && it->second.own && !it->second.unfolded;
    }

    Link::Ptr find(const MacroCommand* command, const EventDefinition* definition) const
    {
        const auto it = byPair_.find({command, definition});
        return it == byPair_.end() ? nullptr : it->second;
    }

    void make(const std::shared_ptr<MacroCommand>& command, const std::shared_ptr<EventDefinition>& definition)
    {
        auto link = std::make_shared<Link>(command, definition);
        link->setParent(section_);
        byPair_.emplace(std::make_pair(command.get(), definition.get()), link);
    }

    void moveTo(const Link::Ptr& link, const std::shared_ptr<MacroCommand>& leader,
                const EventDefinition* definition)
    {
        const auto left = link->getLeft();
        if (left.get() != leader.get()) {
            byPair_.erase({left.get(), definition});
            link->setLeft(leader);
            byPair_.emplace(std::make_pair(leader.get(), definition), link);
        }
        link->setRefIndex(0);
    }

private:
    struct Owner {
        bool own = false;
        bool unfolded = false;
    };
    std::shared_ptr<AbstractSection> section_;
    std::unordered_map<std::pair<const void*, const void*>, Link::Ptr, PairHash> byPair_;
    std::unordered_map<const void*, Owner> owners_;
};

// Definitions by (device category, index), with the number each gives back.
class DefinitionIndex {
public:
    explicit DefinitionIndex(const std::shared_ptr<AbstractSection>& section) : devices_(section->getEventDevices())
    {
        for (const auto& device : devices_) {
            byCategory_.emplace(device->getCategory(), device);
            const auto definitions = device->getEventDefinitions();
            for (size_t i = 0; i < definitions.size(); ++i)
                numbers_.emplace(definitions[i].get(), static_cast<int64_t>(i));
        }
    }
    const std::vector<std::shared_ptr<EventDevice>>& devices() const { return devices_; }
    std::shared_ptr<EventDevice> device(uint32_t category) const
    {
        const auto it = byCategory_.find(category);
        return it == byCategory_.end() ? nullptr : it->second;
    }
    // The definition's index in its device; -1 without a device.
    int64_t indexOf(const EventDefinition* definition) const
    {
        const auto it = numbers_.find(definition);
        return it == numbers_.end() ? -1 : it->second;
    }

private:
    std::vector<std::shared_ptr<EventDevice>> devices_;
    std::multimap<uint32_t, std::shared_ptr<EventDevice>> byCategory_;
    std::unordered_map<const EventDefinition*, int64_t> numbers_;
};

std::shared_ptr<EventDefinition> definitionAt(const std::shared_ptr<EventDevice>& device, int64_t index)
{
    const int32_t i = static_cast<int32_t>(index);
    return device && i >= 0 ? device->getEventDefinitionByIndex(static_cast<uint64_t>(i)) : nullptr;
}

void linkMacro(const std::shared_ptr<Macro>& macro, EventLinkIndex& links, const DefinitionIndex& definitions)
{
    std::shared_ptr<MacroCommand> leader;
    std::vector<int32_t> categories;
    std::vector<std::shared_ptr<MacroCommand>> members;

    for (const auto& item : macro->getChildrenCopy(typeid(MacroCommand))) {
        if (!isEvent(item)) {
            leader.reset();
            continue;
        }
        const auto command = std::static_pointer_cast<MacroCommand>(item);
        const int64_t p2 = command->getParameter(2, -1);
        const int64_t p0 = command->getParameter(0, -1);
        if (p2 == -1) {
            for (const auto& device : definitions.devices())
                if (const auto definition = definitionAt(device, p0); definition && !links.find(command.get(), definition.get()))
                    links.make(command, definition);
            continue;
        }
        const int32_t category = static_cast<int32_t>(p2);
        const bool joins = leader && !links.ledBefore(command.get()) &&
                           std::find(categories.begin(), categories.end(), category) == categories.end() &&
                           command->getParameter(1, 0) == leader->getParameter(1, 0);
        if (joins) {
            categories.push_back(category);
            members.push_back(command);
        } else {
            categories.assign(1, category);
            leader = command;
        }
        const auto device = definitions.device(static_cast<uint32_t>(normalizeDeviceFamily(category)));
        const auto definition = definitionAt(device, p0);
        if (!definition)
            continue;
        if (const auto link = links.find(command.get(), definition.get()))
            links.moveTo(link, leader, definition.get());
        else if (!links.find(leader.get(), definition.get()))
            links.make(leader, definition);
    }
    // In one pass (the members stand in list order): detaching them one by
    // one would search and shift the list for each.
    size_t next = 0;
    if (!members.empty())
        macro->removeChildrenIf(typeid(MacroCommand), [&](const utils::BaseItem::Ptr& child) {
            if (next >= members.size() || child != members[next])
                return false;
            ++next;
            return true;
        });
    for (; next < members.size(); ++next)
        members[next]->setParent(nullptr);
}

// The command's parameters with category and definition index of link's
// definition in positions 2 and 0, where the list holds them.
std::vector<int64_t> withDefinition(std::vector<int64_t> parameters, const EventDefinition& definition,
                                    const DefinitionIndex& definitions)
{
    if (parameters.size() > 2)
        parameters[2] = static_cast<int64_t>(static_cast<uint32_t>(definition.getCategory()));
    if (!parameters.empty())
        parameters[0] = definitions.indexOf(&definition);
    return parameters;
}

// The links of each event command whose definition still exists, in the
// section's child order.
std::unordered_map<const void*, std::vector<Link::Ptr>> liveLinksByCommand(
    const std::shared_ptr<AbstractSection>& section)
{
    std::unordered_map<const void*, std::vector<Link::Ptr>> out;
    for (const auto& link : eventLinks(section))
        if (const auto left = link->getLeft(); left && link->getRight())
            out[left.get()].push_back(link);
    return out;
}

// Calls each(command) for every event command of every macro; each answers
// the commands that are to stand right after it, which join the macro's list
// in one pass per macro.
template <class EachCommand>
void forEachEventCommand(const std::shared_ptr<AbstractSection>& section, EachCommand&& each)
{
    std::vector<std::pair<uint64_t, utils::BaseItem::Ptr>> placed;
    for (const auto& macro : SDFBaseItem::childrenOf<Macro>(section)) {
        const List commands = macro->getChildrenCopy(typeid(MacroCommand));
        placed.clear();
        for (size_t i = 0; i < commands.size(); ++i) {
            if (!isEvent(commands[i]))
                continue;
            for (auto& command : each(std::static_pointer_cast<MacroCommand>(commands[i])))
                placed.emplace_back(i + placed.size() + 1, std::move(command));
        }
        if (!macro->insertChildren(placed))
            for (const auto& [position, command] : placed)
                macro->addChild(command, position);
    }
}

} // namespace

void linkEventCommands(const std::shared_ptr<AbstractSection>& section)
{
    if (!section)
        return;
    EventLinkIndex links(section);
    const DefinitionIndex definitions(section);
    for (const auto& macro : SDFBaseItem::childrenOf<Macro>(section))
        linkMacro(macro, links, definitions);
}

void prepareEventCommandsV3(const std::shared_ptr<AbstractSection>& section)
{
    if (!section)
        return;
    const auto links = liveLinksByCommand(section);
    const DefinitionIndex definitions(section);
    forEachEventCommand(section, [&](const std::shared_ptr<MacroCommand>& command) -> List {
        const auto it = links.find(command.get());
        if (it == links.end())
            return {};
        const auto& own = it->second;
        const auto first = std::static_pointer_cast<EventDefinition>(own.front()->getRight());
        const std::vector<int64_t> parameters = withDefinition(command->getParameters(), *first, definitions);
        command->setParameters(parameters);
        List restored;
        if (own.size() < 2 || parameters.size() < 3)
            return restored;
        for (size_t k = 1; k < own.size(); ++k) {
            const auto definition = std::static_pointer_cast<EventDefinition>(own[k]->getRight());
            auto copy = MacroCommand::factory().create(
                command->getCommandType(), command->getFlags(), withDefinition(parameters, *definition, definitions),
                command->getData(), std::string(), command->getConditionType(), command->getConditionNumber(),
                command->getConditionDescription(), command->getConditionFlags());
            own[k]->setLeft(copy);
            own[k]->setRefIndex(UNFOLDED_INDEX);
            restored.push_back(std::move(copy));
        }
        return restored;
    });
}

void prepareEventCommandsV2(const std::shared_ptr<AbstractSection>& section)
{
    if (!section)
        return;
    const auto links = liveLinksByCommand(section);
    const DefinitionIndex definitions(section);
    forEachEventCommand(section, [&](const std::shared_ptr<MacroCommand>& command) -> List {
        const auto it = links.find(command.get());
        if (it != links.end())
            command->setParameters(withDefinition(command->getParameters(),
                                                  *std::static_pointer_cast<EventDefinition>(it->second.front()->getRight()),
                                                  definitions));
        return {};
    });
}

} // namespace sdf::model
