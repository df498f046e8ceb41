// The entries of the command language against the simulated device over a
// pseudo-terminal. Each accepted line runs through the process-wide table on
// one connection while the channel call it stands for runs on a second,
// identical one: both devices must receive the same bytes (and the command
// named in the case) and both calls give the same code. Refused lines give
// their text and code, and send nothing.

#include "ChannelLink.h"
#include "CollectingLogger.h"
#include "channel/CommandReference.h"
#include "channel/KXCCommandsHandler.h"
#include "core/ErrorCodes.h"
#include "sdf/model/Macro.h"
#include "support/ModelBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace kxtest {
namespace {

using kestrix::Channel;
using kestrix::CommandResult;
using Texts = std::vector<std::string>;

constexpr uint16_t d = kDeviceChannel;
constexpr uint16_t l = kLinChannel;
constexpr uint32_t kMinus1 = 0xFFFFFFFFu;

// Ten LIN frames 0x10.. of one byte, frame n carrying signal n, signal 10
// flagged 0x60, four schedules and two macros.
std::shared_ptr<sdf::model::AbstractSection> linSection()
{
    ModelBuilder b = ModelBuilder::lin();
    b.master("Master").slave("Door", 0x10);
    for (int i = 0; i < 10; ++i)
        b.signal("S" + std::to_string(i), 8);
    // Reporting modes of a signal flagged 0x60 go to the device.
    b.signal("Emulated", 8, 0x60);
    for (int i = 0; i < 10; ++i)
        b.frame("F" + std::to_string(i), 0x10 + i, 1, 1, {{i, 0}});
    for (int i = 0; i < 4; ++i)
        b.schedule("T" + std::to_string(i), {i});
    auto section = b.build();
    for (int i = 0; i < 2; ++i)
        std::make_shared<sdf::model::Macro>("M" + std::to_string(i))->setParent(section);
    return section;
}

struct EntryCase {
    const char* line;
    uint16_t channel;
    const char* sends;  // the command the device receives; null: nothing is sent
    std::function<CommandResult(Channel&)> call;
};

std::vector<EntryCase> entryCases()
{
    using C = Channel;
    return {
        {"version", d, "version", [](C& c) { return c.executeVersion(); }},
        {"reset", l, "reset", [](C& c) { return c.executeReset(); }},
        {"pullup master", l, "pullup", [](C& c) { return c.executePullupMaster(); }},
        {"pullup slave", l, "pullup", [](C& c) { return c.executePullupSlave(); }},
        {"pullup auto", l, "pullup", [](C& c) { return c.executePullupAuto(); }},
        {"readspeed", l, "readspeed", [](C& c) { return c.executeReadspeed(); }},
        {"writespeed 19200", l, "writespeed", [](C& c) { return c.executeWritespeed(19200); }},
        {"status", l, "status", [](C& c) { return c.executeStatus(); }},
        {"targetcfg_wr 3 70000", d, "targetcfg_wr", [](C& c) { return c.executeTargetcfgWr(3, 70000); }},
        {"targetcfg_rd 0x3", d, "targetcfg_rd", [](C& c) { return c.executeTargetcfgRd(3); }},
        {"persistent_wr 2", d, "persistent_wr", [](C& c) { return c.executePersistentWr(2); }},
        {"persistent_wr 2 5", d, "persistent_wr", [](C& c) { return c.executePersistentWr(2, 5); }},
        {"persistent_rd 2", d, "persistent_rd", [](C& c) { return c.executePersistentRd(2); }},
        {"ascii 1", d, "ascii", [](C& c) { return c.executeAscii(1); }},
        {"silence", d, "silence", [](C& c) { return c.executeSilence(kMinus1); }},
        {"silence 0", d, "silence", [](C& c) { return c.executeSilence(0); }},
        {"targetid", d, "targetid", [](C& c) { return c.executeTargetid(); }},
        {"log Hello", l, nullptr, [](C& c) { return c.executeLog("Hello"); }},
        {"log \"Hello World\"", l, nullptr, [](C& c) { return c.executeLog("Hello World"); }},
        {"sdfinfo", d, "sdfinfo", [](C& c) { return c.executeSdfinfo(); }},
        {"hwtype", d, "hwtype", [](C& c) { return c.executeHwtype(); }},
        {"reboot", d, "reboot", [](C& c) { return c.executeReboot(); }},
        {"hwstatus", l, "hwstate", [](C& c) { return c.executeHwstate(); }},
        {"wakeup", l, "wakeup", [](C& c) { return c.executeWakeup(500); }},
        {"wakeup 100", l, "wakeup", [](C& c) { return c.executeWakeup(100); }},
        {"hwstate", l, "hwstate", [](C& c) { return c.executeHwstate(); }},
        {"rtcset 2026 12 26 15 30 0", l, "rtcset", [](C& c) { return c.executeRtcset(2026, 12, 26, 15, 30, 0); }},
        {"rtcget", l, "rtcget", [](C& c) { return c.executeRtcget(); }},
        {"output 1 0", d, "output", [](C& c) { return c.executeOutput(1, 0); }},
        {"__raw ping 1", l, "ping",
         [](C& c) { return c.getConnection()->getProtocolHandler().sendCommand(l, "ping", {1})->getCommandResult(); }},
        {"sysinfo 1", d, "sysinfo", [](C& c) { return c.executeSysinfo(1); }},
        {"factoryreset", d, "factoryreset", [](C& c) { return c.executeFactoryreset(); }},
        {"factoryreset 7", d, "factoryreset", [](C& c) { return c.executeFactoryreset(7); }},
        {"mon_init 1", l, "mon_init", [](C& c) { return c.executeMonInit(1, 0, 0); }},
        {"mon_init 1 -2", l, "mon_init", [](C& c) { return c.executeMonInit(1, -2, 0); }},
        {"mon_init 1 2 3", l, "mon_init", [](C& c) { return c.executeMonInit(1, 2, 3); }},
        {"mon_on 5", l, "mon_on", [](C& c) { return c.executeMonOn(5, 1); }},
        {"mon_on 5 0", l, "mon_on", [](C& c) { return c.executeMonOn(5, 0); }},
        {"mon_off 1", l, "mon_off", [](C& c) { return c.executeMonOff(1); }},
        {"mon_set 5", l, "mon_set", [](C& c) { return c.executeMonSet(5, {}); }},
        {"mon_set 5 1 2 3", l, "mon_set", [](C& c) { return c.executeMonSet(5, {1, 2, 3}); }},
        {"mon_set 5 [1 2 3]", l, "mon_set", [](C& c) { return c.executeMonSet(5, {1, 2, 3}); }},
        {"mon_unset 5", l, "mon_unset", [](C& c) { return c.executeMonUnset(5); }},
        {"mon_frame 1 2", l, "mon_frame", [](C& c) { return c.executeMonFrame(1, 2, 0, {}); }},
        {"mon_frame 1 2 0", l, "mon_frame", [](C& c) { return c.executeMonFrame(1, 2, 0, {}); }},
        {"mon_frame 1 2 2 [4 5]", l, "mon_frame", [](C& c) { return c.executeMonFrame(1, 2, 2, {4, 5}); }},
        {"mon_frame 1 2 2 4 5", l, "mon_frame", [](C& c) { return c.executeMonFrame(1, 2, 2, {4, 5}); }},
        {"mon_reset", l, "mon_reset", [](C& c) { return c.executeMonReset(); }},
        {"mon_type 1", l, "mon_type", [](C& c) { return c.executeMonType(1, kMinus1); }},
        {"mon_type 1 2", l, "mon_type", [](C& c) { return c.executeMonType(1, 2); }},
        {"mon_xmit 5", l, "mon_xmit", [](C& c) { return c.executeMonXmit(5, 0); }},
        {"mon_xmit 5 10", l, "mon_xmit", [](C& c) { return c.executeMonXmit(5, 10); }},
        {"setsig 3 0x1F", l, "setsig", [](C& c) { return c.executeSetsig(3, int64_t{31}); }},
        {"setsig 3 5 1", l, "setsig", [](C& c) { return c.executeSetsig(3, int64_t{5}, 1u); }},
        {"setsig 3 [7]", l, "setsig", [](C& c) { return c.executeSetsig(3, std::vector<int64_t>{7}); }},
        {"getsig 3", l, "getsig", [](C& c) { return c.executeGetsig(3, 0); }},
        {"getsig 3 1", l, "getsig", [](C& c) { return c.executeGetsig(3, 1); }},
        {"varwr 0 3 [1 2]", l, "varwr", [](C& c) { return c.executeVarwr(0, 3, std::vector<int64_t>{1, 2}); }},
        {"varwr 0 3 2 7", l, "varwr", [](C& c) { return c.executeVarwr(0, 3, 2u, int64_t{7}); }},
        {"varwr 0 3 \"ab\"", l, "varwr", [](C& c) { return c.executeVarwr(0, 3, std::string("ab")); }},
        {"varrd 0 3 2", l, "varrd", [](C& c) { return c.executeVarrd(0, 3, 2); }},
        {"nop", l, "nop", [](C& c) { return c.executeNop(); }},
        {"channel", l, "channel", [](C& c) { return c.executeChannel(); }},
        {"start", l, "start", [](C& c) { return c.executeStart(); }},
        {"start schedule 3", l, "start", [](C& c) { return c.executeStartSchedule(3); }},
        {"start schedule=3", l, "start", [](C& c) { return c.executeStartSchedule(3); }},
        {"start schedule= 3", l, "start", [](C& c) { return c.executeStartSchedule(3); }},
        {"start schedule = 3", l, "start", [](C& c) { return c.executeStartSchedule(3); }},
        {"start schedule =3", l, "start", [](C& c) { return c.executeStartSchedule(3); }},
        {"start schedule=0x2", l, "start", [](C& c) { return c.executeStartSchedule(2); }},
        {"restart", l, "restart", [](C& c) { return c.executeRestart(); }},
        {"stop", l, "stop", [](C& c) { return c.executeStop(); }},
        {"sleep", l, "sleep", [](C& c) { return c.executeSleep(); }},
        {"disframe 0xFF 1", l, "disframe", [](C& c) { return c.executeDisframe(0xFF, 1); }},
        {"dissig 10 1", l, "dissignal", [](C& c) { return c.executeDissignal(10, 1); }},
        {"dissignal 10 3", l, "dissignal", [](C& c) { return c.executeDissignal(10, 3); }},
        {"nodisframe 0xFF", l, "disframe", [](C& c) { return c.executeDisframe(0xFF, 0); }},
        {"nodissignal 10", l, "dissignal", [](C& c) { return c.executeDissignal(10, 0); }},
        {"frameset 1 2", l, "frameset", [](C& c) { return c.executeFrameset(1, 2); }},
        {"freezesig 3", l, "freezesig", [](C& c) { return c.executeFreezesig(3); }},
        {"addsig 1 2", l, "addsig", [](C& c) { return c.executeAddsig(1, 2, {}); }},
        {"addsig 1 -2 3", l, "addsig", [](C& c) { return c.executeAddsig(1, -2, {3}); }},
        {"addsig 1 2 3 4 5", l, "addsig", [](C& c) { return c.executeAddsig(1, 2, {3, 4, 5}); }},
        {"inject 0 0x3C [1 2 3] 0 0", l, "inject", [](C& c) { return c.executeInject(0, 0x3C, -1, {1, 2, 3}, 0, 0, -1); }},
        {"inject 0 0x3C 3 [1 2 3] 0 0", l, "inject", [](C& c) { return c.executeInject(0, 0x3C, 3, {1, 2, 3}, 0, 0, -1); }},
        {"inject 0 0x3C [1 2] 0 0 fill 0xFF", l, "inject",
         [](C& c) { return c.executeInject(0, 0x3C, -1, {1, 2}, 0, 0, 0xFF); }},
        {"inject 0 0x3C 4 [1 2] 0 0 fill 7", l, "inject",
         [](C& c) { return c.executeInject(0, 0x3C, 4, {1, 2}, 0, 0, 7); }},
        {"sigfuncmodify 1 2 3 4 5", l, "sigfuncmodify", [](C& c) { return c.executeSigfuncmodify(1, 2, 3, 4, 5); }},
        {"setnodesimu 1 1", l, "setnodesimu", [](C& c) { return c.executeSetnodesimu(1, 1); }},
        {"getnodesimu 1", l, "getnodesimu", [](C& c) { return c.executeGetnodesimu(1); }},
        {"schedmode 1", l, "schedmode", [](C& c) { return c.executeSchedmode(1); }},
        {"schedmode 1 2", l, "schedmode", [](C& c) { return c.executeSchedmode(1, 2); }},
        {"schedstate", l, "schedstate", [](C& c) { return c.executeSchedstate(); }},
        {"schedule 1", l, "schedule", [](C& c) { return c.executeSchedule(1); }},
        {"crcsection 1", l, "crcsection", [](C& c) { return c.executeCrcsection(1); }},
        {"debug", l, "debug", [](C& c) { return c.executeDebug(kMinus1); }},
        {"debug 999", l, "debug", [](C& c) { return c.executeDebug(999); }},
        {"auxout 1 -1", l, "auxout", [](C& c) { return c.executeAuxout(1, -1); }},
        {"dtlmsg", l, "dtlsg", [](C& c) { return c.executeDtlmsg(); }},
        {"dtlmode 1", l, "dtlmode", [](C& c) { return c.executeDtlmodeCommand(1); }},
        {"sendmsterreq", l, "sendmasterreq", [](C& c) { return c.executeSendmasterreq(); }},
        {"sendslaveresp", l, "sendslaveresp", [](C& c) { return c.executeSendslaveresp(); }},
        {"coolresp", l, "coolresp", [](C& c) { return c.executeCoolresp(); }},
        {"coolnode", l, "coolnode", [](C& c) { return c.executeCoolnode(); }},
        {"tstampzero", d, "tstampzero", [](C& c) { return c.executeTstampzero(); }},
        {"forcechecksum 1", l, "forcechecksum", [](C& c) { return c.executeForcechecksum(1); }},
        {"sysvar_wr Speed 5", l, "sysvar_wr", [](C& c) { return c.executeSysvarWr("Speed", 5); }},
        {"sysvar_wr \"My Speed\" 5", l, "sysvar_wr", [](C& c) { return c.executeSysvarWr("My Speed", 5); }},
        {"sysvar_rd Speed", l, "sysvar_rd", [](C& c) { return c.executeSysvarRd("Speed"); }},
        {"macro_rstr 1", l, "macro_rstr", [](C& c) { return c.executeMacroRstr(1); }},
        {"macro_exec 1", l, "macro_exec", [](C& c) { return c.executeMacroExec(1, {}); }},
        {"macro_exec 1 2 3", l, "macro_exec", [](C& c) { return c.executeMacroExec(1, {2, 3}); }},
        {"macro_exec 1 [2 3]", l, "macro_exec", [](C& c) { return c.executeMacroExec(1, {2, 3}); }},
        {"macro_result 1", l, "macro_result", [](C& c) { return c.executeMacroResult(1); }},
        {"macro_abort", l, "macro_abort", [](C& c) { return c.executeMacroAbort(-1); }},
        {"macro_abort 2", l, "macro_abort", [](C& c) { return c.executeMacroAbort(2); }},
        {"macro_state 1", l, "macro_state", [](C& c) { return c.executeMacroState(1); }},
    };
}

class CommandReferenceThreaded : public ::testing::Test {
protected:
    CommandReferenceThreaded()
    {
        // A hardware state that fills no cache, so that each "hwstate" is sent.
        kxsim::Reply failing;
        failing.code = -7;
        table_.sim().setReply("hwstate", failing);
        direct_.sim().setReply("hwstate", failing);
    }

