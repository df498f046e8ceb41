// The wire form of every device command, checked byte for byte against what
// the simulated device received over the serial link.

#include "SimFixture.h"
#include "WireBytes.h"
#include "sdf/model/VarRef.h"
#include "support/ModelBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>

namespace kxtest {
namespace {

using kestrix::KestrixProtocolHandlerBase;
using kestrix::TransactionPtr;
using sdf::model::VarRef;
using Build = std::function<TransactionPtr(KestrixProtocolHandlerBase&)>;

constexpr uint32_t kNone = 0xFFFFFFFFu;

struct WireCase {
    const char* label;
    int32_t protocolVersion;
    Build build;
    Bytes expected;
};

// The header of a command for channel 3.
Bytes chid(int16_t channel = 3)
{
    return join({field("chid"), i16(channel)});
}

std::vector<uint64_t> values500()
{
    std::vector<uint64_t> v(500);
    std::iota(v.begin(), v.end(), 0);
    return v;
}

Bytes first400Bytes()
{
    Bytes b{0x01};  // values from 256 on: varints
    for (uint64_t v = 0; v < 400; ++v) {
        if (v < 128) {
            b.push_back(static_cast<uint8_t>(v));
        } else {
            b.push_back(static_cast<uint8_t>((v & 0x7F) | 0x80));
            b.push_back(static_cast<uint8_t>(v >> 7));
        }
    }
    return b;
}

// The value references that "varwr" and "varrd" send, taken from a small
// LIN section: eight signals (so the last is signal 7) and three frames.
struct WireRefs {
    std::shared_ptr<sdf::model::AbstractSection> section;
    VarRef signal7;
    VarRef localSignal;  // a macro's local variable: a negative signal number
    VarRef frame2;       // an item that is not a signal reports its index
    VarRef constant9{uint64_t{9}, ""};
    VarRef empty;
    VarRef bytes;
    VarRef noItem{std::shared_ptr<utils::BaseItem>{}, ""};

