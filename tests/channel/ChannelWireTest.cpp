// The command message of every channel method, byte for byte as the
// simulated device received it over the pseudo-terminal, at protocol
// version 4 and, where the message differs, at version 0.

#include "ChannelLink.h"


#include "sdf/model/Macro.h"
#include "support/ModelBuilder.h"

#include <gtest/gtest.h>

#include <functional>

namespace kxtest {
namespace {

struct WireCase {
    const char* label;
    int32_t protocolVersion;
    uint16_t channel;
    std::function<CommandResult(Channel&)> call;
    Bytes expected;
};

constexpr int16_t kNoChid = -1;

std::vector<WireCase> deviceCases()
{
    const int16_t d = kDeviceChannel, l = kLinChannel;
    return {
        {"version", 4, d, [](Channel& c) { return c.executeVersion(); }, command("version", d)},
        {"targetcfg_wr 63", 4, d, [](Channel& c) { return c.executeTargetcfgWr(63, 70000); },
         command("targetcfg_wr", d, {E::i16(63), E::i32(70000)})},
        {"targetcfg_rd", 4, d, [](Channel& c) { return c.executeTargetcfgRd(0); },
         command("targetcfg_rd", d, {E::i16(0)})},
        {"persistent_wr", 4, d, [](Channel& c) { return c.executePersistentWr(63, 5); },
         command("persistent_wr", d, {E::i16(63), E::i16(5)})},
        {"persistent_wr one", 4, d, [](Channel& c) { return c.executePersistentWr(2); },
         command("persistent_wr", d, {E::i16(2)})},
        {"persistent_rd", 4, d, [](Channel& c) { return c.executePersistentRd(2); },
         command("persistent_rd", d, {E::i16(2)})},
        {"ascii", 4, d, [](Channel& c) { return c.executeAscii(1); }, command("ascii", d, {E::i16(1)})},
        {"silence", 4, d, [](Channel& c) { return c.executeSilence(0); }, command("silence", d, {E::i16(0)})},
        {"targetid", 4, d, [](Channel& c) { return c.executeTargetid(); }, command("targetid", 0)},
        {"sdfinfo", 4, d, [](Channel& c) { return c.executeSdfinfo(); }, command("sdfinfo", kNoChid)},
        {"sysinfo", 4, d, [](Channel& c) { return c.executeSysinfo(1); }, command("sysinfo", d, {E::i16(1)})},
        {"hwtype", 4, d, [](Channel& c) { return c.executeHwtype(); }, command("hwtype", d)},
        {"reboot", 4, d, [](Channel& c) { return c.executeReboot(); }, command("reboot", d)},
        {"output", 4, d, [](Channel& c) { return c.executeOutput(1, 0); }, command("output", d, {E::i16(1), E::i16(0)})},
        {"factoryreset", 4, d, [](Channel& c) { return c.executeFactoryreset(); }, command("factoryreset", d)},
        {"factoryreset one", 4, d, [](Channel& c) { return c.executeFactoryreset(7); },
         command("factoryreset", d, {E::i16(7)})},
        {"tstampzero", 4, d, [](Channel& c) { return c.executeTstampzero(); }, command("tstampzero", d)},
        {"reset", 4, l, [](Channel& c) { return c.executeReset(); }, command("reset", l)},
        {"status", 4, l, [](Channel& c) { return c.executeStatus(); }, command("status", l)},
        {"nop", 4, l, [](Channel& c) { return c.executeNop(); }, command("nop", kNoChid, {E::byte(255)})},
        {"channel", 4, l, [](Channel& c) { return c.executeChannel(); }, command("channel", l)},
        {"debug", 4, l, [](Channel& c) { return c.executeDebug(999); }, command("debug", l, {E::i16(999)})},
        {"auxout", 4, l, [](Channel& c) { return c.executeAuxout(1, -1); },
         command("auxout", l, {E::i16(1), E::i16(-1)})},
        {"sysvar_wr", 4, l, [](Channel& c) { return c.executeSysvarWr("Speed", 5); },
         command("sysvar_wr", l, {E::str("Speed"), E::i16(5)})},
        {"sysvar_rd", 4, l, [](Channel& c) { return c.executeSysvarRd("Speed"); },
         command("sysvar_rd", l, {E::str("Speed")})},
        {"rtcset", 4, l, [](Channel& c) { return c.executeRtcset(2026, 12, 26, 15, 30, 0); },
         command("rtcset", l, {E::i16(2026), E::i16(12), E::i16(26), E::i16(15), E::i16(30), E::i16(0)})},
        {"rtcget", 4, l, [](Channel& c) { return c.executeRtcget(); }, command("rtcget", l)},
        {"flush", 4, l, [](Channel& c) { return c.flush(); }, command("reset", l)},
        // Version 0 devices get no "chid" at all.
        {"pv0 version", 0, d, [](Channel& c) { return c.executeVersion(); }, command("version", kNoChid)},
        {"pv0 reset", 0, l, [](Channel& c) { return c.executeReset(); }, command("reset", kNoChid)},
        {"pv0 sdfinfo", 0, d, [](Channel& c) { return c.executeSdfinfo(); }, command("sdfinfo", kNoChid)},
    };
}

std::vector<WireCase> busCases()
{
    const int16_t l = kLinChannel, c = kCanChannel;
    static const uint8_t raw[8] = {0x3C, 1, 2, 3, 4, 5, 6, 7};
    static const uint8_t three[3] = {1, 2, 3};
    const Bytes rawBytes(raw, raw + 8);
    return {
        {"pullup master", 4, l, [](Channel& ch) { return ch.executePullupMaster(); }, command("pullup", l, {E::fieldName("master")})},
        {"pullup slave", 4, l, [](Channel& ch) { return ch.executePullupSlave(); }, command("pullup", l, {E::fieldName("slave")})},
        {"pullup auto", 4, l, [](Channel& ch) { return ch.executePullupAuto(); }, command("pullup", l, {E::fieldName("auto")})},
        {"wakeup", 4, l, [](Channel& ch) { return ch.executeWakeup(1); }, command("wakeup", l, {E::i16(1)})},
        {"writespeed", 4, c, [](Channel& ch) { return ch.executeWritespeed(500000); }, command("writespeed", c, {E::i32(500000)})},
        {"crcsection", 4, c, [](Channel& ch) { return ch.executeCrcsection(1); }, command("crcsection", c, {E::i16(1)})},
        {"readspeed", 4, c, [](Channel& ch) { return ch.executeReadspeed(); }, command("readspeed", c)},
        {"hwstate", 4, l, [](Channel& ch) { return ch.executeHwstate(); }, command("hwstate", l)},
        {"start", 4, l, [](Channel& ch) { return ch.executeStart(); }, command("start", l)},
        {"restart", 4, c, [](Channel& ch) { return ch.executeRestart(); }, command("restart", c)},
        {"stop", 4, l, [](Channel& ch) { return ch.executeStop(); }, command("stop", l)},
        {"sleep", 4, l, [](Channel& ch) { return ch.executeSleep(); }, command("sleep", l)},
        {"schedstate", 4, l, [](Channel& ch) { return ch.executeSchedstate(); }, command("schedstate", l)},
        {"frameset", 4, l, [](Channel& ch) { return ch.executeFrameset(0, 2); }, command("frameset", l, {E::i16(0), E::i16(2)})},
        {"addsig", 4, l, [](Channel& ch) { return ch.executeAddsig(1, 5, {1, 2}); },
         command("addsig", l, {E::i16(1), E::i64(5), E::u64(1), E::u64(2)})},
        {"sigfuncmodify", 4, l, [](Channel& ch) { return ch.executeSigfuncmodify(1, 2, 3, 4, 5); },
         command("sigfuncmodify", l, {E::i16(1), E::i16(2), E::i16(3), E::i16(4), E::i16(5)})},
        {"coolresp", 4, l, [](Channel& ch) { return ch.executeCoolresp(); }, command("coolresp", l)},
        {"coolnode", 4, l, [](Channel& ch) { return ch.executeCoolnode(); }, command("coolnode", l)},
        {"forcechecksum", 4, l, [](Channel& ch) { return ch.executeForcechecksum(1); }, command("forcechecksum", l, {E::i16(1)})},
        {"sendmasterreq", 4, l, [](Channel& ch) { return ch.executeSendmasterreq(); }, command("sendmasterreq", l)},
        {"sendslaveresp", 4, l, [](Channel& ch) { return ch.executeSendslaveresp(); }, command("sendslaveresp", l)},
        {"start schedule", 4, l, [](Channel& ch) { return ch.executeStartSchedule(1); },
         command("start", l, {E::i16(1, "schedule")})},
        {"schedmode", 4, l, [](Channel& ch) { return ch.executeSchedmode(1); }, command("schedmode", l, {E::i16(1)})},
        {"schedmode two", 4, l, [](Channel& ch) { return ch.executeSchedmode(1, 2); }, command("schedmode", l, {E::i16(1), E::i16(2)})},
        {"schedule", 4, l, [](Channel& ch) { return ch.executeSchedule(0); }, command("schedule", l, {E::i16(0)})},
        {"inject", 4, c, [](Channel& ch) { return ch.executeInject(0x40, 0x123, 2, {0xAA, 0xBB}, 3, 4, 0x55); },
         command("inject", c, {E::i16(0x40), E::i16(0x123), E::i16(2), E::bin({0xAA, 0xBB}), E::i16(3), E::i16(4),
                               E::i16(0x55, "fill")})},
        {"inject count of data", 4, c, [](Channel& ch) { return ch.executeInject(0, 0x123, -1, {0xAA}, 0, 0, -1); },
         command("inject", c, {E::i16(0), E::i16(0x123), E::i16(-1), E::bin({0xAA}), E::i16(0), E::i16(0)})},
        {"setnodesimu", 4, l, [](Channel& ch) { return ch.executeSetnodesimu(1, 0); }, command("setnodesimu", l, {E::i16(1), E::i16(0)})},
        {"getnodesimu", 4, l, [](Channel& ch) { return ch.executeGetnodesimu(1); }, command("getnodesimu", l, {E::i16(1)})},
        {"sendRawSlaveResponse", 4, l, [](Channel& ch) { return ch.sendRawSlaveResponse(raw, raw, three, 3); },
         command("sendslaveresp", l, {E::bin(rawBytes), E::bin(rawBytes), E::bin({1, 2, 3})})},

        {"disframe frame number", 4, l, [](Channel& ch) { return ch.executeDisframe(0, 1); },
         command("disframe", l, {E::i16(0), E::i16(1)})},
        {"dissignal", 4, c, [](Channel& ch) { return ch.executeDissignal(1, 2); }, command("disframe", c, {E::i16(0), E::i16(2)})},
        {"setsig", 4, l, [](Channel& ch) { return ch.executeSetsig(1, int64_t{300}); }, command("setsig", l, {E::i16(1), E::i64(300)})},
        {"setsig third", 4, l, [](Channel& ch) { return ch.executeSetsig(1, int64_t{5}, 2); },
         command("setsig", l, {E::i16(1), E::i64(5), E::i16(2)})},
        {"setsig list", 4, l, [](Channel& ch) { return ch.executeSetsig(1, std::vector<int64_t>{0x34, 0x12}); },
         command("setsig", l, {E::i16(1), E::i64(0x1234)})},
        {"getsig", 4, l, [](Channel& ch) { return ch.executeGetsig(1, 0); }, command("getsig", l, {E::i16(1)})},
        {"freezesig", 4, l, [](Channel& ch) { return ch.executeFreezesig(1); }, command("freezesig", l, {E::i16(1)})},
        {"varwr list", 4, l, [](Channel& ch) { return ch.executeVarwr(0, 1, std::vector<int64_t>{1, 300}); },
         command("varwr", l, {E::i16(0), E::i16(1), E::i16(1), E::bin({1, 1, 0xAC, 2})})},
        {"varwr value", 4, l, [](Channel& ch) { return ch.executeVarwr(0, 1, 3, int64_t{7}); },
         command("varwr", l, {E::i16(0), E::i16(1), E::i16(1), E::i16(3), E::i64(7)})},
        {"varrd", 4, l, [](Channel& ch) { return ch.executeVarrd(2, 1, 8); },
         command("varrd", l, {E::i16(2), E::i16(1), E::i16(1), E::i16(8)})},

        {"mon_on", 4, c, [](Channel& ch) { return ch.executeMonOn(0x10, 1); }, command("mon_on", c, {E::i16(0x10), E::i16(1)})},
        {"mon_off", 4, c, [](Channel& ch) { return ch.executeMonOff(1); }, command("mon_off", c, {E::i16(1)})},
        {"mon_set", 4, c, [](Channel& ch) { return ch.executeMonSet(0x10, {1, 2}); },
         command("mon_set", c, {E::i16(0x10), E::i16(1), E::i16(2)})},
        {"mon_unset", 4, c, [](Channel& ch) { return ch.executeMonUnset(0x10); }, command("mon_unset", c, {E::i16(0x10)})},
        {"mon_type", 4, l, [](Channel& ch) { return ch.executeMonType(1, 0xFFFFFFFFu); }, command("mon_type", l, {E::i16(1)})},
        {"mon_type two", 4, l, [](Channel& ch) { return ch.executeMonType(1, 2); }, command("mon_type", l, {E::i16(1), E::i16(2)})},
        {"mon_xmit", 4, c, [](Channel& ch) { return ch.executeMonXmit(0x10, 5); }, command("mon_xmit", c, {E::i16(0x10), E::i16(5)})},
        {"mon_frame", 4, c, [](Channel& ch) { return ch.executeMonFrame(0x10, 2, 2, {7, 8}); },
         command("mon_frame", c, {E::i16(0x10), E::i16(2), E::i16(2), E::i16(7), E::i16(8)})},
        {"mon_reset", 4, c, [](Channel& ch) { return ch.executeMonReset(); }, command("mon_reset", c)},

        {"macro_exec", 4, l, [](Channel& ch) { return ch.executeMacroExec(1, {5, -1}); },
         command("macro_exec", l, {E::i16(1), E::i16(0), E::i64(5), E::i16(0), E::i64(-1)})},
        {"macro_abort", 4, l, [](Channel& ch) { return ch.executeMacroAbort(2); }, command("macro_abort", l, {E::i16(2)})},
        {"macro_abort all", 4, l, [](Channel& ch) { return ch.executeMacroAbort(-1); }, command("macro_abort", l)},
        {"macro_state", 4, l, [](Channel& ch) { return ch.executeMacroState(1); }, command("macro_state", l, {E::i16(1)})},
        {"macro_rstr", 4, l, [](Channel& ch) { return ch.executeMacroRstr(0); }, command("macro_rstr", l, {E::i16(0)})},
        {"macro_result", 4, l, [](Channel& ch) { return ch.executeMacroResult(1); }, command("macro_result", l, {E::i16(1)})},

        {"dtl request", 4, l, [](Channel& ch) { return ch.sendDTLRequest(0x10, 3, three); },
         command("dtlmsg", l, {E::byte(0), E::byte(0x10), E::bin({1, 2, 3})})},
        {"dtl response", 4, l, [](Channel& ch) { return ch.sendDTLResponse(0x7F, 0, nullptr); },
         command("dtlmsg", l, {E::byte(1), E::byte(0x7F), E::bin({})})},
        {"dtlmsg", 4, c, [](Channel& ch) { return ch.executeDtlmsg(); }, command("dtlsg", c)},
        {"dtlmode", 4, l, [](Channel& ch) { return ch.executeDtlmode(2); }, command("dtlmode", l, {E::i16(2)})},
        {"dtlmode command", 4, c, [](Channel& ch) { return ch.executeDtlmodeCommand(2); }, command("dtlmode", c, {E::i16(2)})},

        {"dm_send", 4, l, [](Channel& ch) { return ch.executeDmSend(three, 3); }, command("dm_send", l, {E::bin({1, 2, 3})})},
        {"dm_config", 4, l, [](Channel& ch) { return ch.executeDmConfig(1, 0xFFFFFFFFu, 2, 0xFFFFFFFFu); },
         command("dm_config", l, {E::u16(1), E::u16(2)})},
        {"dm_timer", 4, l, [](Channel& ch) { return ch.executeDmTimer(100, 70000); },
         command("dm_timer", l, {E::u16(100), E::u32(70000)})},
        {"dm_rep", 4, l, [](Channel& ch) { return ch.executeDmRep(8, 50); }, command("dm_rep", l, {E::u16(8), E::u16(50)})},
        {"dm_rep without time-out", 4, l, [](Channel& ch) { return ch.executeDmRep(8, 0xFFFFFFFFu); },
         command("dm_rep", l, {E::u16(8)})},
        {"dm_open", 4, l, [](Channel& ch) { return ch.executeDmOpen(1); }, command("dm_open", l, {E::u16(1)})},
        {"dm_prepare", 4, l, [](Channel& ch) { return ch.executeDmPrepare(0xAB); }, command("dm_prepare", l, {E::u16(0xAB)})},

        // Version 0: no "chid", no inject length, setsig bytes as a block,
        // macro_abort without its number, dissignal sent as it is.
        {"pv0 inject", 0, c, [](Channel& ch) { return ch.executeInject(0x40, 0x123, 2, {0xAA, 0xBB}, 3, 4, -1); },
         command("inject", kNoChid, {E::i16(0x40), E::i16(0x123), E::bin({0xAA, 0xBB}), E::i16(3), E::i16(4)})},
        {"pv0 setsig list", 0, l, [](Channel& ch) { return ch.executeSetsig(1, std::vector<int64_t>{0x34, 0x12}); },
         command("setsig", kNoChid, {E::i16(1), E::bin({0x34, 0x12})})},
        {"pv0 macro_abort", 0, l, [](Channel& ch) { return ch.executeMacroAbort(2); }, command("macro_abort", kNoChid)},
        {"pv0 dissignal", 0, c, [](Channel& ch) { return ch.executeDissignal(1, 2); },
         command("dissignal", kNoChid, {E::i16(1), E::i16(2)})},
        {"pv0 dm_open", 0, l, [](Channel& ch) { return ch.executeDmOpen(1); }, command("dm_open", kNoChid, {E::u16(1)})},

        // Last: the monitor takes the section away.
        {"mon_init", 4, l, [](Channel& ch) { return ch.executeMonInit(1, 2, 0); }, command("mon_init", l, {E::i16(1), E::i16(2)})},
    };
}

class ChannelWireThreaded : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        links_[0] = new ChannelLink(0);
        links_[1] = new ChannelLink(4);
        for (ChannelLink* link : links_) {
            auto lin = ModelBuilder::lin()
                           .master("M")
                           .slave("Door", 0x10)
                           .signal("A", 8)
                           .signal("B", 16)  // setsig's cases: 300 and two bytes
                           .frame("F", 0x10, 3, 1, {{0, 0}, {1, 8}})
                           .schedule("T0", {0})
                           .schedule("T1", {0})
                           .build();
            std::make_shared<sdf::model::Macro>("M0")->setParent(lin);
            link->lin().setSection(lin);
            link->can().setSection(
                ModelBuilder::can().node("N").signal("A", 8).signal("B", 8).frame("F", 0x100, 8, 0, {{0, 0}, {1, 8}}).build());
        }
    }
    static void TearDownTestSuite()
    {
        delete links_[0];
        delete links_[1];
    }

    static void expectWireForms(const std::vector<WireCase>& cases)
    {
        for (const WireCase& c : cases) {
            SCOPED_TRACE(c.label);
            ChannelLink& link = *links_[c.protocolVersion == 0 ? 0 : 1];
            link.takeReceived();
            const CommandResult result = c.call(link.channel(c.channel));
            EXPECT_EQ(result.getCode(), 0);
            const auto received = link.takeReceived();
            ASSERT_EQ(received.size(), 1u);
            EXPECT_EQ(hex(received[0].bytes), hex(c.expected));
        }
    }

    static ChannelLink* links_[2];
};

ChannelLink* ChannelWireThreaded::links_[2] = {};

TEST_F(ChannelWireThreaded, DeviceAndGeneralCommands)
{
    expectWireForms(deviceCases());
}

TEST_F(ChannelWireThreaded, BusSignalMonitorMacroTransportAndDirectModeCommands)
{
    expectWireForms(busCases());
}

} // namespace
} // namespace kxtest
