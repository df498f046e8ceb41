#include "channel/ChannelCommandRules.h"

#include "core/ErrorCodes.h"
#include "core/ErrorStream.h"

#include <cstddef>

namespace kestrix {
namespace {

using C = ChannelCommand;

// One row per command, in the order of ChannelCommand. The texts are the
// device library's own, odd spellings included.
constexpr ChannelCommandRule kRules[] = {
    {C::Version, AcceptDevice, "can not execute version command on a bus channel"},
    {C::TargetcfgWr, AcceptDevice, "can not execute targetcfg_wr command on a bus channel"},
    {C::TargetcfgRd, AcceptDevice, "can not execute targetcfg_rd command on a bus channel"},
    {C::PersistentWr, AcceptDevice, "can not execute persistent_wr command on a bus channel"},
    {C::PersistentRd, AcceptDevice, "can not execute persistent_rd command on a bus channel"},
    {C::Ascii, AcceptDevice, "can not execute ascii command on a bus channel"},
    {C::Silence, AcceptDevice, "can not execute silence command on a bus channel"},
    {C::Targetid, AcceptDevice, "can not execute targetid command on a bus channel"},
    {C::Sdfinfo, AcceptDevice, "can not execute sdfinfo command on a bus channel"},
    {C::Sysinfo, AcceptDevice, "can not execute sysinfo command on a bus channel"},
    {C::Hwtype, AcceptDevice, "can not execute hwtype command on a bus channel"},
    {C::Reboot, AcceptDevice, "can not execute reboot command on a bus channel"},
    {C::Output, AcceptDevice, "can not execute output command on a BUS channel"},
    {C::Factoryreset, AcceptDevice, "can not execute factoryreset command on a BUS channel"},
    {C::Tstampzero, AcceptDevice, "can not execute tstampzero command on a BUS channel"},

    {C::Reset, AcceptAny, nullptr},
    {C::Status, AcceptAny, nullptr},
    {C::Nop, AcceptAny, nullptr},
    {C::Channel, AcceptAny, nullptr},
    {C::Debug, AcceptAny, nullptr},
    {C::Auxout, AcceptAny, nullptr},
    {C::SysvarWr, AcceptAny, nullptr},
    {C::SysvarRd, AcceptAny, nullptr},
    {C::Rtcset, AcceptAny, nullptr},
    {C::Rtcget, AcceptAny, nullptr},
    {C::Log, AcceptAny, nullptr},
    {C::Flush, AcceptAny, nullptr},

    {C::PullupMaster, AcceptLIN, "can not execute pullup_master command on a device or can channel"},
    {C::PullupSlave, AcceptLIN, "can not execute pullup_slave command on a device or can channel"},
    {C::PullupAuto, AcceptLIN, "can not execute pullup_auto command on a device or can channel"},
    {C::Wakeup, AcceptLIN, "can not execute wakeup command on a device or CAN channel"},
    {C::Writespeed, AcceptBus, "can not execute writespeed command on a device channel"},
    {C::Crcsection, AcceptBus, "can not execute crcsection command on a device channel"},
    {C::Readspeed, AcceptBus, "can not execute readspeed command on a device channel"},
    {C::Hwstate, AcceptLIN, "can not execute hwstate command on a device or can channel"},

    {C::Start, AcceptBus, "can not execute start command on a device channel"},
    {C::Restart, AcceptBus, "can not execute restart command on a device channel"},
    {C::Stop, AcceptBus, "can not execute stop command on a device channel"},
    {C::Sleep, AcceptLIN, "can not execute sleep command on a device or CAN channel"},
    {C::Schedstate, AcceptLIN, "can not execute schedstate command on a device or can channel"},
    {C::Frameset, AcceptBus, "can not execute frameset command on a device channel", NamedItem::Frame, "set"},
    {C::Addsig, AcceptBus, "can not execute addsig command on a device channel", NamedItem::Signal, "add"},
    {C::Sigfuncmodify, AcceptBus, "can not execute sigfuncmodify command on a device channel", NamedItem::Signal,
     "modify"},
    {C::Coolresp, AcceptBus, "can not execute coolresp command on a device channel"},
    {C::Coolnode, AcceptBus, "can not execute coolnode command on a device channel"},
    {C::Forcechecksum, AcceptLIN, "can not execute forcechecksum on a device or CAN channel"},
    {C::Sendmasterreq, AcceptBus, "can not execute sendmasterreq command on a device channel"},
    {C::Sendslaveresp, AcceptBus, "can not execute sendslaveresp command on a device channel"},
    {C::StartSchedule, AcceptBus, "can not execute start schedule command on a device channel"},
    {C::Schedmode, AcceptBus, "can not execute schedmode command on a device channel"},
    {C::Schedule, AcceptBus, "can not execute schedule command on a device channel"},
    {C::Inject, AcceptBus, "can not execute inject command on a device channel"},
    {C::Setnodesimu, AcceptBus, "can not execute setnodesimu command on a device channel"},
    {C::Getnodesimu, AcceptBus, "can not execute getnodesimu command on a device channel"},
    {C::SendRawMasterRequest, AcceptLIN, "can not execute sendRawMasterRequest on a device or CAN channel"},
    {C::SendRawSlaveResponse, AcceptLIN,
     "can not execute sendRawSlaveResponse command on a device or CAN channel"},

    {C::Disframe, AcceptBus, "can not execute disframe command on a device channel"},
    {C::Dissignal, AcceptBus, "can not execute dissignal command on a device channel"},
    {C::Setsig, AcceptBus, "can not execute setsig command on a device channel", NamedItem::Signal, "set"},
    {C::Getsig, AcceptBus, "can not execute getsig command on a device channel", NamedItem::Signal, "get"},
    {C::Freezesig, AcceptBus, "can not execute freezesig command on a device channel", NamedItem::Signal, "freeze"},
    {C::Varwr, AcceptBus, "can not execute varwr command on a device channel", NamedItem::Variable, "write"},
    {C::Varrd, AcceptBus, "can not execute varrd command on a device channel", NamedItem::Variable, "read"},

    {C::MonInit, AcceptBus, "can not execute mon_init command on a device channel"},
    {C::MonOn, AcceptBus, "can not execute mon_on command on a device channel"},
    {C::MonOff, AcceptBus, "can not execute mon_off command on a device channel"},
    {C::MonSet, AcceptBus, "can not execute mon_set command on a device channel"},
    {C::MonUnset, AcceptBus, "can not execute mon_unset command on a device channel"},
    {C::MonType, AcceptLIN, "can execute mon_type command only on LIN channel"},
    {C::MonXmit, AcceptBus, "can not execute mon_xmit command on a device channel"},
    {C::MonFrame, AcceptBus, "can not execute mon_frame command on a device channel"},
    {C::MonReset, AcceptBus, "can not execute mon_reset command on a device channel"},

    {C::MacroExec, AcceptBus, "can not execute macro_exec command on a device channel"},
    {C::MacroAbort, AcceptBus, "can not execute macro_abort command on a device channel"},
    {C::MacroState, AcceptBus, "can not execute macro_state command on a device channel"},
    {C::MacroRstr, AcceptBus, "can not execute macro_rstr command on a device channel"},
    {C::MacroResult, AcceptBus, "can not execute macro_result command on a device channel"},

    {C::SendDTLRequest, AcceptLIN, "can not execute sendDTLRequest on a device or CAN channel"},
    {C::SendDTLResponse, AcceptLIN, "can not execute sendDTLResponse on a device or CAN channel"},
    {C::Dtlmsg, AcceptBus, "can not execute dtlmsg command on a device channel"},
    {C::Dtlmode, AcceptLIN, "dtl mode only available on LIN bus"},
    {C::DtlmodeCommand, AcceptBus, "can not execute dtlmode command on a device channel"},

    {C::DmSend, AcceptLIN, nullptr},
    {C::DmConfig, AcceptLIN, nullptr},
    {C::DmTimer, AcceptLIN, nullptr},
    {C::DmRep, AcceptLIN, nullptr},
    {C::DmOpen, AcceptLIN, nullptr},
    {C::DmPrepare, AcceptLIN, nullptr},
};

constexpr bool rowsFollowTheEnum()
{
    for (std::size_t i = 0; i < std::size(kRules); ++i) {
        if (static_cast<std::size_t>(kRules[i].command) != i)
            return false;
    }
    return std::size(kRules) == static_cast<std::size_t>(C::Count);
}
static_assert(rowsFollowTheEnum(), "one rule per command, in the order of ChannelCommand");

} // namespace

const ChannelCommandRule& channelCommandRule(ChannelCommand command)
{
    return kRules[static_cast<std::size_t>(command)];
}

uint8_t channelKindBit(uint16_t kind)
{
    switch (kind) {
    case 0: return AcceptLIN;
    case 1: return AcceptCAN;
    case 99: return AcceptDevice;
    default: return 0;
    }
}

int32_t checkChannelKind(ChannelCommand command, uint16_t kind)
{
    const ChannelCommandRule& rule = channelCommandRule(command);
    if (rule.accepted == AcceptAny || (rule.accepted & channelKindBit(kind)) != 0)
        return KX_OK;
    if (rule.refusal)
        debug::ErrorStream("", 0, "", "default") << rule.refusal;
    return KX_ERR_INVALID_HANDLE;
}

std::string missingItemText(ChannelCommand command, int64_t number)
{
    const ChannelCommandRule& rule = channelCommandRule(command);
    const char* item = rule.item == NamedItem::Frame ? "frame" : "signal";
    return std::string("can not ") + (rule.verb ? rule.verb : "use") + " " + item + " " + std::to_string(number) +
           ": " + item + " does not exist";
}

} // namespace kestrix
