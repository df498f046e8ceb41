#include "sdf/model/SectionLinker.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "core/MessageHandler.h"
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
#include "sdf/model/SDFComment.h"
#include "sdf/model/SectionLookupScope.h"
#include "sdf/model/Sigfunc.h"
#include "sdf/model/Table.h"

namespace sdf::model {

namespace {

using sdf::AbstractCommands;
using List = utils::BaseItem::List;
using Command = std::shared_ptr<AbstractCommand>;

constexpr int INJECT_PAIR_INDEX = 0xFFFF;
constexpr int INJECT_FRAME_INDEX = 0xFFFE;
constexpr size_t GOTO_PARAMETERS = 21;

template <class T>
List childrenOf(const std::shared_ptr<utils::BaseItem>& holder)
{
    return holder ? holder->getChildrenCopy(typeid(T)) : List{};
}

// The item at a position read from a file; empty outside the list.
template <class T>
std::shared_ptr<T> at(const List& items, int64_t position)
{
    if (position < 0 || static_cast<uint64_t>(position) >= items.size())
        return {};
    return std::static_pointer_cast<T>(items[static_cast<size_t>(position)]);
}

// Only the low 32 bits of a signal number count, taken as signed.
int32_t low32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

void warn(const std::string& text)
{
    debug::getMessageHandler().report(debug::MessageKindWarning, "", 0, "", "sdf.deserialize", text);
}

// The parameter-list lengths that a type needs to be linked at all.
bool tooShort(const AbstractCommand& command)
{
    const uint64_t n = command.getParameterCount();
    switch (command.getCommandType()) {
    case AbstractCommands::Jump:
        return n < 1;
    case AbstractCommands::MacroSelection:
        return n < 4;
    case AbstractCommands::SetSignalFrom:
        return n < 2;
    case AbstractCommands::SetSignalMath: {
        const int64_t function = command.getParameter(1, 0);
        return n < 3 || (function > 0 && (function & 1) != 0 && n < 4);
    }
    case AbstractCommands::Goto:
    case AbstractCommands::GotoSub:
        return n > GOTO_PARAMETERS;
    default:
        return false;
    }
}

// The items of one section that numbers name, copied once.
class CommandLinker {
public:
    explicit CommandLinker(const std::shared_ptr<AbstractSection>& section)
        : section_(section), description_(section->getSimplified()),
          signals_(childrenOf<AbstractSignal>(description_)), locals_(childrenOf<LocalMacroSignal>(description_)),
          frames_(childrenOf<AbstractFrame>(description_)), nodes_(childrenOf<AbstractNode>(description_)),
          schedules_(childrenOf<AbstractSchedule>(description_)), protocols_(childrenOf<BUSProtocol>(description_)),
          macros_(childrenOf<Macro>(section)), selections_(childrenOf<MacroSelection>(section)),
          tables_(childrenOf<Table>(section))
    {
        for (const auto& link : section->getChildrenCopy(typeid(utils::ReferenceBase)))
            if (const auto left = std::static_pointer_cast<utils::ReferenceBase>(link)->getLeft())
                linked_.insert(left.get());
    }

    // commands: the macro's commands (empty for an event action); position:
    // the command's position among them.
    void link(const List& commands, size_t position, const Command& command)
    {
        if (linked_.count(command.get()) != 0)
            return;
        linked_.insert(command.get());
        if (tooShort(*command))
            warn("command " + std::to_string(toInt(command->getCommandType())) + " with " +
                 std::to_string(command->getParameterCount()) + " parameters cannot be linked; its operands stay numbers");
        else
            linkOperands(commands, position, command);
        linkCondition(command);
        command->updateSDFSupport(section_);
    }

private:
    std::shared_ptr<AbstractSignal> signal(int64_t number) const
    {
        const int32_t n = low32(number);
        if (n >= 0)
            return at<AbstractSignal>(signals_, n);
        if (n <= -2)
            return at<AbstractSignal>(locals_, -2 - static_cast<int64_t>(n));
        return {};
    }

