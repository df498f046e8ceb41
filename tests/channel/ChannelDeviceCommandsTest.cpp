// Device and general commands beyond their wire form: the range checks, the
// cached bus speed and hardware state, "log", "sdfinfo" and flush.

#include "ChannelLink.h"

#include "channel/ReportQueueThread.h"
#include "device/DebugLogFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kxtest {
namespace {

TEST(ChannelDeviceThreaded, NumberedSettingsTake0To63)
{
    ChannelLink link(4);
    ErrorTexts errors;
    Channel& own = link.own();
    EXPECT_EQ(own.executeTargetcfgWr(63, 1).getCode(), 0);
    EXPECT_EQ(own.executeTargetcfgWr(64, 1).getCode(), -100008);
    EXPECT_EQ(own.executeTargetcfgRd(64).getCode(), -100008);
    EXPECT_EQ(own.executePersistentWr(64, 1).getCode(), -100008);
    EXPECT_EQ(own.executePersistentWr(100).getCode(), -100008);
    EXPECT_EQ(own.executePersistentRd(64).getCode(), -100008);
    EXPECT_EQ(errors.take(),
              (std::vector<std::string>{"targetcfg_wr command parameter has to be in range [0;63] but is 64",
                                        "targetcfg_rd command parameter has to be in range [0;63] but is 64",
                                        "persistent_wr variable number parameter has to be in range [0;63] but is 64",
                                        "persistent_wr variable number parameter has to be in range [0;63] but is 100",
                                        "persistent_rd variable number parameter has to be in range [0;63] but is 64"}));
    EXPECT_EQ(link.takeReceived().size(), 1u);
}

TEST(ChannelDeviceThreaded, AnswersKeepTheirValuesOrOnlyTheirCode)
{
    ChannelLink link(4);
    link.answerOnce("status", 0, {E::i32(7, "state")});
    const CommandResult status = link.lin().executeStatus();
    ASSERT_EQ(status.getResults().size(), 1u);
    EXPECT_EQ(status.getResults()[0].name, "state");
    EXPECT_EQ(status.getResults()[0].asInt32(), 7);
    link.answerOnce("output", 0, {E::i32(7)});
    const CommandResult output = link.own().executeOutput(1, 1);
    EXPECT_FALSE(output.hasResults());
    link.answerOnce("tstampzero", 12);
    EXPECT_EQ(link.own().executeTstampzero().getCode(), 12);
}

// A device whose firmware has the bus-speed cache (feature 128).
void withCacheFeature(ChannelLink& link)
{
    _KXC_TARGETID id = link.connection->getTargetId();
    id.hwtype = 0x503;
    id.version = 615;
    link.connection->setTargetId(id);
}

TEST(ChannelDeviceThreaded, ReadspeedAnswersFromTheCacheOnlyWithTheFeature)
{
    DebugLogFolder logs;
    ChannelLink link(4, threeChannels(), logs.place());
    Channel& lin = link.lin();
    link.answerOnce("readspeed", 19200, {E::i32(1, "x")});
    CommandResult first = lin.executeReadspeed();
    EXPECT_EQ(first.getCode(), 19200);
    EXPECT_FALSE(first.hasResults());
    EXPECT_EQ(lin.getCachedBusSpeed(), 19200);
    // Without the feature the device is asked again.
    link.answerOnce("readspeed", 9600);
    EXPECT_EQ(lin.executeReadspeed().getCode(), 9600);
    EXPECT_EQ(link.takeReceived().size(), 2u);

    withCacheFeature(link);
    lin.setLastAnswer(std::vector<kestrix::CommandResultEntry>(1));
    const CommandResult cached = lin.executeReadspeed();
    EXPECT_EQ(cached.getCode(), 9600);
    EXPECT_FALSE(cached.hasResults());
    EXPECT_TRUE(lin.getLastAnswer().empty());
    EXPECT_TRUE(link.takeReceived().empty());
    EXPECT_TRUE(logs.contains("debug_port77", "Used cached BusSpeed: 9600"));

    // A failing answer leaves the cache alone.
    lin.setCachedBusSpeed(0xFFFFFFFFu);
    link.answerOnce("readspeed", -5);
    EXPECT_EQ(lin.executeReadspeed().getCode(), -5);
    EXPECT_EQ(lin.getCachedBusSpeed(), -1);
}

TEST(ChannelDeviceThreaded, HwstateAnswersFromTheCacheWhenItIsKnown)
{
    DebugLogFolder logs;
    ChannelLink link(4, threeChannels(), logs.place());
    Channel& lin = link.lin();
    link.answerOnce("hwstate", 1);
    EXPECT_EQ(lin.executeHwstate().getCode(), 1);
    EXPECT_EQ(lin.getCachedHwState(), 1);
    EXPECT_EQ(link.takeReceived().size(), 1u);
    lin.setLastAnswer(std::vector<kestrix::CommandResultEntry>(1));
    EXPECT_EQ(lin.executeHwstate().getCode(), 1);
    EXPECT_TRUE(lin.getLastAnswer().empty());
    EXPECT_TRUE(link.takeReceived().empty());
    EXPECT_TRUE(logs.contains("debug_port77", "Used cached HwState: 1"));
    // A state other than 0 and 1 is not cached.
    lin.setCachedHwState(0xFFFFFFFFu);
    link.answerOnce("hwstate", 4);
    EXPECT_EQ(lin.executeHwstate().getCode(), 4);
    EXPECT_EQ(lin.getCachedHwState(), -1);
    EXPECT_EQ(link.can().executeHwstate().getCode(), -100002);
}

TEST(ChannelDeviceThreaded, LogWritesALevelFourLineWithTheChannelPrefix)
{
    DebugLogFolder logs;
    ChannelLink link(4, threeChannels(), logs.place());
    EXPECT_EQ(link.lin().executeLog("Hello Bus").getCode(), 0);
    EXPECT_EQ(link.own().executeLog("Hello Device").getCode(), 0);
    EXPECT_TRUE(link.takeReceived().empty());
    // Raw lines: "... ms <level letter> <text>"; level 4 is 'A'.
    std::ifstream in(logs.place().folder + "/debug_port77.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    auto lineOf = [&](const std::string& text) {
        for (const std::string& line : lines) {
            if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0)
                return line;
        }
        return std::string();
    };
    EXPECT_NE(lineOf("ms A chid=1 Hello Bus"), "");
    EXPECT_NE(lineOf("ms A Hello Device"), "");
}

TEST(ChannelDeviceThreaded, FlushDropsOnlyItsChannelsReportsAfterASuccessfulReset)
{
    ChannelLink link(4);
    kestrix::ReportQueueThread& queues = link.connection->getReportQueues();
    auto push = [&](uint16_t channel) {
        _KXC_SIGNAL signal{};
        signal.channel = channel;
        queues.pushReport(queues.makeReport(kestrix::ReportSignal, channel, signal));
    };
    auto queued = [&](uint32_t channel) {
        _KXC_SIGNAL out[4];
        return queues.takeSignalReports(out, 4, channel, -1);
    };
    push(kLinChannel);
    link.answerOnce("reset", -7);
    EXPECT_EQ(link.lin().flush().getCode(), -7);
    EXPECT_EQ(queued(kLinChannel), 1);
    push(kLinChannel);
    push(kCanChannel);
    EXPECT_EQ(link.lin().flush().getCode(), 0);
    EXPECT_EQ(queued(kLinChannel), 0);
    EXPECT_EQ(queued(kCanChannel), 1);
}

} // namespace
} // namespace kxtest
