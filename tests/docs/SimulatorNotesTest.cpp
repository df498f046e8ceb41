// What the simulated device answers where a device answers from what it
// keeps: the simulator behaves as kx_simdev --help says, and the usage text
// names those commands, so that a user can tell its answer from a fault.

#include "api/SdfApiFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <string>

using namespace kxtest;

namespace {

std::string usageText()
{
    std::string text;
    FILE* pipe = ::popen(KX_SIMDEV_PROGRAM " --help", "r");
    if (!pipe)
        return text;
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    ::pclose(pipe);
    return text;
}

} // namespace

TEST(SimulatorNotes, UsageNamesWhatTheSimulatorDoesNotKeep)
{
    const std::string usage = usageText();
    for (const char* line : {"readspeed: answers 0 on LIN1 and CAN1, also after writespeed",
                             "varrd varwr: varrd answers no values", "getsig: answers no value",
                             "macro_result", "hwstate hwstatus: answer 0",
                             "hwtype: answers no values (the hardware type is in targetid's answer)",
                             "mon_init mon_on mon_set mon_frame mon_xmit: keep nothing of the monitor"}) {
        EXPECT_NE(usage.find(line), std::string::npos) << line << "\n" << usage;
    }
}

namespace {

// The code and the values (none) of an answer.
struct Answered {
    int code;
    bool values;
    bool operator==(const Answered&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Answered& a)
{
    return out << "code " << a.code << (a.values ? " with values" : " without values");
}

Answered answer(KXC_HANDLE channel, const char* command)
{
    const int code = KXC_sendCommand(channel, command);
    return {code, KXC_lastAnswerHasData(channel) == KXC_OK};
}

// The frames the channel has brought since the last look, by id.
void takeFrames(KXC_HANDLE channel, std::map<uint32_t, int>& byId)
{
    _KXC_FRAME frame;
    while (KXC_getNextFrame(channel, &frame) == 0)
        ++byId[frame.frameId];
}

} // namespace

// The answers the usage text names, from the simulator with the demo LDF
// downloaded (its signal 3 is Temperature): each code, and no values where
// the text says so.
TEST(SimulatorNotes, TheSimulatorAnswersAsTheUsageSays)
{
    LoadedDevice api(kxsim::LinkKind::Udp, {}, 1);
    ASSERT_EQ(api.loaded, KXC_OK);
    ASSERT_EQ(api.signal("Temperature"), 3);
    const Answered none{0, false};
    for (KXC_HANDLE bus : {api.lin, api.can}) {
        EXPECT_EQ(answer(bus, "readspeed"), none);
        EXPECT_EQ(KXC_sendCommand(bus, "writespeed 19200"), 0);
        EXPECT_EQ(answer(bus, "readspeed"), none);
        EXPECT_EQ(answer(bus, "crcsection 0"), none);
    }
    EXPECT_EQ(KXC_sendCommand(api.lin, "setnodesimu 1 1"), 0);
    EXPECT_EQ(answer(api.lin, "getnodesimu 1"), none);
    EXPECT_EQ(KXC_sendCommand(api.lin, "varwr 0 3 [1 2 3 4]"), 0);
    EXPECT_EQ(answer(api.lin, "varrd 0 3 4"), none);
    EXPECT_EQ(KXC_sendCommand(api.lin, "setsig 3 7"), 0);
    EXPECT_EQ(answer(api.lin, "getsig 3"), none);
    EXPECT_EQ(answer(api.lin, "hwstate"), none);
    EXPECT_EQ(answer(api.lin, "hwstatus"), none);
    EXPECT_EQ(answer(api.lin, "schedstate"), none);
    EXPECT_EQ(answer(api.channel0, "hwtype"), none);
    EXPECT_EQ(KXC_sendCommand(api.channel0, "targetcfg_wr 0 5; persistent_wr 0 5; sysvar_wr x 5"), 0);
    for (const char* read : {"targetcfg_rd 0", "persistent_rd 0", "sysvar_rd x", "rtcget"})
        EXPECT_EQ(answer(api.channel0, read), none) << read;
    int64_t value = 0;
    EXPECT_EQ(KXC_macro_result(api.lin, 0, &value, 0), KXC_ERR_NOT_AVAILABLE);
}

// The monitor of kx_simdev (which sends the built-in pattern on a started
// CAN1 without a download): the simulator keeps none of its settings and
// reports every frame it plays; the library passes on those that mon_on
// switched on, and the frames of mon_set, mon_frame and mon_xmit are not
// sent.
TEST(SimulatorNotes, TheMonitorReportsWhatTheUsageSays)
{
    ApiDevice api(kxsim::LinkKind::Udp, [](kxsim::DeviceConfig& c) { c.canPattern = true; });
    ASSERT_EQ(KXC_sendCommand(api.can, "mon_init 1; mon_on 0x100; start"), 0);
    std::map<uint32_t, int> byId;
    ASSERT_TRUE(waitFor(
        [&] {
            takeFrames(api.can, byId);
            return byId[0x100] >= 3;
        },
        10000));
    EXPECT_EQ(byId.size(), 1u) << "only the frames of 0x100";
    ASSERT_EQ(KXC_sendCommand(api.can, "mon_on -1"), 0);
    EXPECT_EQ(KXC_sendCommand(api.can, "mon_set 0x200 [1 2]"), 0);
    EXPECT_EQ(KXC_sendCommand(api.can, "mon_frame 0x201 0 2 [1 2]"), 0);
    EXPECT_EQ(KXC_sendCommand(api.can, "mon_xmit 0x200 10"), 0);
    byId.clear();
    // The pattern's 18 frames, each at least twice.
    ASSERT_TRUE(waitFor(
        [&] {
            takeFrames(api.can, byId);
            int twice = 0;
            for (uint32_t length = 0; length < 9; ++length)
                twice += (byId[0x100 + length] >= 2) + (byId[0x18DAF100 + length] >= 2);
            return twice == 18;
        },
        10000));
    EXPECT_EQ(byId.count(0x200), 0u);
    EXPECT_EQ(byId.count(0x201), 0u);
    EXPECT_EQ(byId.size(), 18u);
}
