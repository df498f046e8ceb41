#pragma once
// The link classes from commands to the items their operands and conditions
// name; children of the command's section, with the command as left end.

#include "core/Ref.h"
#include "core/Reference.h"

namespace sdf::model {

class AbstractCommand;
class AbstractFrame;
class AbstractNode;
class AbstractSchedule;
class AbstractSignal;
class BUSProtocolService;
class EventDefinition;
class Macro;
class MacroCommand;
class MacroSelection;
class Sigfunc;
class Table;

// A signal operand: index -1 (flags 1) the signal the command writes, 0 to 3
// its operand signals in parameter order.
using CommandSignalRef = utils::Ref<AbstractCommand, AbstractSignal>;
constexpr int TARGET_SIGNAL_INDEX = -1;

using CommandNodeReference = utils::Reference<AbstractCommand, AbstractNode, (utils::ReferenceBase::REFLAGS)0, 0>;
using CommandFrameReference = utils::Reference<AbstractCommand, AbstractFrame, (utils::ReferenceBase::REFLAGS)0, 0>;
using CommandMacroSelectionReference =
    utils::Reference<AbstractCommand, MacroSelection, (utils::ReferenceBase::REFLAGS)0, 0>;
using CommandScheduleReference =
    utils::Reference<AbstractCommand, AbstractSchedule, (utils::ReferenceBase::REFLAGS)0, 0>;
using CommandServiceReference =
    utils::Reference<AbstractCommand, BUSProtocolService, (utils::ReferenceBase::REFLAGS)0, 0>;
using CommandMacroReference = utils::Reference<AbstractCommand, Macro, (utils::ReferenceBase::REFLAGS)0, 0>;
using CommandTableReference = utils::Reference<AbstractCommand, Table, (utils::ReferenceBase::REFLAGS)0, 0>;
using CommandSigfuncReference = utils::Reference<AbstractCommand, Sigfunc, (utils::ReferenceBase::REFLAGS)0, 0>;

// The two signals a macro command's condition names (roles 2 and 3).
using ConditionSignalReference = utils::Reference<MacroCommand, AbstractSignal, (utils::ReferenceBase::REFLAGS)0, 2>;
using ConditionSecondSignalReference =
    utils::Reference<MacroCommand, AbstractSignal, (utils::ReferenceBase::REFLAGS)0, 3>;
// The event definition an event command waits for.
using CommandEventReference = utils::Reference<MacroCommand, EventDefinition, (utils::ReferenceBase::REFLAGS)0, 0>;
// The macro command a jump goes to.
using JumpTargetReference = utils::Reference<MacroCommand, MacroCommand, (utils::ReferenceBase::REFLAGS)0, 0>;

} // namespace sdf::model
