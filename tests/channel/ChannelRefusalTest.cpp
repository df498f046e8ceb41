// Which kinds of channel every command method refuses, with which code and
// text: each method is called on the LIN, the CAN and the device channel.

#include "ChannelLink.h"

#include <gtest/gtest.h>

#include <functional>

namespace kxtest {
namespace {

using kestrix::Channel;
using kestrix::CommandResult;

// What a channel kind gets: sent (accepted), refused without a text, or
// refused with the given text.
const char* const kSent = nullptr;
const char* const kSilent = "";

struct RefusalCase {
    const char* label;
    std::function<CommandResult(Channel&)> call;
    const char* lin;
    const char* can;
    const char* device;
};

std::string bus(const char* command)
{
    return std::string("can not execute ") + command + " command on a bus channel";
}

const std::vector<RefusalCase>& cases()
{
    static const std::string targetcfgWr = bus("targetcfg_wr"), targetcfgRd = bus("targetcfg_rd"),
                             persistentWr = bus("persistent_wr"), persistentRd = bus("persistent_rd"),
                             ascii = bus("ascii"), silence = bus("silence"), targetid = bus("targetid"),
                             sdfinfo = bus("sdfinfo"), sysinfo = bus("sysinfo"), hwtype = bus("hwtype"),
                             reboot = bus("reboot");
    static const std::vector<RefusalCase> table = {
        {"version", [](Channel& c) { return c.executeVersion(); }, kSilent, kSilent, kSent},
        {"targetcfg_wr", [](Channel& c) { return c.executeTargetcfgWr(1, 2); }, targetcfgWr.c_str(),
         targetcfgWr.c_str(), kSent},
        {"targetcfg_rd", [](Channel& c) { return c.executeTargetcfgRd(1); }, targetcfgRd.c_str(),
         targetcfgRd.c_str(), kSent},
        {"persistent_wr", [](Channel& c) { return c.executePersistentWr(1, 2); }, persistentWr.c_str(),
         persistentWr.c_str(), kSent},
        {"persistent_wr one", [](Channel& c) { return c.executePersistentWr(1); }, persistentWr.c_str(),
         persistentWr.c_str(), kSent},
        {"persistent_rd", [](Channel& c) { return c.executePersistentRd(1); }, persistentRd.c_str(),
         persistentRd.c_str(), kSent},
        {"ascii", [](Channel& c) { return c.executeAscii(0); }, ascii.c_str(), ascii.c_str(), kSent},
        {"silence", [](Channel& c) { return c.executeSilence(0); }, silence.c_str(), silence.c_str(), kSent},
        {"targetid", [](Channel& c) { return c.executeTargetid(); }, targetid.c_str(), targetid.c_str(), kSent},
        {"sdfinfo", [](Channel& c) { return c.executeSdfinfo(); }, sdfinfo.c_str(), sdfinfo.c_str(), kSent},
        {"sysinfo", [](Channel& c) { return c.executeSysinfo(0); }, sysinfo.c_str(), sysinfo.c_str(), kSent},
        {"hwtype", [](Channel& c) { return c.executeHwtype(); }, hwtype.c_str(), hwtype.c_str(), kSent},
        {"reboot", [](Channel& c) { return c.executeReboot(); }, reboot.c_str(), reboot.c_str(), kSent},
        {"output", [](Channel& c) { return c.executeOutput(1, 0); }, "can not execute output command on a BUS channel",
         "can not execute output command on a BUS channel", kSent},
        {"factoryreset", [](Channel& c) { return c.executeFactoryreset(); },
         "can not execute factoryreset command on a BUS channel",
         "can not execute factoryreset command on a BUS channel", kSent},
        {"factoryreset one", [](Channel& c) { return c.executeFactoryreset(1); },
         "can not execute factoryreset command on a BUS channel",
         "can not execute factoryreset command on a BUS channel", kSent},
        {"tstampzero", [](Channel& c) { return c.executeTstampzero(); },
         "can not execute tstampzero command on a BUS channel", "can not execute tstampzero command on a BUS channel",
         kSent},

        {"reset", [](Channel& c) { return c.executeReset(); }, kSent, kSent, kSent},
        {"status", [](Channel& c) { return c.executeStatus(); }, kSent, kSent, kSent},
        {"nop", [](Channel& c) { return c.executeNop(); }, kSent, kSent, kSent},
        {"channel", [](Channel& c) { return c.executeChannel(); }, kSent, kSent, kSent},
        {"debug", [](Channel& c) { return c.executeDebug(1); }, kSent, kSent, kSent},
        {"auxout", [](Channel& c) { return c.executeAuxout(1, -1); }, kSent, kSent, kSent},
        {"sysvar_wr", [](Channel& c) { return c.executeSysvarWr("v", 1); }, kSent, kSent, kSent},
        {"sysvar_rd", [](Channel& c) { return c.executeSysvarRd("v"); }, kSent, kSent, kSent},
        {"rtcset", [](Channel& c) { return c.executeRtcset(2026, 12, 26, 15, 0, 0); }, kSent, kSent, kSent},
        {"rtcget", [](Channel& c) { return c.executeRtcget(); }, kSent, kSent, kSent},
        {"log", [](Channel& c) { return c.executeLog("x"); }, kSent, kSent, kSent},
        {"flush", [](Channel& c) { return c.flush(); }, kSent, kSent, kSent},
    };
    return table;
}

TEST(ChannelRefusalThreaded, EveryMethodOnEveryKindOfChannel)
{
    ChannelLink link(4);
    ErrorTexts errors;
    struct Kind {
        const char* name;
        uint16_t number;
        const char* RefusalCase::*expected;
    };
    const Kind kinds[] = {{"LIN", kLinChannel, &RefusalCase::lin},
                          {"CAN", kCanChannel, &RefusalCase::can},
                          {"device", kDeviceChannel, &RefusalCase::device}};
    for (const RefusalCase& c : cases()) {
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(std::string(c.label) + " on the " + kind.name + " channel");
            const char* expected = c.*(kind.expected);
            errors.take();
            const CommandResult result = c.call(link.channel(kind.number));
            const std::vector<std::string> texts = errors.take();
            if (expected == kSent) {
                EXPECT_NE(result.getCode(), -100002);
                for (const std::string& t : texts)
                    EXPECT_EQ(t.find("can not execute"), std::string::npos) << t;
            } else {
                EXPECT_EQ(result.getCode(), -100002);
                EXPECT_FALSE(result.hasResults());
                if (*expected == '\0')
                    EXPECT_TRUE(texts.empty()) << texts.front();
                else
                    EXPECT_EQ(texts, std::vector<std::string>{expected});
            }
        }
    }
}

} // namespace
} // namespace kxtest
