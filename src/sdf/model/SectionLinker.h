#pragma once
// The first link step after a section has been read: the numbers in the
// operands and conditions of macro commands and event actions become links
// (children of the section, the command as left end), macros get their
// parameter names from their flag-1 comment, event-action comments move to
// their event definitions, and schedules are numbered by position.

#include <memory>

namespace sdf::model {

class AbstractCommand;
class AbstractSection;
class Macro;

// Runs once per section: a command that already carries links is left as it
// is, so a second run adds nothing. Numbers that name nothing keep their
// values; a command whose parameter list is too short for what its type
// needs (or a goto with more than 21 parameters) gets no operand links and
// is reported as a warning.
void linkSectionMacros(const std::shared_ptr<AbstractSection>& section);

// Links one command (macro is the command's macro, empty for an event
// action) and brings its version records up to date.
void linkCommandReferences(const std::shared_ptr<AbstractSection>& section, const std::shared_ptr<Macro>& macro,
                           const std::shared_ptr<AbstractCommand>& command);

} // namespace sdf::model
