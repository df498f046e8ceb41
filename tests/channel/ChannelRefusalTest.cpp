// Which kinds of channel every command method refuses, with which code and
// text: each method is called on the LIN, the CAN and the device channel.

#include "ChannelLink.h"

#include "support/ModelBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace kxtest {
namespace {

// What a channel kind gets: sent (accepted), refused without a text, or
// refused with the given text.
const std::string kSent = "<sent>";
// A refusal that must report no error text. It is kept apart from kSent, so the test can tell a
// silent refusal from an accepted call through expected.empty().
const std::string kSilent;

// One row of the table: a call and its expected outcome on the three channel kinds. The helpers
// below fill it by brace initialisation, so the member order (lin, can, device) must match the
// order of their arguments.
struct RefusalCase {
    const char* label;
    // The channel is a parameter instead of a capture, so the same lambda can be run on the LIN,
    // the CAN and the device channel in turn.
    std::function<CommandResult(Channel&)> call;
    std::string lin;
    std::string can;
    std::string device;
};

// Texts are compared in full, so the wording has to match to the letter. onBus("version") gives
// "can not execute version command on a bus channel".
std::string onBus(const char* command)
{
    return std::string("can not execute ") + command + " command on a bus channel";
}
// Differs from onBus just in the capital "BUS". The output, factoryreset and tstampzero rows
// expect this spelling, so the two helpers can't be merged without failing those rows.
std::string onBUS(const char* command)
{
    return std::string("can not execute ") + command + " command on a BUS channel";
}
// For commands that a LIN or CAN channel accepts and the device channel refuses. The bus() rows
// take their text from here.
std::string onDevice(const char* command)
{
    return std::string("can not execute ") + command + " command on a device channel";
}
// Text for LIN-only commands, with "can" in small letters. It is used for the pullup commands,
// hwstate and schedstate.
std::string onDeviceOrCan(const char* command)
{
    return std::string("can not execute ") + command + " command on a device or can channel";
}
// The same sentence with "CAN" in capitals, expected for wakeup, sleep and sendRawSlaveResponse.
// As with onBus and onBUS, the spelling is part of what is tested.
std::string onDeviceOrCAN(const char* command)
{
    return std::string("can not execute ") + command + " command on a device or CAN channel";
}

// Device channel only; any channel; bus channels; LIN only.
RefusalCase ownOnly(const char* label, std::function<CommandResult(Channel&)> call, const std::string& text)
{
    // The order is LIN, CAN, device, so both bus channels expect the refusal text and the device
    // channel accepts the call. Moving call is enough because the parameter was taken by value.
    return {label, std::move(call), text, text, kSent};
}
RefusalCase any(const char* label, std::function<CommandResult(Channel&)> call)
{
    // Expects acceptance on the three kinds, so no text is needed. A refusal with code -100002 on
    // one of them fails the test.
    return {label, std::move(call), kSent, kSent, kSent};
}
RefusalCase bus(const char* label, std::function<CommandResult(Channel&)> call, const std::string& text)
{
    // LIN and CAN accept and the device channel refuses, which is the mirror image of ownOnly.
    return {label, std::move(call), kSent, kSent, text};
}
RefusalCase linOnly(const char* label, std::function<CommandResult(Channel&)> call, const std::string& text)
{
    // LIN accepts, while CAN and device share one text. With kSilent as that text, as in the dm_
    // rows, the row demands a refusal that reports nothing.
    return {label, std::move(call), kSent, text, text};
}

// Builds the table once, on the first call, and hands out a reference to it. The row order is the
// order of execution on one shared link, so a row that changes channel state affects the rows
// after it; this is why mon_init stands at the end.
const std::vector<RefusalCase>& cases()
{
    // Payload for the raw, DTL and dm_send rows. Because it is static, the lambdas can use it
    // without a capture, and it outlives the call that builds the table.
    static const uint8_t bytes[8] = {};
    // Overloads of one method get a row of their own, such as setsig with a value, with a third
    // argument and with a list, because each overload has to make the channel check itself or pass
    // it on. The two dtlmode rows differ on purpose: executeDtlmode is refused on CAN,
    // executeDtlmodeCommand is accepted there.
    static const std::vector<RefusalCase> table = {
        ownOnly("version", [](Channel& c) { return c.executeVersion(); }, onBus("version")),
        ownOnly("targetcfg_wr", [](Channel& c) { return c.executeTargetcfgWr(1, 2); }, onBus("targetcfg_wr")),
        ownOnly("targetcfg_rd", [](Channel& c) { return c.executeTargetcfgRd(1); }, onBus("targetcfg_rd")),
        ownOnly("persistent_wr", [](Channel& c) { return c.executePersistentWr(1, 2); }, onBus("persistent_wr")),
        ownOnly("persistent_wr one", [](Channel& c) { return c.executePersistentWr(1); }, onBus("persistent_wr")),
        ownOnly("persistent_rd", [](Channel& c) { return c.executePersistentRd(1); }, onBus("persistent_rd")),
        ownOnly("ascii", [](Channel& c) { return c.executeAscii(0); }, onBus("ascii")),
        ownOnly("silence", [](Channel& c) { return c.executeSilence(0); }, onBus("silence")),
        ownOnly("targetid", [](Channel& c) { return c.executeTargetid(); }, onBus("targetid")),
        ownOnly("sdfinfo", [](Channel& c) { return c.executeSdfinfo(); }, onBus("sdfinfo")),
        ownOnly("sysinfo", [](Channel& c) { return c.executeSysinfo(0); }, onBus("sysinfo")),
        ownOnly("hwtype", [](Channel& c) { return c.executeHwtype(); }, onBus("hwtype")),
        ownOnly("reboot", [](Channel& c) { return c.executeReboot(); }, onBus("reboot")),
        ownOnly("output", [](Channel& c) { return c.executeOutput(1, 0); }, onBUS("output")),
        ownOnly("factoryreset", [](Channel& c) { return c.executeFactoryreset(); }, onBUS("factoryreset")),
        ownOnly("factoryreset one", [](Channel& c) { return c.executeFactoryreset(1); }, onBUS("factoryreset")),
        ownOnly("tstampzero", [](Channel& c) { return c.executeTstampzero(); }, onBUS("tstampzero")),

        any("reset", [](Channel& c) { return c.executeReset(); }),
        any("status", [](Channel& c) { return c.executeStatus(); }),
        any("nop", [](Channel& c) { return c.executeNop(); }),
        any("channel", [](Channel& c) { return c.executeChannel(); }),
        any("debug", [](Channel& c) { return c.executeDebug(1); }),
        any("auxout", [](Channel& c) { return c.executeAuxout(1, -1); }),
        any("sysvar_wr", [](Channel& c) { return c.executeSysvarWr("v", 1); }),
        any("sysvar_rd", [](Channel& c) { return c.executeSysvarRd("v"); }),
        any("rtcset", [](Channel& c) { return c.executeRtcset(2026, 12, 26, 15, 0, 0); }),
        any("rtcget", [](Channel& c) { return c.executeRtcget(); }),
        any("log", [](Channel& c) { return c.executeLog("x"); }),
        any("flush", [](Channel& c) { return c.flush(); }),

        linOnly("pullup master", [](Channel& c) { return c.executePullupMaster(); }, onDeviceOrCan("pullup_master")),
        linOnly("pullup slave", [](Channel& c) { return c.executePullupSlave(); }, onDeviceOrCan("pullup_slave")),
        linOnly("pullup auto", [](Channel& c) { return c.executePullupAuto(); }, onDeviceOrCan("pullup_auto")),
        linOnly("wakeup", [](Channel& c) { return c.executeWakeup(1); }, onDeviceOrCAN("wakeup")),
        bus("writespeed", [](Channel& c) { return c.executeWritespeed(19200); }, onDevice("writespeed")),
        bus("crcsection", [](Channel& c) { return c.executeCrcsection(1); }, onDevice("crcsection")),
        bus("readspeed", [](Channel& c) { return c.executeReadspeed(); }, onDevice("readspeed")),
        linOnly("hwstate", [](Channel& c) { return c.executeHwstate(); }, onDeviceOrCan("hwstate")),

        bus("start", [](Channel& c) { return c.executeStart(); }, onDevice("start")),
        bus("restart", [](Channel& c) { return c.executeRestart(); }, onDevice("restart")),
        bus("stop", [](Channel& c) { return c.executeStop(); }, onDevice("stop")),
        linOnly("sleep", [](Channel& c) { return c.executeSleep(); }, onDeviceOrCAN("sleep")),
        linOnly("schedstate", [](Channel& c) { return c.executeSchedstate(); }, onDeviceOrCan("schedstate")),
        bus("frameset", [](Channel& c) { return c.executeFrameset(1, 2); }, onDevice("frameset")),
        bus("addsig", [](Channel& c) { return c.executeAddsig(0, 1, {}); }, onDevice("addsig")),
        bus("sigfuncmodify", [](Channel& c) { return c.executeSigfuncmodify(1, 2, 3, 4, 5); }, onDevice("sigfuncmodify")),
        bus("coolresp", [](Channel& c) { return c.executeCoolresp(); }, onDevice("coolresp")),
        bus("coolnode", [](Channel& c) { return c.executeCoolnode(); }, onDevice("coolnode")),
        linOnly("forcechecksum", [](Channel& c) { return c.executeForcechecksum(1); },
                "can not execute forcechecksum on a device or CAN channel"),
        bus("sendmasterreq", [](Channel& c) { return c.executeSendmasterreq(); }, onDevice("sendmasterreq")),
        bus("sendslaveresp", [](Channel& c) { return c.executeSendslaveresp(); }, onDevice("sendslaveresp")),
        bus("start schedule", [](Channel& c) { return c.executeStartSchedule(0); }, onDevice("start schedule")),
        bus("schedmode", [](Channel& c) { return c.executeSchedmode(0); }, onDevice("schedmode")),
        bus("schedmode two", [](Channel& c) { return c.executeSchedmode(0, 1); }, onDevice("schedmode")),
        bus("schedule", [](Channel& c) { return c.executeSchedule(0); }, onDevice("schedule")),
        bus("inject", [](Channel& c) { return c.executeInject(0, 0x10, -1, {1}, 0, 0, -1); }, onDevice("inject")),
        bus("setnodesimu", [](Channel& c) { return c.executeSetnodesimu(0, 1); }, onDevice("setnodesimu")),
        bus("getnodesimu", [](Channel& c) { return c.executeGetnodesimu(0); }, onDevice("getnodesimu")),
        linOnly("sendRawMasterRequest", [](Channel& c) { return c.sendRawMasterRequest(bytes, 1); },
                "can not execute sendRawMasterRequest on a device or CAN channel"),
        linOnly("sendRawSlaveResponse", [](Channel& c) { return c.sendRawSlaveResponse(bytes, bytes, bytes, 8); },
                onDeviceOrCAN("sendRawSlaveResponse")),

        bus("disframe", [](Channel& c) { return c.executeDisframe(0, 1); }, onDevice("disframe")),
        bus("dissignal", [](Channel& c) { return c.executeDissignal(0, 1); }, onDevice("dissignal")),
        bus("setsig", [](Channel& c) { return c.executeSetsig(0, int64_t{1}); }, onDevice("setsig")),
        bus("setsig third", [](Channel& c) { return c.executeSetsig(0, int64_t{1}, 1); }, onDevice("setsig")),
        bus("setsig list", [](Channel& c) { return c.executeSetsig(0, std::vector<int64_t>{1}); }, onDevice("setsig")),
        bus("getsig", [](Channel& c) { return c.executeGetsig(0, 0); }, onDevice("getsig")),
        bus("freezesig", [](Channel& c) { return c.executeFreezesig(0); }, onDevice("freezesig")),
        bus("varwr list", [](Channel& c) { return c.executeVarwr(0, 0, std::vector<int64_t>{1}); }, onDevice("varwr")),
        bus("varwr value", [](Channel& c) { return c.executeVarwr(0, 0, 1, int64_t{1}); }, onDevice("varwr")),
        bus("varwr text", [](Channel& c) { return c.executeVarwr(0, 0, std::string("a")); }, onDevice("varwr")),
        bus("varrd", [](Channel& c) { return c.executeVarrd(0, 0, 1); }, onDevice("varrd")),

        bus("mon_on", [](Channel& c) { return c.executeMonOn(0x10, 1); }, onDevice("mon_on")),
        bus("mon_off", [](Channel& c) { return c.executeMonOff(0); }, onDevice("mon_off")),
        bus("mon_set", [](Channel& c) { return c.executeMonSet(0x10, {1}); }, onDevice("mon_set")),
        bus("mon_unset", [](Channel& c) { return c.executeMonUnset(0x10); }, onDevice("mon_unset")),
        linOnly("mon_type", [](Channel& c) { return c.executeMonType(1, 0xFFFFFFFFu); },
                "can execute mon_type command only on LIN channel"),
        bus("mon_xmit", [](Channel& c) { return c.executeMonXmit(0x10, 5); }, onDevice("mon_xmit")),
        bus("mon_frame", [](Channel& c) { return c.executeMonFrame(0x10, 0, 1, {1}); }, onDevice("mon_frame")),
        bus("mon_reset", [](Channel& c) { return c.executeMonReset(); }, onDevice("mon_reset")),

        bus("macro_exec", [](Channel& c) { return c.executeMacroExec(0, {}); }, onDevice("macro_exec")),
        bus("macro_abort", [](Channel& c) { return c.executeMacroAbort(-1); }, onDevice("macro_abort")),
        bus("macro_state", [](Channel& c) { return c.executeMacroState(0); }, onDevice("macro_state")),
        bus("macro_rstr", [](Channel& c) { return c.executeMacroRstr(0); }, onDevice("macro_rstr")),
        bus("macro_result", [](Channel& c) { return c.executeMacroResult(0); }, onDevice("macro_result")),

        linOnly("sendDTLRequest", [](Channel& c) { return c.sendDTLRequest(1, 8, bytes); },
                "can not execute sendDTLRequest on a device or CAN channel"),
        linOnly("sendDTLResponse", [](Channel& c) { return c.sendDTLResponse(1, 8, bytes); },
                "can not execute sendDTLResponse on a device or CAN channel"),
        bus("dtlmsg", [](Channel& c) { return c.executeDtlmsg(); }, onDevice("dtlmsg")),
        linOnly("dtlmode (KXC_setDTLMode)", [](Channel& c) { return c.executeDtlmode(1); },
                "dtl mode only available on LIN bus"),
        bus("dtlmode", [](Channel& c) { return c.executeDtlmodeCommand(1); }, onDevice("dtlmode")),

        linOnly("dm_send", [](Channel& c) { return c.executeDmSend(bytes, 8); }, kSilent),
        linOnly("dm_config", [](Channel& c) { return c.executeDmConfig(1, 2, 3, 4); }, kSilent),
        linOnly("dm_timer", [](Channel& c) { return c.executeDmTimer(1, 2); }, kSilent),
        linOnly("dm_rep", [](Channel& c) { return c.executeDmRep(8, 0xFFFFFFFFu); }, kSilent),
        linOnly("dm_open", [](Channel& c) { return c.executeDmOpen(1); }, kSilent),
        linOnly("dm_prepare", [](Channel& c) { return c.executeDmPrepare(1); }, kSilent),

        // Last: on success it takes the section away.
        bus("mon_init", [](Channel& c) { return c.executeMonInit(1, 2, 0); }, onDevice("mon_init")),
    };
    return table;
}

// Recognises a refusal by how its text ends, so that an accepted call may still report other
// errors. A new refusal text with another ending has to be added to the list, or the check on
// accepted calls will overlook it.
bool isRefusalText(const std::string& text)
{
    // The second ending exists for "dtl mode only available on LIN bus"; the other texts in the
    // table end in " channel".
    static const char* const endings[] = {" channel", " LIN bus"};
    for (const char* e : endings) {
        const std::size_t n = std::strlen(e);
        // The length test must come first. For a three-letter text and an ending of eight
        // characters, text.size() - n would wrap around to a huge unsigned position and compare
        // would throw std::out_of_range.
        if (text.size() >= n && text.compare(text.size() - n, n, e) == 0)
            return true;
    }
    return false;
}

// Runs the whole table against one link. A call counts as refused when its code is -100002, and a
// refused call must also carry no results and report exactly the expected text.
TEST(ChannelRefusalThreaded, EveryMethodOnEveryKindOfChannel)
{
    // Protocol version 4 is used for the whole table, so the test says nothing about refusals at
    // other versions.
    ChannelLink link(4);
    // Sections on every channel, so that the methods that need one reach
    // their channel check.
    link.lin().setSection(
        ModelBuilder::lin().master("M").signal("S", 8).frame("F", 0x10, 1, 0, {{0, 0}}).schedule("T", {0}).build());
    // The CAN section mirrors the LIN one, with one signal, one frame and one schedule, so index 0
    // in the calls names something that exists on both buses.
    link.can().setSection(
        ModelBuilder::can().node("N").signal("S", 8).frame("F", 0x100, 8, 0, {{0, 0}}).schedule("T", {0}).build());
    // The device channel gets a section too. Otherwise a method that looks for the section first
    // could answer with the missing-section code instead of the channel refusal.
    link.own().setSection(ModelBuilder::device().build());
    ErrorTexts errors;
    struct Kind {
        const char* name;
        uint16_t number;
        // A pointer to member picks the column of RefusalCase that belongs to this kind, which
        // lets one loop body serve the three channels.
        std::string RefusalCase::*expected;
    };
    const Kind kinds[] = {{"LIN", kLinChannel, &RefusalCase::lin},
                          {"CAN", kCanChannel, &RefusalCase::can},
                          {"device", kDeviceChannel, &RefusalCase::device}};
    // The channel loop is the inner one, so a row is finished on LIN, CAN and device before the
    // next row starts. Effects of a command on one channel are therefore still there when later
    // rows run.
    for (const RefusalCase& c : cases()) {
        for (const Kind& kind : kinds) {
            // The loop reuses the same assertions for the whole table, and this text is what tells
            // a failure's row and channel apart.
            SCOPED_TRACE(std::string(c.label) + " on the " + kind.name + " channel");
            const std::string& expected = c.*(kind.expected);
            // Drops texts left over from the setup or the previous call, so that the take() after
            // the call returns what this call reported.
            errors.take();
            const CommandResult result = c.call(link.channel(kind.number));
            const std::vector<std::string> texts = errors.take();
            if (expected == kSent) {
                // Acceptance means just that the channel check let the call pass. The command may
                // still end with another error code, for example because an argument names
                // something the section lacks.
                EXPECT_NE(result.getCode(), -100002);
                // Looks for refusal wording even though the code was fine, which catches a method
                // that reports a refusal and then goes on.
                for (const std::string& t : texts)
                    EXPECT_FALSE(isRefusalText(t)) << t;
            } else {
                EXPECT_EQ(result.getCode(), -100002);
                EXPECT_FALSE(result.hasResults());
                // A silent refusal must leave the list empty. The streamed texts.front() is
                // evaluated when the assertion fails, and then the list has at least one entry, so
                // it is not called on an empty vector.
                if (expected.empty())
                    EXPECT_TRUE(texts.empty()) << texts.front();
                else
                    EXPECT_EQ(texts, std::vector<std::string>{expected});
            }
        }
    }
}

} // namespace
} // namespace kxtest
