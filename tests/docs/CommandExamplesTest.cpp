// The examples of the command reference (tools/docgen/CommandNotes.h), run
// as written on the simulated device with the demo LDF on its LIN channel:
// each is taken by its command (no refused form, channel kind, SDF item or
// number), and the examples of the variable commands reach the device with
// the mode, signal number and count their text names.

#include "api/SdfApiFixture.h"
#include "docgen/CommandNotes.h"
#include "simdevice/SimStreamReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kxtest;

namespace {

// The channel an example runs on: the device's own for a device command,
// else the LIN channel, else the CAN channel.
KXC_HANDLE channelFor(const LoadedDevice& api, const kxdoc::CommandNote& note)
{
    if (note.rule == kestrix::ChannelCommand::Count)
        return api.lin;
    const uint8_t accepted = kestrix::channelCommandRule(note.rule).accepted;
    if (!(accepted & (kestrix::AcceptLIN | kestrix::AcceptCAN)))
        return api.channel0;
    return accepted & kestrix::AcceptLIN ? api.lin : api.can;
}

// The unnamed integers of the last command of that name the device received.
std::vector<int64_t> lastNumbers(const LoadedDevice& api, const std::string& name)
{
    const auto history = api.device->received();
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
        kxsim::StreamMessage message;
        if (it->name == name && kxsim::readStreamMessage(it->bytes, message))
            return message.unnamedNumbers();
    }
    return {};
}

TEST(CommandReferenceExamples, EachIsTakenAsWrittenOnTheSimulatedDevice)
{
    LoadedDevice api;
    ASSERT_EQ(api.loaded, 0);
    ASSERT_EQ(api.signal("Temperature"), 3);
    for (const kxdoc::CommandNote& note : kxdoc::kCommandNotes) {
        SCOPED_TRACE(note.example);
        const int code = KXC_sendCommand(channelFor(api, note), note.example);
        // The demo's section has no macro: the refusal the text names.
        if (std::string(note.name) == "macro_rstr") {
            EXPECT_EQ(code, -100008);
            EXPECT_EQ(lastError(), "can not get macro 0: macro does not exist");
            continue;
        }
        EXPECT_GE(code, 0) << lastError();
        // The monitor replaces the SDF section: the later examples need it.
        if (KXC_getSignalCount(api.lin) <= 0) {
            ASSERT_EQ(KXC_loadLDF(api.connection, kDemoLdf.c_str(), 0), 0);
        }
    }
}

// varrd and varwr name the mode first, then the signal (3, Temperature),
// then the count or the values: the device receives the mode, the
// reference to signal 3 (kind 1, number 3) and the count.
TEST(CommandReferenceExamples, VariableCommandsSendModeSignalAndCount)
{
    LoadedDevice api;
    ASSERT_EQ(api.loaded, 0);
    auto example = [](const char* name) {
        for (const kxdoc::CommandNote& note : kxdoc::kCommandNotes) {
            if (std::string(note.name) == name)
                return std::string(note.example);
        }
        return std::string();
    };
    ASSERT_EQ(example("varrd"), "varrd 0 3 4");
    ASSERT_EQ(example("varwr"), "varwr 0 3 [1 2]");
    EXPECT_EQ(KXC_sendCommand(api.lin, example("varrd").c_str()), 0) << lastError();
    EXPECT_EQ(lastNumbers(api, "varrd"), (std::vector<int64_t>{0, 1, 3, 4}));
    EXPECT_EQ(KXC_sendCommand(api.lin, example("varwr").c_str()), 0) << lastError();
    EXPECT_EQ(lastNumbers(api, "varwr"), (std::vector<int64_t>{0, 1, 3}));
}

} // namespace
