#include "sdf/model/CommandPreparation.h"

#include <string>
#include <vector>

#include "sdf/model/AbstractCommand.h"
#include "sdf/model/AbstractFrame.h"
#include "sdf/model/AbstractNode.h"
#include "sdf/model/AbstractSchedule.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/BUSProtocol.h"
#include "sdf/model/BUSProtocolService.h"
#include "sdf/model/EmulationSetup.h"
#include "sdf/model/EventAction.h"
#include "sdf/model/EventDefinition.h"
#include "sdf/model/EventDevice.h"
#include "sdf/model/LocalMacroSignal.h"
#include "sdf/model/Macro.h"
#include "sdf/model/MacroCommand.h"
#include "sdf/model/MacroSelection.h"
#include "sdf/model/ModelReferences.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SectionIndex.h"
#include "sdf/model/Sigfunc.h"
#include "sdf/model/Table.h"

namespace sdf::model {

namespace {

using sdf::AbstractCommands;
using List = utils::BaseItem::List;
using Links = LinksByLeft::List;

constexpr int INJECT_PAIR_INDEX = 0xFFFF;
constexpr int INJECT_FRAME_INDEX = 0xFFFE;
constexpr uint32_t EXTENDED_ID_BIT = 0x80000000u;

template <class T>
List childrenOf(const std::shared_ptr<utils::BaseItem>& holder)
{
    return holder ? holder->getChildrenCopy(typeid(T)) : List{};
}

// The first of links that is a T and satisfies pred.
template <class T, class Pred>
std::shared_ptr<T> first(const Links& links, Pred&& pred)
{
    for (const auto& link : links)
        if (auto typed = std::dynamic_pointer_cast<T>(link); typed && pred(*typed))
            return typed;
    return {};
}
template <class T>
std::shared_ptr<T> first(const Links& links)
{
    return first<T>(links, [](const T&) { return true; });
}

// The numbers that linked items are written with, found once per step.
class Numbers {
public:
    explicit Numbers(const std::shared_ptr<AbstractSection>& section)
        : section_(section), links_(section), schedules_(childrenOf<AbstractSchedule>(section->getSimplified()))
    {
        const auto description = section->getSimplified();
        signals_.add(childrenOf<AbstractSignal>(description), 0);
        signals_.add(childrenOf<LocalMacroSignal>(description), -2, -1);
        items_.add(childrenOf<AbstractFrame>(description), 0);
        items_.add(childrenOf<AbstractNode>(description), 0);
        items_.add(childrenOf<Macro>(section), 0);
        items_.add(childrenOf<MacroSelection>(section), 0);
        items_.add(childrenOf<Table>(section), 0);
        items_.add(schedules_, 0);
        const List protocols = childrenOf<BUSProtocol>(description);
        items_.add(protocols, 0);
        for (const auto& protocol : protocols)
            items_.add(childrenOf<BUSProtocolService>(protocol), 0);
        // The setup as it stands; writing never creates one.
        items_.add(childrenOf<Sigfunc>(SDFBaseItem::childAt<EmulationSetup>(section, 0)), 0);
    }

    const std::shared_ptr<AbstractSection>& section() const { return section_; }
    const Links& linksOf(const utils::BaseItem* item) const { return links_.of(item); }
    const List& schedules() const { return schedules_; }

    int64_t signalNumber(const std::shared_ptr<utils::BaseItem>& item) const
    {
        if (signals_.contains(item.get()))
            return signals_.of(item.get());
        const auto* signal = dynamic_cast<const AbstractSignal*>(item.get());
        return signal ? signal->signalNr() : -1;
    }
    int64_t indexOf(const std::shared_ptr<utils::BaseItem>& item) const
    {
        return items_.contains(item.get()) ? items_.of(item.get()) : item->getIndex();
    }

private:
    std::shared_ptr<AbstractSection> section_;
    LinksByLeft links_;
    List schedules_;
    ItemPositions signals_;
    ItemPositions items_;
};

// A position of the list, written only where the list holds it.
struct Parameters {
    std::vector<int64_t> values;

