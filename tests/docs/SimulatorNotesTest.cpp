// What the simulated device answers where a device answers from what it
// keeps: the simulator behaves as kx_simdev --help says, and the usage text
// names those commands, so that a user can tell its answer from a fault.

#include "api/SdfApiFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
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
                             "macro_result", "hwstate hwstatus: answer 0"}) {
        EXPECT_NE(usage.find(line), std::string::npos) << line << "\n" << usage;
    }
}

// The answers the usage text names, from the simulator with the demo LDF
// downloaded (its signal 3 is Temperature).
TEST(SimulatorNotes, TheSimulatorAnswersAsTheUsageSays)
{
    LoadedDevice api(kxsim::LinkKind::Udp, {}, 1);
    ASSERT_EQ(api.loaded, KXC_OK);
    ASSERT_EQ(api.signal("Temperature"), 3);
    for (KXC_HANDLE bus : {api.lin, api.can}) {
        EXPECT_EQ(KXC_sendCommand(bus, "writespeed 19200"), 0);
        EXPECT_EQ(KXC_sendCommand(bus, "readspeed"), 0);
    }
    EXPECT_EQ(KXC_sendCommand(api.lin, "varwr 0 3 [1 2 3 4]"), 0);
    EXPECT_EQ(KXC_sendCommand(api.lin, "varrd 0 3 4"), 0);
    EXPECT_EQ(KXC_lastAnswerHasData(api.lin), KXC_ERR_NO_ANSWER_DATA);
    EXPECT_EQ(KXC_sendCommand(api.lin, "setsig 3 7"), 0);
    EXPECT_EQ(KXC_sendCommand(api.lin, "getsig 3"), 0);
    EXPECT_EQ(KXC_lastAnswerHasData(api.lin), KXC_ERR_NO_ANSWER_DATA);
    EXPECT_EQ(KXC_sendCommand(api.lin, "hwstate"), 0);
    int64_t value = 0;
    EXPECT_EQ(KXC_macro_result(api.lin, 0, &value, 0), KXC_ERR_NOT_AVAILABLE);
}
