/*
 * Holds a command's type, flags, operands and data, and finds the links that its operands make to
 * other items. A link is not stored in the command: the static lookups search the children of a
 * holder, normally the command's section, for one whose left side is the command. Each lookup
 * first checks the command type against its own list, so a command answers only for links its type
 * can have. The operand accessors tolerate short lists, and ownerText and inMacro depend on the
 * parent, so they are meaningful only once the command is attached.
 */
#include "sdf/model/AbstractCommand.h"

#include "sdf/model/AbstractFrame.h"
#include "sdf/model/AbstractNode.h"
#include "sdf/model/AbstractSchedule.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/EventDefinition.h"
#include "sdf/model/Macro.h"
#include "sdf/model/MacroSelection.h"
#include "sdf/model/Sigfunc.h"

#include <initializer_list>

namespace sdf::model {

namespace {

using T = sdf::AbstractCommands;

// A linear search, which suits the short lists used here; the longest has 14 types.
bool typeIn(T type, std::initializer_list<T> types)
{
    for (T t : types)
        if (t == type)
            return true;
    return false;
}

// Lookup for links of which a command type has just one, so the command alone identifies it. The
// result is empty if holder or command is null, or if the type is not listed.
template <class Link>
typename Link::Ptr firstLinkOf(const utils::BaseItem::Ptr& holder, const AbstractCommand::Ptr& command,
                               std::initializer_list<T> types)
{
    // The null tests must come first, as the type is read through command. The type test looks at
    // the current type, so a service command that was turned into a print no longer yields a
    // service link.
    if (!holder || !command || !typeIn(command->getCommandType(), types))
        return {};
    return Link::firstInParentByLeft(holder, command);
}

// Lookup for signal links, of which one command can have several; operandIndex tells them apart.
CommandSignalRef::Ptr signalLinkOf(const utils::BaseItem::Ptr& holder, const AbstractCommand::Ptr& command,
                                   int operandIndex, std::initializer_list<T> types)
{
    if (!holder || !command || !typeIn(command->getCommandType(), types))
        return {};
    return CommandSignalRef::firstInParentByLeftAndIndex(holder, command, operandIndex);
}

} // namespace

// Takes both vectors by value and moves them in, so a caller that passes temporaries pays for no
// copy.
AbstractCommand::AbstractCommand(sdf::AbstractCommands type, uint32_t flags, std::vector<int64_t> parameters,
                                 std::vector<uint8_t> data)
    : type_(type), flags_(flags), parameters_(std::move(parameters)), data_(std::move(data))
{
}

AbstractCommand::~AbstractCommand() = default;

void AbstractCommand::checkSDFSupport(const std::shared_ptr<AbstractSection>& section,
                                      const AttachSDFSupport& attach, const DetachSDFSupport& detach)
{
    checkCommandSDFSupport(section, attach, detach);
}

void AbstractCommand::setParameters(std::vector<int64_t>& parameters)
{
    parameters_ = std::move(parameters);
    // A moved-from vector has an unspecified content; clearing it makes sure that the caller gets
    // it back empty.
    parameters.clear();
}

void AbstractCommand::setParameters(std::vector<int64_t>&& parameters)
{
    // A named rvalue reference is an lvalue, so this calls the overload above and not itself.
    setParameters(parameters);
}

// With operands {7, 9}, index 1 gives 9 and index 2 gives def. A caller that must tell a missing
// operand from a stored one needs a def that cannot occur as a value.
int64_t AbstractCommand::getParameter(uint64_t index, int64_t def) const
{
    return index < parameters_.size() ? parameters_[index] : def;
}

void AbstractCommand::setParameter(uint64_t index, int64_t value)
{
    // A write past the end is dropped without notice. With one operand, a write to index 1 changes
    // nothing, so a caller that needs more operands has to use setParameters.
    if (index < parameters_.size())
        parameters_[index] = value;
}

uint8_t AbstractCommand::getDataByte(uint64_t index, uint8_t def) const
{
    return index < data_.size() ? data_[index] : def;
}

bool AbstractCommand::inMacro() const
{
    // The cast of a null parent is null as well, so a command that is not attached yet counts as
    // not in a macro.
    return std::dynamic_pointer_cast<Macro>(getParent()) != nullptr;
}

// Builds the start of a version reason from the parent's type, such as "macro 3 (Init) contains
// command 0" for the first command of macro 3. An event is named by its number, with no name. Any
// other parent, or none, gives an empty text.
std::string AbstractCommand::ownerText()
{
    auto parent = getParent();
    const std::string command = " contains command " + std::to_string(getIndex());
    if (auto macro = std::dynamic_pointer_cast<Macro>(parent))
        return "macro " + std::to_string(macro->getIndex()) + " (" + macro->getName() + ")" + command;
    if (auto definition = std::dynamic_pointer_cast<EventDefinition>(parent))
        return "event " + std::to_string(static_cast<int32_t>(definition->getNum())) + command;
    return {};
}

// Finds the link to the signal that the command writes to. It has an index of its own, because
// types such as SetSignalMath and TableRead also have signals as source operands.
CommandSignalRef::Ptr AbstractCommand::getTargetSignalReference(const utils::BaseItem::Ptr& holder,
                                                                const Ptr& command)
{
    return signalLinkOf(holder, command, TARGET_SIGNAL_INDEX,
                        {T::SetSignal, T::SetSignalBin, T::SetSignalMin, T::SetSignalMax, T::AddSignal,
                         T::AddSignalBin, T::SetSignalFrom, T::SetSignalClear, T::SetSignalBit, T::SetSignalMath,
                         T::TableRead, T::TableCount, T::RowCount, T::ColumnCount});
}

// The four operand lookups use the indexes 0 to 3, and their type lists shrink as the index rises.
// SetSignalFrom stops after the first operand, SetSignalMath after the second and TableRead after
// the third; only TableWrite has all four.
CommandSignalRef::Ptr AbstractCommand::getFirstSignalOperandReference(const utils::BaseItem::Ptr& holder,
                                                                      const Ptr& command)
{
    return signalLinkOf(holder, command, 0,
                        {T::SetSignalFrom, T::SetSignalMath, T::TableRead, T::TableWrite, T::RowCount,
                         T::ColumnCount});
}

CommandSignalRef::Ptr AbstractCommand::getSecondSignalOperandReference(const utils::BaseItem::Ptr& holder,
                                                                       const Ptr& command)
{
    return signalLinkOf(holder, command, 1, {T::SetSignalMath, T::TableRead, T::TableWrite});
}

CommandSignalRef::Ptr AbstractCommand::getThirdSignalOperandReference(const utils::BaseItem::Ptr& holder,
                                                                      const Ptr& command)
{
    return signalLinkOf(holder, command, 2, {T::TableRead, T::TableWrite});
}

// TableWrite has a fourth operand link but is not in the target list, as it writes to a table and
// not to a signal.
CommandSignalRef::Ptr AbstractCommand::getFourthSignalOperandReference(const utils::BaseItem::Ptr& holder,
                                                                       const Ptr& command)
{
    return signalLinkOf(holder, command, 3, {T::TableWrite});
}

// Jumps as well as start and stop commands link their macro in the same way, so one lookup serves
// all four types.
CommandMacroReference::Ptr AbstractCommand::getMacroReference(const utils::BaseItem::Ptr& holder,
                                                              const Ptr& command)
{
    return firstLinkOf<CommandMacroReference>(holder, command,
                                              {T::Goto, T::GotoSub, T::MacroStart, T::MacroStop});
}

CommandScheduleReference::Ptr AbstractCommand::getScheduleReference(const utils::BaseItem::Ptr& holder,
                                                                    const Ptr& command)
{
    return firstLinkOf<CommandScheduleReference>(holder, command, {T::StartSchedule, T::Schedule, T::SchedMode});
}

CommandMacroSelectionReference::Ptr AbstractCommand::getMacroSelectionReference(const utils::BaseItem::Ptr& holder,
                                                                                const Ptr& command)
{
    return firstLinkOf<CommandMacroSelectionReference>(holder, command, {T::MacroSelection});
}

CommandSigfuncReference::Ptr AbstractCommand::getSigfuncReference(const utils::BaseItem::Ptr& holder,
                                                                  const Ptr& command)
{
    return firstLinkOf<CommandSigfuncReference>(holder, command, {T::SigfuncModify});
}

CommandFrameReference::Ptr AbstractCommand::getFrameReference(const utils::BaseItem::Ptr& holder,
                                                              const Ptr& command)
{
    return firstLinkOf<CommandFrameReference>(holder, command, {T::SetFrameMode});
}

CommandNodeReference::Ptr AbstractCommand::getNodeReference(const utils::BaseItem::Ptr& holder, const Ptr& command)
{
    return firstLinkOf<CommandNodeReference>(holder, command, {T::SetNodeSimulationMode});
}

// Answers only while the type is Service. If a link is missing although the type fits, the result
// depends on the search in holder alone, so callers must expect an empty pointer.
CommandServiceReference::Ptr AbstractCommand::getServiceReference(const utils::BaseItem::Ptr& holder,
                                                                  const Ptr& command)
{
    return firstLinkOf<CommandServiceReference>(holder, command, {T::Service});
}

} // namespace sdf::model