    void adopt(const std::shared_ptr<utils::ReferenceBase>& link) const
    {
        adoptLink(section_, link);
    }

    void signalLink(const Command& c, int64_t number, int index, bool written = false) const
    {
        adopt(std::make_shared<CommandSignalRef>(written ? utils::ReferenceBase::REF_TARGET : utils::ReferenceBase::REF_NONE,
                                                 c, signal(number), index));
    }
    void emptySignalLink(const Command& c, int index) const
    {
        adopt(std::make_shared<CommandSignalRef>(utils::ReferenceBase::REF_NONE, c, nullptr, index));
    }
    void written(const Command& c, int64_t number) const { signalLink(c, number, TARGET_SIGNAL_INDEX, true); }
    void frameLink(const Command& c, int64_t number, int index) const
    {
        adopt(std::make_shared<CommandFrameReference>(c, at<AbstractFrame>(frames_, number), index));
    }
    template <class Link, class L, class T>
    void linkTo(const std::shared_ptr<L>& left, const std::shared_ptr<T>& target) const
    {
        adopt(std::make_shared<Link>(left, target));
    }
    template <class Link, class T>
    void linkIfFound(const Command& c, const std::shared_ptr<T>& target) const
    {
        if (target)
            linkTo<Link>(c, target);
    }

    // (kind, number): 1 names a signal, 3 a frame; other kinds are constants.
    void pair(const Command& c, int64_t kind, int64_t number, int index, bool written = false) const
    {
        if (kind == 1)
            signalLink(c, number, index, written);
        else if (kind == 3)
            frameLink(c, number, index);
    }

