// The command message of every channel method, byte for byte as the
// simulated device received it over the pseudo-terminal, at protocol
// version 4 and, where the message differs, at version 0.

#include "ChannelLink.h"


#include <gtest/gtest.h>

#include <functional>

namespace kxtest {
namespace {

using kestrix::Channel;
using kestrix::CommandResult;
using E = Element;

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

class ChannelWireThreaded : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        links_[0] = new ChannelLink(0);
        links_[1] = new ChannelLink(4);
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

} // namespace
} // namespace kxtest
