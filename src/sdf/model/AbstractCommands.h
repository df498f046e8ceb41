#pragma once
// The command types of macro commands and event actions. SDF files carry a
// command code (or an event action code) instead; CommandCodes.h translates.

#include <cstdint>

namespace sdf {

enum class AbstractCommands : int32_t {
    Unknown = -1, // a command code that maps to no type
    Exit = 0,
    Delay = 1,
    Event = 2,
    Jump = 3,
    Goto = 4,
    GotoSub = 5,
    MacroSelection = 6,
    MacroStart = 7,
    MacroStop = 8,
    MacroPrint = 9,
    MacroTry = 10,
    MacroCatch = 11,
    MacroThrow = 12,
    MacroIgnore = 13,
    MacroExceptionRecord = 14,
    SetSignal = 15,
    SetSignalBin = 16,
    SetSignalMin = 17,
    SetSignalMax = 18,
    AddSignal = 19,
    AddSignalBin = 20,
    SetSignalFrom = 21,
    SetSignalClear = 22,
    SetSignalBit = 23,
    SetSignalMath = 24,
    FreezeSignal = 25,
    UnfreezeSignal = 26,
    StartSchedule = 27,
    Sleep = 28,
    Wakeup = 29,
    Restart = 30,
    Stop = 31,
    WriteSpeed = 32,
    Schedule = 33,
    SchedMode = 34,
    ForceChecksum = 35,
    SendMasterRequest = 36,
    DtlRequest = 37,
    EventAction5 = 38,
    EventAction6 = 39,
    EventAction7 = 40,
    EventAction8 = 41,
    EventAction12 = 42,
    EventAction13 = 43,
    SigfuncModify = 44,
    Inject = 45,
    ByteMappedInject = 46,
    SdfFrameInject = 47,
    Service = 48,
    SetNodeSimulationMode = 49,
    SetFrameMode = 50,
    TableRead = 51,
    TableWrite = 52,
    TableCount = 53,
    RowCount = 54,
    ColumnCount = 55,
};

constexpr int32_t toInt(AbstractCommands type) { return static_cast<int32_t>(type); }

} // namespace sdf