    void linkOperands(const List& commands, size_t position, const Command& c)
    {
        const auto p = [&c](uint64_t i, int64_t def = 0) { return c->getParameter(i, def); };
        const uint64_t n = c->getParameterCount();
        switch (c->getCommandType()) {
        case AbstractCommands::Jump: {
            const auto self = std::dynamic_pointer_cast<MacroCommand>(c);
            if (!self || commands.empty())
                break;
            const int32_t target = static_cast<int32_t>(static_cast<uint32_t>(position) + static_cast<uint32_t>(p(0)));
            linkTo<JumpTargetReference>(self, at<MacroCommand>(commands, target));
            break;
        }
        case AbstractCommands::Goto:
        case AbstractCommands::GotoSub: {
            std::vector<int64_t> padded = c->getParameters();
            padded.resize(GOTO_PARAMETERS, 0);
            for (size_t k = 1; k + 1 < GOTO_PARAMETERS; k += 2) {
                if (padded[k] == 1)
                    signalLink(c, padded[k + 1], 0);
                else
                    emptySignalLink(c, 0);
            }
            const int64_t macro = padded[0];
            c->setParameters(std::move(padded));
            linkTo<CommandMacroReference>(c, at<Macro>(macros_, macro));
            break;
        }
        case AbstractCommands::MacroSelection:
            linkTo<CommandMacroSelectionReference>(c, at<MacroSelection>(selections_, p(3)));
            break;
        case AbstractCommands::MacroStart:
            linkTo<CommandMacroReference>(c, at<Macro>(macros_, p(0)));
            break;
        case AbstractCommands::MacroStop: {
            if (n == 0)
                c->setParameters(std::vector<int64_t>{-1});
            const int32_t macro = static_cast<int32_t>(p(0, -1));
            linkTo<CommandMacroReference>(c, macro >= 0 ? at<Macro>(macros_, macro) : nullptr);
            break;
        }
        case AbstractCommands::MacroPrint:
            for (int64_t i = 0; i < (static_cast<int64_t>(n) - 2) / 2; ++i)
                pair(c, p(2 + 2 * i), p(3 + 2 * i), static_cast<int>(i));
            break;
        case AbstractCommands::MacroCatch:
            if (p(0) <= 0)
                c->setParameters(std::vector<int64_t>{p(0)});
            else if (p(1) == 1)
                signalLink(c, p(2), 0);
            break;
        case AbstractCommands::MacroThrow:
            if (p(0) == 1)
                signalLink(c, p(1), 0);
            break;
        case AbstractCommands::MacroIgnore:
            for (uint64_t r = 1; r < n; r += 2)
                if (p(r) == 1)
                    signalLink(c, p(r + 1), static_cast<int>((r - 1) / 2));
            break;
        case AbstractCommands::MacroExceptionRecord:
            pair(c, p(0, 1), p(1), 0, true);
            pair(c, p(2), p(3), 1);
            break;
        case AbstractCommands::SetSignal:
        case AbstractCommands::SetSignalBin:
        case AbstractCommands::SetSignalMin:
        case AbstractCommands::SetSignalMax:
        case AbstractCommands::AddSignal:
        case AbstractCommands::AddSignalBin:
        case AbstractCommands::SetSignalClear:
        case AbstractCommands::SetSignalBit:
            if (n > 0)
                written(c, p(0));
            break;
        case AbstractCommands::SetSignalFrom:
            signalLink(c, p(1), 0);
            written(c, p(0));
            break;
        case AbstractCommands::SetSignalMath:
            written(c, p(0));
            signalLink(c, p(2), 0);
            if (p(1) > 0 && (p(1) & 1) != 0)
                signalLink(c, p(3), 1);
            break;
        case AbstractCommands::StartSchedule:
        case AbstractCommands::Schedule:
        case AbstractCommands::SchedMode:
            linkIfFound<CommandScheduleReference>(c, at<AbstractSchedule>(schedules_, p(0)));
            break;
        case AbstractCommands::SigfuncModify:
            if (sigfuncs_.empty())
                sigfuncs_ = childrenOf<Sigfunc>(section_->getEmulationSetup());
            linkIfFound<CommandSigfuncReference>(c, at<Sigfunc>(sigfuncs_, p(0)));
            break;
        case AbstractCommands::ByteMappedInject:
            pair(c, p(1), p(2), INJECT_PAIR_INDEX);
            for (uint64_t i = 0; i < static_cast<uint64_t>(p(3)) && 4 + 2 * i < n; ++i)
                pair(c, p(4 + 2 * i), p(5 + 2 * i), static_cast<int>(i));
            break;
        case AbstractCommands::SdfFrameInject:
            frameLink(c, p(1), INJECT_FRAME_INDEX);
            pair(c, p(4, 4), p(5), INJECT_PAIR_INDEX);
            break;
        case AbstractCommands::Service:
            if (const auto protocol = at<BUSProtocol>(protocols_, p(0)); protocol && p(1) >= 0)
                linkIfFound<CommandServiceReference>(
                    c, SDFBaseItem::childAt<BUSProtocolService>(protocol, static_cast<uint64_t>(p(1))));
            break;
        case AbstractCommands::SetNodeSimulationMode:
            linkIfFound<CommandNodeReference>(c, at<AbstractNode>(nodes_, p(0, -1)));
            break;
        case AbstractCommands::SetFrameMode:
            if (const auto frame = at<AbstractFrame>(frames_, p(0, -1)))
                adopt(std::make_shared<CommandFrameReference>(c, frame, 0));
            break;
        case AbstractCommands::TableRead:
        case AbstractCommands::TableWrite: {
            const int64_t mask = p(0);
            if ((mask & 0x03) != 0)
                signalLink(c, p(1), 0);
            else
                linkIfFound<CommandTableReference>(c, at<Table>(tables_, p(1)));
            if ((mask & 0x0C) != 0)
                signalLink(c, p(2), 1);
            if ((mask & 0x30) != 0)
                signalLink(c, p(3), 2);
            if (c->getCommandType() == AbstractCommands::TableRead)
                written(c, p(4));
            else if ((mask & 0xC0) != 0)
                signalLink(c, p(4), 3);
            break;
        }
        case AbstractCommands::TableCount:
            written(c, p(0));
            break;
        case AbstractCommands::RowCount:
        case AbstractCommands::ColumnCount:
            written(c, p(2));
            if ((p(0) & 0x03) != 0)
                signalLink(c, p(1), 0);
            else
                linkIfFound<CommandTableReference>(c, at<Table>(tables_, p(1)));
            break;
        default:
            break;
        }
    }

