#pragma once
// Translation between command types and the codes that SDF files carry: the
// command code of a "cmd" message and the action code (with sub-code) of an
// event definition. The one place where these tables are defined; readers
// and writers both use it. Pure functions, safe on any thread.

#include "sdf/model/AbstractCommands.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sdf::serialize {

// An event action code with its sub-code.
struct EventActionCode {
    uint32_t action = 0;
    uint32_t subCode = 0;
    bool operator==(const EventActionCode&) const = default;
};

// Action 3 sets a signal: its values on disk are the sub-code, then the
// action's parameters padded with zeros to kSignalActionValues. Sub-code 2
// is an addition of the negated amount (the action's second parameter).
constexpr uint32_t kSignalAction = 3;
constexpr uint32_t kAddSubCode = 1;
constexpr uint32_t kSubtractSubCode = 2;
constexpr size_t kSignalActionValues = 6;

// The type of a command code. 0x307 empties the parameter list (its first
// value told freeze from unfreeze); 0x308 reads the inject kind from bits 14
// and 15 of the first parameter and is Unknown without parameters. Codes
// outside the table give Unknown.
AbstractCommands commandTypeFromCode(int code, std::vector<int64_t>& parameters);

// The code written for a type. Goto and GotoSub drop trailing pairs of zero
// parameters; freeze and unfreeze append their selector parameter. Types
// without a code of their own (38 to 43, out of range) give 0x101.
int codeFromCommandType(AbstractCommands type, std::vector<int64_t>& parameters);

// The type of an event action; unknown actions give Stop.
AbstractCommands commandTypeFromEventAction(uint32_t action, uint32_t subCode);

// The event action written for a type; types without one give action 2.
EventActionCode eventActionFromCommandType(AbstractCommands type);

} // namespace sdf::serialize
