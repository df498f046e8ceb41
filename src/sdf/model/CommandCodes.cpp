#include "sdf/model/CommandCodes.h"

#include <array>
#include <cstddef>

namespace sdf::serialize {

namespace {

using T = AbstractCommands;

constexpr int CODE_EXIT = 0x101;
constexpr int CODE_FREEZE = 0x307;
constexpr int CODE_INJECT = 0x308;
constexpr int64_t INJECT_KIND_MASK = 0xC000;
constexpr int64_t INJECT_KIND_BYTE_MAPPED = 0x4000;

// The code of each type, by type value. readsBack is false where the code
// belongs to another type when read (the event-only types) or is told apart
// by a parameter (unfreeze and the inject kinds).
struct CodeRow {
    T type;
    int code;
    bool readsBack;
};

constexpr std::array<CodeRow, 56> kCodes{{
    {T::Exit, 0x101, true},
    {T::Delay, 0x102, true},
    {T::Event, 0x103, true},
    {T::Jump, 0x104, true},
    {T::Goto, 0x105, true},
    {T::GotoSub, 0x106, true},
    {T::MacroSelection, 0x601, true},
    {T::MacroStart, 0x602, true},
    {T::MacroStop, 0x603, true},
    {T::MacroPrint, 0x604, true},
    {T::MacroTry, 0x605, true},
    {T::MacroCatch, 0x606, true},
    {T::MacroThrow, 0x607, true},
    {T::MacroIgnore, 0x608, true},
    {T::MacroExceptionRecord, 0x609, true},
    {T::SetSignal, 0x201, true},
    {T::SetSignalBin, 0x202, true},
    {T::SetSignalMin, 0x208, true},
    {T::SetSignalMax, 0x209, true},
    {T::AddSignal, 0x203, true},
    {T::AddSignalBin, 0x204, true},
    {T::SetSignalFrom, 0x205, true},
    {T::SetSignalClear, 0x206, true},
    {T::SetSignalBit, 0x207, true},
    {T::SetSignalMath, 0x20A, true},
    {T::FreezeSignal, CODE_FREEZE, false},
    {T::UnfreezeSignal, CODE_FREEZE, false},
    {T::StartSchedule, 0x301, true},
    {T::Sleep, 0x302, true},
    {T::Wakeup, 0x303, true},
    {T::Restart, 0x304, true},
    {T::Stop, 0x305, true},
    {T::WriteSpeed, 0x306, true},
    {T::Schedule, 0x401, true},
    {T::SchedMode, 0x402, true},
    {T::ForceChecksum, 0x403, true},
    {T::SendMasterRequest, 0x404, true},
    {T::DtlRequest, 0x406, true},
    {T::EventAction5, CODE_EXIT, false},
    {T::EventAction6, CODE_EXIT, false},
    {T::EventAction7, CODE_EXIT, false},
    {T::EventAction8, CODE_EXIT, false},
    {T::EventAction12, CODE_EXIT, false},
    {T::EventAction13, CODE_EXIT, false},
    {T::SigfuncModify, 0x107, true},
    {T::Inject, CODE_INJECT, false},
    {T::ByteMappedInject, CODE_INJECT, false},
    {T::SdfFrameInject, CODE_INJECT, false},
    {T::Service, 0x30A, true},
    {T::SetNodeSimulationMode, 0x503, true},
    {T::SetFrameMode, 0x504, true},
    {T::TableRead, 0x801, true},
    {T::TableWrite, 0x802, true},
    {T::TableCount, 0x803, true},
    {T::RowCount, 0x804, true},
    {T::ColumnCount, 0x805, true},
}};

constexpr bool codesAreByType()
{
    for (size_t i = 0; i < kCodes.size(); ++i)
        if (toInt(kCodes[i].type) != static_cast<int32_t>(i))
            return false;
    return true;
}
static_assert(codesAreByType(), "kCodes must be indexed by type value");

// Types by action code 0 to 13; action 3 is resolved by its sub-code.
constexpr std::array<T, 14> kActionTypes{{
    T::MacroStart, T::MacroStop, T::MacroStop, T::SetSignal, T::MacroSelection, T::EventAction5,
    T::EventAction6, T::EventAction7, T::EventAction8, T::Stop, T::Stop, T::Stop, T::EventAction12,
    T::EventAction13,
}};
constexpr uint32_t ACTION_SET_SIGNAL = 3;
// Types of action 3 by sub-code 0 to 7; 8 and above set the minimum.
constexpr std::array<T, 8> kSetSignalSubTypes{{
    T::SetSignal, T::AddSignal, T::AddSignal, T::SetSignalMin, T::SetSignalMax, T::SetSignalFrom,
    T::SetSignalBit, T::SetSignalClear,
}};

struct ActionRow {
    T type;
    EventActionCode code;
};
constexpr std::array<ActionRow, 15> kActionCodes{{
    {T::MacroStart, {0, 0}},
    {T::MacroSelection, {4, 0}},
    {T::SetSignal, {3, 0}},
    {T::AddSignal, {3, 1}},
    {T::SetSignalMin, {3, 3}},
    {T::SetSignalMax, {3, 4}},
    {T::SetSignalFrom, {3, 5}},
    {T::SetSignalBit, {3, 6}},
    {T::SetSignalClear, {3, 7}},
    {T::EventAction5, {5, 0}},
    {T::EventAction6, {6, 0}},
    {T::EventAction7, {7, 0}},
    {T::EventAction8, {8, 0}},
    {T::EventAction12, {12, 0}},
    {T::EventAction13, {13, 0}},
}};
constexpr EventActionCode kMacroStopAction{2, 0};

} // namespace

AbstractCommands commandTypeFromCode(int code, std::vector<int64_t>& parameters)
{
    if (code == CODE_FREEZE) {
        const bool freeze = parameters.empty() || parameters.front() == 1;
        parameters.clear();
        return freeze ? T::FreezeSignal : T::UnfreezeSignal;
    }
    if (code == CODE_INJECT) {
        if (parameters.empty())
            return T::Unknown;
        const int64_t kind = parameters.front() & INJECT_KIND_MASK;
        if (kind == 0)
            return T::Inject;
        return kind == INJECT_KIND_BYTE_MAPPED ? T::ByteMappedInject : T::SdfFrameInject;
    }
    for (const CodeRow& row : kCodes)
        if (row.readsBack && row.code == code)
            return row.type;
    return T::Unknown;
}

int codeFromCommandType(AbstractCommands type, std::vector<int64_t>& parameters)
{
    switch (type) {
    case T::Goto:
    case T::GotoSub:
        while (parameters.size() >= 2 && parameters[parameters.size() - 1] == 0 &&
               parameters[parameters.size() - 2] == 0)
            parameters.resize(parameters.size() - 2);
        break;
    case T::FreezeSignal: parameters.push_back(1); break;
    case T::UnfreezeSignal: parameters.push_back(0); break;
    default: break;
    }
    const int32_t value = toInt(type);
    if (value < 0 || static_cast<size_t>(value) >= kCodes.size())
        return CODE_EXIT;
    return kCodes[static_cast<size_t>(value)].code;
}

AbstractCommands commandTypeFromEventAction(uint32_t action, uint32_t subCode)
{
    if (action >= kActionTypes.size())
        return T::Stop;
    if (action == ACTION_SET_SIGNAL)
        return subCode < kSetSignalSubTypes.size() ? kSetSignalSubTypes[subCode] : T::SetSignalMin;
    return kActionTypes[action];
}

EventActionCode eventActionFromCommandType(AbstractCommands type)
{
    for (const ActionRow& row : kActionCodes)
        if (row.type == type)
            return row.code;
    return kMacroStopAction;
}

} // namespace sdf::serialize
