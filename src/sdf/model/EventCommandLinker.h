#pragma once
// Event commands: a macro command of type Event waits for an event that an
// event device of the section defines. Files carry a command that waits in
// several device categories as a run of event commands, one per category;
// the model holds one command with one link per event definition.

#include <memory>

namespace sdf::model {

class AbstractSection;

// Links each event command to the definitions it names and folds each run
// of event commands (same parameter 1, different categories) into its first
// command, which keeps the links; the other commands leave the macro. Runs
// after loading and again after every write: an existing link is moved or
// kept, never made twice, so every run gives the same model.
void linkEventCommands(const std::shared_ptr<AbstractSection>& section);

// Before an SDF 3 write: writes category and definition index back into
// parameters 2 and 0 (only where the list holds them) and unfolds a command
// with several links into a run of commands, one link each.
void prepareEventCommandsV3(const std::shared_ptr<AbstractSection>& section);

// Before an SDF 2 write: the same numbers from each command's first link;
// nothing is unfolded.
void prepareEventCommandsV2(const std::shared_ptr<AbstractSection>& section);

} // namespace sdf::model