    void linkCondition(const Command& c) const
    {
        const auto command = std::dynamic_pointer_cast<MacroCommand>(c);
        if (!command || !command->hasCondition())
            return;
        linkTo<ConditionSignalReference>(command, signal(command->getConditionNumber()));
        const int32_t type = command->getConditionType();
        if (type >= 25 && type <= 30)
            linkTo<ConditionSecondSignalReference>(command, signal(low32(command->getConditionDescription())));
    }

    std::shared_ptr<AbstractSection> section_;
    std::shared_ptr<AbstractSimplified> description_;
    List signals_, locals_, frames_, nodes_, schedules_, protocols_, macros_, selections_, tables_, sigfuncs_;
    std::unordered_set<const utils::BaseItem*> linked_;
};

// The names of a flag-1 comment: split at ";" as a line reader does.
std::vector<std::string> splitNames(const std::string& text)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find(';', start);
        if (end == std::string::npos) {
            names.push_back(text.substr(start));
            break;
        }
        names.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// Moves the first flag-1 comment of an action to its definition (flag 0);
// further flag-1 comments of the action are dropped.
void moveActionComments(const std::shared_ptr<EventDefinition>& definition,
                        const std::shared_ptr<EventAction>& action)
{
    bool moved = false;
    for (const auto& child : action->getChildrenCopy(typeid(SDFComment))) {
        const auto comment = std::static_pointer_cast<SDFComment>(child);
        if (comment->getFlag() != SDFComment::FLAG_MACRO_PARAMETERS)
            continue;
        comment->setParent(nullptr);
        if (!moved) {
            comment->setParent(definition);
            comment->setFlag(SDFComment::FLAG_PLAIN);
            moved = true;
        }
    }
}

} // namespace

void linkSectionMacros(const std::shared_ptr<AbstractSection>& section)
{
    if (!section)
        return;
    const SectionLookupScope lookups(section);
    CommandLinker linker(section);

    for (const auto& macro : SDFBaseItem::childrenOf<Macro>(section)) {
        const List commands = macro->getChildrenCopy(typeid(MacroCommand));
        for (size_t i = 0; i < commands.size(); ++i)
            linker.link(commands, i, std::static_pointer_cast<MacroCommand>(commands[i]));
        if (const auto comment = SDFComment::getCommentByFlag(macro, SDFComment::FLAG_MACRO_PARAMETERS))
            macro->setParameterNames(splitNames(comment->getText()));
        macro->updateSDFSupport(section);
    }

    for (const auto& device : section->getEventDevices())
        for (const auto& definition : device->getEventDefinitions())
            for (const auto& action : SDFBaseItem::childrenOf<EventAction>(definition)) {
                moveActionComments(definition, action);
                linker.link({}, 0, action);
            }

    const List schedules = childrenOf<AbstractSchedule>(section->getSimplified());
    for (size_t i = 0; i < schedules.size(); ++i)
        std::static_pointer_cast<AbstractSchedule>(schedules[i])->setNumber(static_cast<int32_t>(i));
}

void linkCommandReferences(const std::shared_ptr<AbstractSection>& section, const std::shared_ptr<Macro>& macro,
                           const std::shared_ptr<AbstractCommand>& command)
{
    if (!section || !command)
        return;
    CommandLinker linker(section);
    const List commands = macro ? macro->getChildrenCopy(typeid(MacroCommand)) : List{};
    size_t position = 0;
    while (position < commands.size() && commands[position] != command)
        ++position;
    linker.link(commands, position, command);
}

} // namespace sdf::model
