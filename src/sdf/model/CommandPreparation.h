#pragma once
// Before a section is written: the numbers that commands, conditions and
// event definitions carry are brought up to date from their links, macros
// store their parameter names in a flag-1 comment and schedules are
// numbered by position. The links stay, so the steps can run any number of
// times.

#include <memory>

namespace sdf::model {

class AbstractCommand;
class AbstractSection;

// The condition number (and for condition types 25 to 30 the description)
// of each macro command from its condition signal links.
void prepareMacroCommandsForSerialization(const std::shared_ptr<AbstractSection>& section);

// The parameters of every macro command and event action (a schedule named
// by its position among the description's schedules),
// the macros' parameter-name comments and the numbers of event definitions.
void unlinkSectionForSerialization(const std::shared_ptr<AbstractSection>& section);

// Rewrites one command's parameters from its links. A link whose target is
// gone leaves its position as it is (a macro stop then gets -1), and a
// position the list does not hold is neither read nor written.
void updateCommandParameters(const std::shared_ptr<AbstractSection>& section,
                             const std::shared_ptr<AbstractCommand>& command);

} // namespace sdf::model