    void reset()
    {
        for (ChannelLink* link : {&table_, &direct_}) {
            link->lin().setSection(section_);
            link->sim().clearReceived();
        }
    }

    // What the device received: waits for `expected` messages, then a moment
    // for anything beyond.
    static std::vector<kxsim::ReceivedCommand> received(ChannelLink& link, std::size_t expected)
    {
        link.sim().waitForReceived(expected, 1000);
        return link.takeReceived();
    }

    int32_t run(const char* line, uint16_t channel, CollectingLogger& logger)
    {
        kestrix::KXCCommandsHandlerArgs args(&table_.channel(channel));
        kestrix::KXCCommandsHandler::getInstance().executeCommandLine(line, args, logger);
        return args.getResultCode();
    }

    std::shared_ptr<sdf::model::AbstractSection> section_ = linSection();
    ChannelLink table_{4};
    ChannelLink direct_{4};
};

TEST_F(CommandReferenceThreaded, EachLineRunsTheChannelCallItStandsFor)
{
    std::set<std::string> names;
    for (const EntryCase& c : entryCases()) {
        SCOPED_TRACE(c.line);
        reset();
        CollectingLogger logger;
        const int32_t code = run(c.line, c.channel, logger);
        const int32_t expectedCode = c.call(direct_.channel(c.channel)).getCode();
        EXPECT_EQ(code, expectedCode);
        EXPECT_TRUE(logger.messages.empty());
        const std::size_t count = c.sends ? 1 : 0;
        const auto got = received(table_, count);
        const auto want = received(direct_, count);
        ASSERT_EQ(got.size(), count);
        ASSERT_EQ(want.size(), count);
        if (count) {
            EXPECT_EQ(got[0].name, c.sends);
            EXPECT_EQ(hex(got[0].bytes), hex(want[0].bytes));
        }
        std::string name(c.line);
        names.insert(name.substr(0, name.find(' ')));
    }
    // Every entry of the table has an accepted line above.
    EXPECT_EQ(names.size(), kestrix::kCommandCount);
    EXPECT_EQ(kestrix::KXCCommandsHandler::getInstance().size(), kestrix::kCommandCount);
}

struct Refusal {
    const char* line;
    int32_t code;
    const char* message;
};

TEST_F(CommandReferenceThreaded, RefusedLinesSendNothing)
{
    constexpr int32_t kRefused = kestrix::KX_ERR_UNKNOWN_COMMAND;
    const char* kStart = "invalid first argument for command 'start', must be 'schedule' followed by an integer value!";
    const Refusal refusals[] = {
        {"pullup Master", kRefused, "invalid argument for command 'pullup'!"},
        {"pullup 1", kRefused, "invalid parameter list for command 'pullup'!"},
        {"version 1", kRefused, "invalid parameter list for command 'version'!"},
        {"setnodesimu 1", kRefused, "invalid parameter list for command 'setnodesimu'!"},
        {"log", kRefused, "invalid parameter list for command 'log'!"},
        {"log !ref", kRefused, "invalid parameter list for command 'log'!"},
        {"sysvar_wr Speed x", kRefused, "invalid parameter list for command 'sysvar_wr'!"},
        {"persistent_wr", kRefused, "invalid arguments for command 'persistent_wr'!"},
        {"silence x", kRefused, "invalid argument for command 'silence'!"},
        {"wakeup 1 2", kRefused, "invalid arguments for command 'wakeup'!"},
        {"factoryreset x", kRefused, "invalid arguments for command 'factoryreset'!"},
        {"mon_init", kRefused, "invalid arguments for command 'mon_init'!"},
        {"mon_on 1 2 3", kRefused, "invalid arguments for command 'mon_on'!"},
        {"mon_set", kRefused, "invalid arguments for command 'mon_set'!"},
        {"mon_set x 1", kRefused, "invalid arguments for command 'mon_set'!"},
        {"mon_set 5 1 x", kRefused, "invalid argument list for command 'mon_set'!"},
        {"mon_frame 1", kRefused, "invalid arguments for command 'mon_frame'!"},
        {"mon_frame 1 2 x", kRefused, "invalid arguments for command 'mon_frame'!"},
        {"mon_frame 1 2 x 4", kRefused, "invalid argument list for command 'mon_frame'!"},
        {"mon_type", kRefused, "invalid arguments for command 'mon_type'!"},
        {"mon_xmit x", kRefused, "invalid arguments for command 'mon_xmit'!"},
        {"setsig 3", kRefused, "invalid arguments for command 'setsig'!"},
        {"getsig", kRefused, "invalid arguments for command 'getsig'!"},
        {"varwr 0 3 ab", kRefused, "invalid arguments for command 'varwr'!"},
        {"start schedule", kRefused, kStart},
        {"start schedule=", kRefused, kStart},
        {"start schedule=x", kRefused, kStart},
        {"start schedule = x", kRefused, kStart},
        {"start schedule =x", kRefused, kStart},
        {"start Schedule 3", kRefused, kStart},
        {"start 3", kRefused, kStart},
        {"addsig 1", kRefused, "invalid arguments for command 'addsig'!"},
        {"addsig 1 2 3 4 5 6", kRefused, "invalid arguments for command 'addsig'!"},
        {"addsig 1 2 x", kRefused, "invalid arguments for command 'addsig'!"},
        {"inject 0 0x3C [1 2] 0 0 FILL 1", kRefused,
         "invalid argument for command 'inject', at position 6 it must be 'fill' followed by an integer value!"},
        {"inject 0 0x3C 2 [1 2] 0 0 Fill 1", kRefused,
         "invalid argument for command 'inject', at position 7 it must be 'fill' followed by an integer value!"},
        {"inject 0 0x3C", kRefused, "invalid arguments for command 'inject'!"},
        {"inject 0 0x3C [1 2] 0", kRefused, "invalid arguments for command 'inject'!"},
        {"schedmode", kRefused, "invalid arguments for command 'schedmode'!"},
        {"debug 1 2", kRefused, "invalid arguments for command 'debug'!"},
        {"macro_exec", kRefused, "invalid arguments for command 'macro_exec'!"},
        {"macro_exec x", kRefused, "invalid arguments for command 'macro_exec'!"},
        {"macro_exec x 1", kRefused, "invalid argument list for command 'macro_exec'!"},
        {"macro_exec 1 2 x", kRefused, "invalid argument list for command 'macro_exec'!"},
        {"macro_abort x", kRefused, "invalid arguments for command 'macro_abort'!"},
    };
    reset();
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.line);
        CollectingLogger logger;
        EXPECT_EQ(run(r.line, l, logger), r.code);
        EXPECT_EQ(logger.messages, Texts{r.message});
        EXPECT_TRUE(table_.channel(l).getLastAnswer().empty());
    }
    EXPECT_TRUE(received(table_, 0).empty());
}

} // namespace
} // namespace kxtest