    WireRefs()
    {
        ModelBuilder builder = ModelBuilder::lin();
        for (int i = 0; i < 8; ++i)
            builder.signal(std::string("S") + std::to_string(i), 8);
        for (int i = 0; i < 3; ++i)
            builder.frame(std::string("F") + std::to_string(i), 0x10 + i, 1, -1, {});
        section = builder.build();
        signal7.setSignal(section->getSignalByNumber(7));
        localSignal.setSignal(section->getSignalByNumber(-3));
        frame2.setSignal(section->getFrameByIndex(2));
        bytes.setByteArray(std::vector<uint8_t>{1, 2});
    }
};

std::vector<WireCase> wireCases()
{
    static const WireRefs refs;
    static _KXC_TARGETID target{};
    static _KXC_CHANNELINFO info{};
    static const std::vector<uint64_t> many = values500();
    static const uint64_t small[] = {1, 2, 3};
    static const uint64_t wide[] = {1, 300};
    static const uint8_t dm[] = {1, 2, 3};
    using H = KestrixProtocolHandlerBase;
    return {
        {"version", 4, [](H& h) { return h.version(3); }, msg("version", {chid()})},
        {"reset", 4, [](H& h) { return h.reset(3); }, msg("reset", {chid()})},
        {"pullupMaster", 4, [](H& h) { return h.pullupMaster(3); }, msg("pullup", {chid(), field("master")})},
        {"pullupSlave", 4, [](H& h) { return h.pullupSlave(3); }, msg("pullup", {chid(), field("slave")})},
        {"pullupAuto", 4, [](H& h) { return h.pullupAuto(3); }, msg("pullup", {chid(), field("auto")})},
        {"readspeed", 4, [](H& h) { return h.readspeed(3); }, msg("readspeed", {chid()})},
        {"writespeed", 4, [](H& h) { return h.writespeed(3, 19200); }, msg("writespeed", {chid(), i16(19200)})},
        {"writespeed wide", 4, [](H& h) { return h.writespeed(3, 100000); }, msg("writespeed", {chid(), i32(100000)})},
        {"status", 4, [](H& h) { return h.status(3); }, msg("status", {chid()})},
        {"targetcfgWr", 4, [](H& h) { return h.targetcfgWr(3, 2, 70000); }, msg("targetcfg_wr", {chid(), i16(2), i32(70000)})},
        {"targetcfgRd", 4, [](H& h) { return h.targetcfgRd(3, 5); }, msg("targetcfg_rd", {chid(), i16(5)})},
        {"persistentWr", 4, [](H& h) { return h.persistentWr(3, 1, 2); }, msg("persistent_wr", {chid(), i16(1), i16(2)})},
        {"persistentWr variable", 4, [](H& h) { return h.persistentWr(3, 1); }, msg("persistent_wr", {chid(), i16(1)})},
        {"persistentRd", 4, [](H& h) { return h.persistentRd(3, 4); }, msg("persistent_rd", {chid(), i16(4)})},
        {"ascii", 4, [](H& h) { return h.ascii(3, 1); }, msg("ascii", {chid(), i16(1)})},
        {"silence 0", 4, [](H& h) { return h.silence(3, 0); }, msg("silence", {chid(), i16(0)})},
        {"silence none", 4, [](H& h) { return h.silence(3, kNone); }, msg("silence", {chid()})},
        {"targetid", 4, [](H& h) { return h.targetid(target); }, msg("targetid", {chid(0)})},
        {"sdfinfo", 4, [](H& h) { return h.sdfinfo(kNone); }, msg("sdfinfo")},
        {"sysinfo", 4, [](H& h) { return h.sysinfo(0, 0); }, msg("sysinfo", {chid(0), i16(0)})},
        {"factoryreset", 4, [](H& h) { return h.factoryreset(3); }, msg("factoryreset", {chid()})},
        {"factoryreset arg", 4, [](H& h) { return h.factoryreset(3, 7); }, msg("factoryreset", {chid(), i16(7)})},
        {"hwtype", 4, [](H& h) { return h.hwtype(3); }, msg("hwtype", {chid()})},
        {"reboot", 4, [](H& h) { return h.reboot(3); }, msg("reboot", {chid()})},
        {"wakeup", 4, [](H& h) { return h.wakeup(3, 1); }, msg("wakeup", {chid(), i16(1)})},
        {"hwstate", 4, [](H& h) { return h.hwstate(3); }, msg("hwstate", {chid()})},
        {"output", 4, [](H& h) { return h.output(3, 1, 0); }, msg("output", {chid(), i16(1), i16(0)})},
        {"sendCommand", 4, [](H& h) { return h.sendCommand(3, "mycmd", {1, -2, 100000}); },
         msg("mycmd", {chid(), i16(1), i16(-2), i32(100000)})},
        {"monInit", 4, [](H& h) { return h.monInit(3, 1, 2, 0); }, msg("mon_init", {chid(), i16(1), i16(2)})},
        {"monInit dspeed", 4, [](H& h) { return h.monInit(3, 1, 2, 9600); },
         msg("mon_init", {chid(), i16(1), i16(2), field("dspeed"), i16(9600)})},
        {"monOn", 4, [](H& h) { return h.monOn(3, 5, 1); }, msg("mon_on", {chid(), i16(5), i16(1)})},
        {"monOff", 4, [](H& h) { return h.monOff(3, 5); }, msg("mon_off", {chid(), i16(5)})},
        {"monSet none", 4, [](H& h) { return h.monSet(3, 16, {}); }, msg("mon_set", {chid(), i16(16)})},
        {"monSet 8", 4, [](H& h) { return h.monSet(3, 16, {1, 2, 3, 4, 5, 6, 7, 0x108}); },
         msg("mon_set", {chid(), i16(16), i16(1), i16(2), i16(3), i16(4), i16(5), i16(6), i16(7), i16(0x108)})},
        {"monSet 9", 4, [](H& h) { return h.monSet(3, 16, {1, 2, 3, 4, 5, 6, 7, 0x108, 9}); },
         msg("mon_set", {chid(), i16(16), bin({1, 2, 3, 4, 5, 6, 7, 8, 9})})},
        {"monUnset", 4, [](H& h) { return h.monUnset(3, 5); }, msg("mon_unset", {chid(), i16(5)})},
        {"monType one", 4, [](H& h) { return h.monType(3, 1, kNone); }, msg("mon_type", {chid(), i16(1)})},
        {"monType two", 4, [](H& h) { return h.monType(3, 1, 2); }, msg("mon_type", {chid(), i16(1), i16(2)})},
        {"monXmit", 4, [](H& h) { return h.monXmit(3, 0x3C, 10); }, msg("mon_xmit", {chid(), i16(0x3C), i16(10)})},
        {"monFrame", 4, [](H& h) { return h.monFrame(3, 1, 2, {7, 8}); },
         msg("mon_frame", {chid(), i16(1), i16(2), i16(2), i16(7), i16(8)})},
        {"monReset", 4, [](H& h) { return h.monReset(3); }, msg("mon_reset", {chid()})},
        {"nop bare", 4, [](H& h) { return h.nop(0); }, msg("nop")},
        {"nop value", 4, [](H& h) { return h.nop(4); }, msg("nop", {u8(4)})},
        {"downloadStart file", 4, [](H& h) { return h.downloadStart(100, 0, kNone); },
         msg("download_start", {field("datasize"), i16(100)})},
        {"downloadStart section", 4, [](H& h) { return h.downloadStart(100000, 1, 2); },
         msg("download_start", {field("datasize"), i32(100000), field("flags"), i16(1), field("chid"), i16(2)})},
        {"downloadEnd", 4, [](H& h) { return h.downloadEnd(0x12345678); },
         msg("download_end", {field("crcdownload"), i32(0x12345678)})},
        {"channel index", 4, [](H& h) { return h.channel(1, info); }, msg("channel", {i16(1)})},
        {"channel", 4, [](H& h) { return h.channel(3); }, msg("channel", {chid()})},
        {"startSchedule", 4, [](H& h) { return h.startSchedule(3, 2); }, msg("start", {chid(), field("schedule"), i16(2)})},
        {"stop", 4, [](H& h) { return h.stop(3); }, msg("stop", {chid()})},
        {"start", 4, [](H& h) { return h.start(3); }, msg("start", {chid()})},
        {"restart", 4, [](H& h) { return h.restart(3); }, msg("restart", {chid()})},
        {"sleep", 4, [](H& h) { return h.sleep(3); }, msg("sleep", {chid()})},
        {"macroExec", 4, [](H& h) { return h.macroExec(3, 1, {5, -1, int64_t{1} << 40}); },
         msg("macro_exec", {chid(), i16(1), i16(0), u8(5), i16(0), i16(-1), i16(0), i64(int64_t{1} << 40)})},
        {"macroRstr", 4, [](H& h) { return h.macroRstr(3, 1); }, msg("macro_rstr", {chid(), i16(1)})},
        {"macroResult", 4, [](H& h) { return h.macroResult(3, 1); }, msg("macro_result", {chid(), i16(1)})},
        {"macroAbort", 4, [](H& h) { return h.macroAbort(3, 2); }, msg("macro_abort", {chid(), i16(2)})},
        {"macroAbort all", 4, [](H& h) { return h.macroAbort(3, -1); }, msg("macro_abort", {chid()})},
        {"macroState", 4, [](H& h) { return h.macroState(3, 1); }, msg("macro_state", {chid(), i16(1)})},
        {"disframe", 4, [](H& h) { return h.disframe(3, 16, 1); }, msg("disframe", {chid(), i16(16), i16(1)})},
        {"dissignal", 4, [](H& h) { return h.dissignal(3, 4, 2); }, msg("dissignal", {chid(), i16(4), i16(2)})},
        {"crcsection", 4, [](H& h) { return h.crcsection(3, 1); }, msg("crcsection", {chid(), i16(1)})},
        {"debug", 4, [](H& h) { return h.debug(0, 999); }, msg("debug", {chid(0), i16(999)})},
        {"debug bare", 4, [](H& h) { return h.debug(3, kNone); }, msg("debug", {chid()})},
        {"dtlsg", 4, [](H& h) { return h.dtlsg(3); }, msg("dtlsg", {chid()})},
        {"dtlmode", 4, [](H& h) { return h.dtlmode(3, 1); }, msg("dtlmode", {chid(), i16(1)})},
        {"frameset", 4, [](H& h) { return h.frameset(3, 1, 2); }, msg("frameset", {chid(), i16(1), i16(2)})},
        {"freezesig", 4, [](H& h) { return h.freezesig(3, 4); }, msg("freezesig", {chid(), i16(4)})},
        {"setsig bytes", 4, [](H& h) { return h.setsig(3, 4, std::vector<uint32_t>{0x34, 0x12}); },
         msg("setsig", {chid(), i16(4), i16(0x1234)})},
        {"setsig", 4, [](H& h) { return h.setsig(3, 4, int64_t{300}); }, msg("setsig", {chid(), i16(4), i16(300)})},
        {"setsig small", 4, [](H& h) { return h.setsig(3, 4, int64_t{5}); }, msg("setsig", {chid(), i16(4), u8(5)})},
        {"setsig third", 4, [](H& h) { return h.setsig(3, 4, int64_t{5}, 1); },
         msg("setsig", {chid(), i16(4), u8(5), i16(1)})},
        {"getsig", 4, [](H& h) { return h.getsig(3, 4, 0); }, msg("getsig", {chid(), i16(4)})},
        {"getsig second", 4, [](H& h) { return h.getsig(3, 4, 1); }, msg("getsig", {chid(), i16(4), i16(1)})},
        {"varwr bytes", 4, [](H& h) { return h.varwr(3, 0, refs.signal7, small, 3); },
         msg("varwr", {chid(), i16(0), i16(1), i16(7), bin({0, 1, 2, 3})})},
        {"varwr varints", 4, [](H& h) { return h.varwr(3, 0, refs.signal7, wide, 2); },
         msg("varwr", {chid(), i16(0), i16(1), i16(7), bin({0x01, 0x01, 0xAC, 0x02})})},
        {"varwr empty array", 4, [](H& h) { return h.varwr(3, 0, refs.signal7, nullptr, 0); },
         msg("varwr", {chid(), i16(0), i16(1), i16(7), bin({0})})},
        {"varwr 500 values", 4, [](H& h) { return h.varwr(3, 0, refs.signal7, many.data(), 500); },
         msg("varwr", {chid(), i16(0), i16(1), i16(7), bin(first400Bytes())})},
        {"varwr count", 4, [](H& h) { return h.varwr(3, 0, refs.constant9, 1000, int64_t{5}); },
         msg("varwr", {chid(), i16(0), i16(0), u8(9), i16(400), u8(5)})},
        {"varrd empty", 4, [](H& h) { return h.varrd(3, 0, refs.empty, 2); },
         msg("varrd", {chid(), i16(0), i16(4), i16(2)})},
        {"varrd bytes", 4, [](H& h) { return h.varrd(3, 0, refs.bytes, 2); },
         msg("varrd", {chid(), i16(0), i16(3), bin({1, 2}), i16(2)})},
        {"varrd no item", 4, [](H& h) { return h.varrd(3, 0, refs.noItem, 2); },
         msg("varrd", {chid(), i16(0), i16(2)})},
        {"varrd local signal", 4, [](H& h) { return h.varrd(3, 0, refs.localSignal, 2); },
         msg("varrd", {chid(), i16(0), i16(1), i16(-3), i16(2)})},
        {"varrd frame", 4, [](H& h) { return h.varrd(3, 0, refs.frame2, 2); },
         msg("varrd", {chid(), i16(0), i16(1), i16(2), i16(2)})},
        {"addsig", 4, [](H& h) { return h.addsig(3, 4, 5, {1, 2, 0x12345, 0x1FFFFFFFFull}); },
         msg("addsig", {chid(), i16(4), u8(5), u8(1), u8(2), u16(0x2345), u64(0x1FFFFFFFFull)})},
        {"inject", 4, [](H& h) { return h.inject(true, 3, 16, 1, 2, {0xAA, 0x1BB}, 3, 4, 0x1FF); },
         msg("inject", {chid(), i16(16), i16(1), i16(2), bin({0xAA, 0xBB}), i16(3), i16(4), field("fill"), i16(255)})},
        {"inject no fill", 4, [](H& h) { return h.inject(true, 3, 16, 1, 1, {0xAA}, 3, 4, -1); },
         msg("inject", {chid(), i16(16), i16(1), i16(1), bin({0xAA}), i16(3), i16(4)})},
        {"sigfuncmodify", 4, [](H& h) { return h.sigfuncmodify(3, 1, 2, 3, 4, 5); },
         msg("sigfuncmodify", {chid(), i16(1), i16(2), i16(3), i16(4), i16(5)})},
        {"setnodesimu", 4, [](H& h) { return h.setnodesimu(3, 1, 1); }, msg("setnodesimu", {chid(), i16(1), i16(1)})},
        {"getnodesimu", 4, [](H& h) { return h.getnodesimu(3, 1); }, msg("getnodesimu", {chid(), i16(1)})},
        {"schedstate", 4, [](H& h) { return h.schedstate(3); }, msg("schedstate", {chid()})},
        {"schedmode", 4, [](H& h) { return h.schedmode(3, 1); }, msg("schedmode", {chid(), i16(1)})},
        {"schedmode two", 4, [](H& h) { return h.schedmode(3, 1, 2); }, msg("schedmode", {chid(), i16(1), i16(2)})},
        {"schedule", 4, [](H& h) { return h.schedule(3, 1); }, msg("schedule", {chid(), i16(1)})},
        {"sendmasterreq", 4, [](H& h) { return h.sendmasterreq(3); }, msg("sendmasterreq", {chid()})},
        {"sendslaveresp", 4, [](H& h) { return h.sendslaveresp(3); }, msg("sendslaveresp", {chid()})},
        {"coolresp", 4, [](H& h) { return h.coolresp(3); }, msg("coolresp", {chid()})},
        {"coolnode", 4, [](H& h) { return h.coolnode(3); }, msg("coolnode", {chid()})},
        {"tstampzero", 4, [](H& h) { return h.tstampzero(3); }, msg("tstampzero", {chid()})},
        {"forcechecksum", 4, [](H& h) { return h.forcechecksum(3, 1); }, msg("forcechecksum", {chid(), i16(1)})},
        {"sysvarRd", 4, [](H& h) { return h.sysvarRd(3, "speed"); }, msg("sysvar_rd", {chid(), str("speed")})},
        {"sysvarWr", 4, [](H& h) { return h.sysvarWr(3, "speed", 5); }, msg("sysvar_wr", {chid(), str("speed"), i16(5)})},
        {"rtcset", 4, [](H& h) { return h.rtcset(3, 2024, 12, 21, 14, 30, 0); },
         msg("rtcset", {chid(), i16(2024), i16(12), i16(21), i16(14), i16(30), i16(0)})},
        {"rtcget", 4, [](H& h) { return h.rtcget(3); }, msg("rtcget", {chid()})},
        {"auxout", 4, [](H& h) { return h.auxout(3, 1, 0); }, msg("auxout", {chid(), i16(1), i16(0)})},
        {"dmSend", 4, [](H& h) { return h.dmSend(3, dm, 3); }, msg("dm_send", {chid(), bin({1, 2, 3})})},
        {"dmConfig", 4, [](H& h) { return h.dmConfig(3, 1, kNone, 2, kNone); }, msg("dm_config", {chid(), u16(1), u16(2)})},
        {"dmTimer", 4, [](H& h) { return h.dmTimer(3, 100, 70000); }, msg("dm_timer", {chid(), u16(100), u32(70000)})},
        {"dmRep", 4, [](H& h) { return h.dmRep(3, 8, kNone); }, msg("dm_rep", {chid(), u16(8)})},
        {"dmRep timeout", 4, [](H& h) { return h.dmRep(3, 8, 50); }, msg("dm_rep", {chid(), u16(8), u16(50)})},
        {"dmOpen", 4, [](H& h) { return h.dmOpen(3, 1); }, msg("dm_open", {chid(), u16(1)})},
        {"dmPrepare", 4, [](H& h) { return h.dmPrepare(3, 0x1FF); }, msg("dm_prepare", {chid(), u16(0xFF)})},
        // A device of protocol version 0 never gets the automatic "chid".
        {"pv0 version", 0, [](H& h) { return h.version(3); }, msg("version")},
        {"pv0 downloadStart", 0, [](H& h) { return h.downloadStart(10, 0, 2); },
         msg("download_start", {field("datasize"), i16(10), field("chid"), i16(2)})},
        {"pv0 setsig bytes", 0, [](H& h) { return h.setsig(3, 4, std::vector<uint32_t>{0x34, 0x12}); },
         msg("setsig", {i16(4), bin({0x34, 0x12})})},
        {"pv0 inject", 0, [](H& h) { return h.inject(true, 3, 16, 1, 2, {0xAA}, 3, 4, -1); },
         msg("inject", {i16(16), i16(1), bin({0xAA}), i16(3), i16(4)})},
        {"pv0 macroAbort", 0, [](H& h) { return h.macroAbort(3, 2); }, msg("macro_abort")},
        {"pv0 nop", 0, [](H& h) { return h.nop(0); }, msg("nop")},
    };
}

class BuilderWireThreaded : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        kxsim::DeviceConfig config;
        devices_[0] = new LinkedDevice(kxsim::LinkKind::Pty, 0, config);
        devices_[1] = new LinkedDevice(kxsim::LinkKind::Pty, 4, config);
        // Commands of up to 5120 bytes, as a device with the feature allows.
        devices_[1]->connection->getTransactionQueue().setMessageBufferSize(5120);
    }
    static void TearDownTestSuite()
    {
        delete devices_[0];
        delete devices_[1];
    }
    static LinkedDevice* devices_[2];
};

LinkedDevice* BuilderWireThreaded::devices_[2] = {};

TEST_F(BuilderWireThreaded, EveryCommandHasItsWireForm)
{
    for (const WireCase& c : wireCases()) {
        SCOPED_TRACE(c.label);
        LinkedDevice& link = *devices_[c.protocolVersion == 0 ? 0 : 1];
        link.device->clearReceived();
        TransactionPtr t = c.build(link.handler());
        ASSERT_TRUE(link.device->waitForReceived(1, 2000));
        const auto received = link.device->received();
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(hex(received[0].bytes), hex(c.expected));
        EXPECT_EQ(t->getResultCode(), 0);
    }
}

} // namespace
} // namespace kxtest