    int64_t get(size_t i) const { return values[i]; }
    bool has(size_t i) const { return i < values.size(); }
    void set(size_t i, int64_t value)
    {
        if (has(i))
            values[i] = value;
    }
};

// The rewriting of one command from its links.
class CommandUpdate {
public:
    CommandUpdate(const Numbers& numbers, const std::shared_ptr<AbstractCommand>& command)
        : numbers_(numbers), command_(command), links_(numbers.linksOf(command.get())),
          p_{command->getParameters()}
    {
    }

    void run()
    {
        rewrite();
        command_->setParameters(std::move(p_.values));
    }

private:
    // The target of a link, empty when the link is missing or its target gone.
    template <class T>
    static std::shared_ptr<utils::BaseItem> target(const std::shared_ptr<T>& link)
    {
        return link ? link->getRight() : nullptr;
    }
    CommandSignalRef::Ptr signalLink(int index) const
    {
        return first<CommandSignalRef>(links_, [index](const CommandSignalRef& l) { return l.getRefIndex() == index; });
    }
    // Position i := the number of the signal that the link with index names.
    bool writeSignal(size_t i, int index)
    {
        const auto link = signalLink(index);
        if (const auto signal = target(link))
            p_.set(i, numbers_.signalNumber(signal));
        return link != nullptr;
    }
    template <class Link>
    bool writeIndex(size_t i)
    {
        const auto link = first<Link>(links_);
        if (const auto item = target(link))
            p_.set(i, numbers_.indexOf(item));
        return item(link);
    }
    template <class Link>
    static bool item(const std::shared_ptr<Link>& link)
    {
        return target(link) != nullptr;
    }

    // (kind at k, number at k + 1) from the first link whose index is index.
    void inversePair(size_t k, int index)
    {
        if (!p_.has(k + 1))
            return;
        const utils::ReferenceBase::Ptr* found = nullptr;
        for (const auto& link : links_)
            if (link->getRefIndex() == index) {
                found = &link;
                break;
            }
        if (!found)
            return;
        const auto right = (*found)->getRight();
        if (!right)
            return;
        if (p_.get(k) == 1 && dynamic_cast<const CommandSignalRef*>(found->get()))
            p_.set(k + 1, numbers_.signalNumber(right));
        else if (p_.get(k) == 3 && dynamic_cast<const CommandFrameReference*>(found->get()))
            p_.set(k + 1, numbers_.indexOf(right));
    }

    void gotoPairs()
    {
        size_t k = 0;
        std::vector<CommandSignalRef::Ptr> operands;
        for (const auto& link : links_)
            if (auto typed = std::dynamic_pointer_cast<CommandSignalRef>(link); typed && typed->getRefIndex() == 0)
                operands.push_back(std::move(typed));
        for (; p_.has(1 + 2 * k); ++k)
            if (p_.get(1 + 2 * k) == 1 && k < operands.size())
                if (const auto signal = target(operands[k]))
                    p_.set(2 + 2 * k, numbers_.signalNumber(signal));
    }

    // A table command's operand mask, rebuilt from its links. A signal
    // operand whose signal is gone keeps its meaning (and its stale number):
    // its number is never taken for a table number.
    int64_t tableOperands(bool rowOrColumn)
    {
        int64_t mask = 0;
        if (writeSignal(1, 0))
            mask |= 0x01;
        else
            writeIndex<CommandTableReference>(1);
        if (rowOrColumn)
            return mask;
        if (writeSignal(2, 1))
            mask |= 0x04;
        if (writeSignal(3, 2))
            mask |= 0x10;
        return mask;
    }

