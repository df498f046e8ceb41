#pragma once
// Which kinds of channel each command method of a channel runs on, the
// text it reports when it refuses one (-100002), and the signal or frame it
// names by number. Written once as a table.

#include <cstdint>
#include <string>

namespace kestrix {

enum class ChannelCommand : uint8_t {
    // The device's own channel.
    Version, TargetcfgWr, TargetcfgRd, PersistentWr, PersistentRd, Ascii, Silence, Targetid,
    Sdfinfo, Sysinfo, Hwtype, Reboot, Output, Factoryreset, Tstampzero,
    // Any channel.
    Reset, Status, Nop, Channel, Debug, Auxout, SysvarWr, SysvarRd, Rtcset, Rtcget, Log, Flush,
    // Bus-level switches and cached values.
    PullupMaster, PullupSlave, PullupAuto, Wakeup, Writespeed, Crcsection, Readspeed, Hwstate,
    // Bus and schedule.
    Start, Restart, Stop, Sleep, Schedstate, Frameset, Addsig, Sigfuncmodify, Coolresp, Coolnode,
    Forcechecksum, Sendmasterreq, Sendslaveresp, StartSchedule, Schedmode, Schedule, Inject,
    Setnodesimu, Getnodesimu, SendRawMasterRequest, SendRawSlaveResponse,
    // Signals, reporting modes, variables.
    Disframe, Dissignal, Setsig, Getsig, Freezesig, Varwr, Varrd,
    // Monitor.
    MonInit, MonOn, MonOff, MonSet, MonUnset, MonType, MonXmit, MonFrame, MonReset,
    // Macros.
    MacroExec, MacroAbort, MacroState, MacroRstr, MacroResult,
    // Diagnostic transport.
    SendDTLRequest, SendDTLResponse, Dtlmsg, Dtlmode, DtlmodeCommand,
    // Direct mode.
    DmSend, DmConfig, DmTimer, DmRep, DmOpen, DmPrepare,
    Count
};

// Kinds of channel, as bits of a rule's accepted set.
enum ChannelKindBits : uint8_t {
    AcceptLIN = 1,
    AcceptCAN = 2,
    AcceptDevice = 4,
    AcceptBus = AcceptLIN | AcceptCAN,
    AcceptAny = AcceptLIN | AcceptCAN | AcceptDevice,
};

// What a command names by number: nothing, a bus signal (its position
// among the section's signals), a variable (a bus signal or, below -1, a
// local macro signal) or a frame (its position among the frames).
enum class NamedItem : uint8_t { None, Signal, Variable, Frame };

struct ChannelCommandRule {
    ChannelCommand command;
    uint8_t accepted;     // ChannelKindBits
    const char* refusal;  // reported on refusal; null: refused silently
    NamedItem item = NamedItem::None;
    const char* verb = nullptr;  // "can not <verb> signal 9: signal does not exist"
};

const ChannelCommandRule& channelCommandRule(ChannelCommand command);

// The bit of a channel kind (0 LIN, 1 CAN, 99 device); 0 for any other.
uint8_t channelKindBit(uint16_t kind);

// 0 when a channel of that kind may run the command; otherwise reports the
// rule's refusal text (category "default"), when it has one, and answers
// -100002.
int32_t checkChannelKind(ChannelCommand command, uint16_t kind);

// The text of a command whose signal or frame number the section lacks:
// "can not set signal 99: signal does not exist".
std::string missingItemText(ChannelCommand command, int64_t number);

} // namespace kestrix