    void rewrite()
    {
        switch (command_->getCommandType()) {
        case AbstractCommands::Jump: {
            const auto self = std::dynamic_pointer_cast<MacroCommand>(command_);
            const auto jump = first<JumpTargetReference>(links_);
            const auto to = target(jump);
            if (self && to && p_.has(0))
                p_.set(0, static_cast<int64_t>(to->getIndex()) - self->getIndex());
            break;
        }
        case AbstractCommands::Goto:
        case AbstractCommands::GotoSub:
            if (const auto macro = first<CommandMacroReference>(links_)) {
                if (const auto item = target(macro))
                    p_.set(0, numbers_.indexOf(item));
                gotoPairs();
            }
            break;
        case AbstractCommands::MacroSelection:
            writeIndex<CommandMacroSelectionReference>(3);
            break;
        case AbstractCommands::MacroStart:
            writeIndex<CommandMacroReference>(0);
            break;
        case AbstractCommands::MacroStop:
            if (const auto macro = first<CommandMacroReference>(links_)) {
                const auto item = target(macro);
                p_.set(0, item ? numbers_.indexOf(item) : -1);
            }
            break;
        case AbstractCommands::MacroPrint:
            for (size_t i = 0; p_.has(3 + 2 * i); ++i)
                inversePair(2 + 2 * i, static_cast<int>(i));
            break;
        case AbstractCommands::MacroCatch:
            inversePair(1, 0);
            break;
        case AbstractCommands::MacroThrow:
            inversePair(0, 0);
            break;
        case AbstractCommands::MacroIgnore: {
            const uint64_t count = p_.has(0) ? static_cast<uint64_t>(p_.get(0)) : 0;
            for (size_t i = 0; i < count && p_.has(2 + 2 * i); ++i)
                inversePair(1 + 2 * i, static_cast<int>(i));
            break;
        }
        case AbstractCommands::MacroExceptionRecord:
            inversePair(0, 0);
            inversePair(2, 1);
            break;
        case AbstractCommands::SetSignal:
        case AbstractCommands::SetSignalBin:
        case AbstractCommands::SetSignalMin:
        case AbstractCommands::SetSignalMax:
        case AbstractCommands::AddSignal:
        case AbstractCommands::AddSignalBin:
        case AbstractCommands::SetSignalClear:
        case AbstractCommands::SetSignalBit:
        case AbstractCommands::TableCount:
            writeSignal(0, TARGET_SIGNAL_INDEX);
            break;
        case AbstractCommands::SetSignalFrom:
            writeSignal(1, 0);
            writeSignal(0, TARGET_SIGNAL_INDEX);
            break;
        case AbstractCommands::SetSignalMath:
            writeSignal(0, TARGET_SIGNAL_INDEX);
            writeSignal(2, 0);
            writeSignal(3, 1);
            break;
        case AbstractCommands::StartSchedule:
        case AbstractCommands::Schedule:
        case AbstractCommands::SchedMode:
            if (const auto schedule = target(first<CommandScheduleReference>(links_)))
                p_.set(0, numbers_.indexOf(schedule));
            break;
        case AbstractCommands::SigfuncModify:
            writeIndex<CommandSigfuncReference>(0);
            break;
        case AbstractCommands::ByteMappedInject: {
            inversePair(1, INJECT_PAIR_INDEX);
            const int64_t count = p_.has(3) ? p_.get(3) : 0;
            for (size_t i = 0; static_cast<int64_t>(i) < count && p_.has(5 + 2 * i); ++i)
                inversePair(4 + 2 * i, static_cast<int>(i));
            break;
        }
        case AbstractCommands::SdfFrameInject: {
            const auto frame = first<utils::ReferenceBase>(
                links_, [](const utils::ReferenceBase& l) { return l.getRefIndex() == INJECT_FRAME_INDEX; });
            if (const auto typed = std::dynamic_pointer_cast<CommandFrameReference>(frame)) {
                if (const auto item = target(typed))
                    p_.set(1, numbers_.indexOf(item));
                inversePair(4, INJECT_PAIR_INDEX);
            }
            break;
        }
        case AbstractCommands::Service: {
            const auto service = target(first<CommandServiceReference>(links_));
            const auto protocol = service ? std::dynamic_pointer_cast<BUSProtocol>(service->getParent()) : nullptr;
            if (p_.has(1) && protocol) {
                p_.set(0, numbers_.indexOf(protocol));
                p_.set(1, numbers_.indexOf(service));
            }
            break;
        }
        case AbstractCommands::SetNodeSimulationMode:
            writeIndex<CommandNodeReference>(0);
            break;
        case AbstractCommands::SetFrameMode:
            if (const auto frame = target(first<CommandFrameReference>(
                    links_, [](const CommandFrameReference& l) { return l.getRefIndex() == 0; })))
                p_.set(0, numbers_.indexOf(frame));
            break;
        case AbstractCommands::TableRead:
        case AbstractCommands::TableWrite: {
            int64_t mask = tableOperands(false);
            if (command_->getCommandType() == AbstractCommands::TableRead)
                writeSignal(4, TARGET_SIGNAL_INDEX);
            else if (writeSignal(4, 3))
                mask |= 0x40;
            p_.set(0, mask);
            break;
        }
        case AbstractCommands::RowCount:
        case AbstractCommands::ColumnCount: {
            const int64_t mask = tableOperands(true);
            writeSignal(2, TARGET_SIGNAL_INDEX);
            p_.set(0, mask);
            break;
        }
        default:
            break;
        }
    }

    const Numbers& numbers_;
    const std::shared_ptr<AbstractCommand>& command_;
    const Links& links_;
    Parameters p_;
};

void updateConditions(const Numbers& numbers, MacroCommand& command)
{
    const int32_t type = command.getConditionType();
    if (type < 16 || type > 30)
        return;
    const Links& links = numbers.linksOf(&command);
    if (type >= 25)
        if (const auto link = first<ConditionSecondSignalReference>(links); link && link->getRight())
            command.setConditionDescription(numbers.signalNumber(link->getRight()));
    if (const auto link = first<ConditionSignalReference>(links); link && link->getRight())
        command.setConditionNumber(static_cast<int32_t>(numbers.signalNumber(link->getRight())));
}

void storeParameterNames(const std::shared_ptr<Macro>& macro)
{
    const std::vector<std::string> names = macro->getParameterNames();
    std::string joined;
    for (size_t i = 0; i < names.size(); ++i)
        joined += (i == 0 ? "" : ";") + names[i];
    const auto comment = SDFComment::getCommentByFlag(macro, SDFComment::FLAG_MACRO_PARAMETERS);
    if (!comment) {
        if (!names.empty())
            std::make_shared<SDFComment>(SDFComment::FLAG_MACRO_PARAMETERS, joined)->setParent(macro);
    } else if (names.empty()) {
        comment->setParent(nullptr);
    } else {
        comment->setText(joined);
    }
}

void updateDefinition(const Numbers& numbers, EventDefinition& definition)
{
    const uint32_t type = definition.getType();
    const Links& links = numbers.linksOf(&definition);
    const auto signalOf = [&](const auto& link) { return link ? link->getRight() : nullptr; };
    const auto role2 = signalOf(first<EventSignalReference2>(links));
    if ((type >= 16 && type <= 24) || type == 48) {
        if (role2)
            definition.setNum(static_cast<uint32_t>(numbers.signalNumber(role2)));
    } else if (type >= 25 && type <= 30) {
        if (const auto role3 = signalOf(first<EventSignalReference3>(links)))
            definition.setDescr(numbers.signalNumber(role3));
        if (role2)
            definition.setNum(static_cast<uint32_t>(numbers.signalNumber(role2)));
    } else if (type == 32 || type == 33 || type == 34 || type == 49) {
        if (const auto frame = std::static_pointer_cast<AbstractFrame>(signalOf(first<EventFrameReference>(links))))
            definition.setNum(frame->frameId().id | (frame->isExtended() ? EXTENDED_ID_BIT : 0));
    }
}

} // namespace

void prepareMacroCommandsForSerialization(const std::shared_ptr<AbstractSection>& section)
{
    if (!section)
        return;
    const Numbers numbers(section);
    for (const auto& macro : SDFBaseItem::childrenOf<Macro>(section))
        for (const auto& command : SDFBaseItem::childrenOf<MacroCommand>(macro))
            updateConditions(numbers, *command);
}

void unlinkSectionForSerialization(const std::shared_ptr<AbstractSection>& section)
{
    if (!section)
        return;
    const Numbers numbers(section);
    for (const auto& macro : SDFBaseItem::childrenOf<Macro>(section)) {
        for (const auto& command : macro->getChildrenCopy(typeid(MacroCommand)))
            CommandUpdate(numbers, std::static_pointer_cast<AbstractCommand>(command)).run();
        storeParameterNames(macro);
    }
    for (const auto& device : section->getEventDevices())
        for (const auto& definition : device->getEventDefinitions()) {
            updateDefinition(numbers, *definition);
            for (const auto& action : definition->getChildrenCopy(typeid(EventAction)))
                CommandUpdate(numbers, std::static_pointer_cast<AbstractCommand>(action)).run();
        }
}

void updateCommandParameters(const std::shared_ptr<AbstractSection>& section,
                             const std::shared_ptr<AbstractCommand>& command)
{
    if (!section || !command)
        return;
    const Numbers numbers(section);
    CommandUpdate(numbers, command).run();
}

} // namespace sdf::model
