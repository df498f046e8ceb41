// The keep-alive thread against the simulated device: the "nop" cadence,
// command time-outs with both switches, event 7 lengthening the command in
// progress, and no "nop" during a download.

#include "DebugLogFolder.h"
#include "SimFixture.h"
#include "WireBytes.h"
#include "core/ErrorCodes.h"
#include "root/NullHandleClass.h"
#include "simdevice/SimReports.h"

#include <gtest/gtest.h>

#include <thread>

namespace kxtest {
namespace {

using kestrix::Connection;
using kxsim::LinkKind;
using kxsim::Reply;
using Clock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

// Log name expected for the pseudo-terminal link; the TCP case below builds its name from the
// address and port instead.
constexpr const char* kLog = "debug_port77";

// Serial number and heap are the same for each identity, so only hardware type, firmware version
// and name can make the library behave differently.
kxsim::DeviceConfig identity(uint16_t hardwareType, uint16_t firmwareVersion, const char* name)
{
    kxsim::DeviceConfig config;
    config.hardwareType = hardwareType;
    config.firmwareVersion = firmwareVersion;
    config.serialNumber = 1;
    config.heap = 1;
    config.name = name;
    return config;
}

// The two identities lead to different keep-alive messages: a bare "nop" for this one, a "nop"
// carrying the 16-bit value 4 for the next.
kxsim::DeviceConfig version0() { return identity(0x100, 0, "Kestrix"); }
kxsim::DeviceConfig version4() { return identity(0x500, 500, "Kestrix-DX-II"); }

// Filters the device's own record of arrivals, keeping its order. The comparison is strict and
// uses the same steady clock as the tests, so a time taken just before an action separates old
// "nop"s from those that follow it.
std::vector<kxsim::ReceivedCommand> nopsAfter(const kxsim::SimDevice& device, Clock::time_point after)
{
    std::vector<kxsim::ReceivedCommand> out;
    for (const kxsim::ReceivedCommand& c : device.received()) {
        if (c.name == "nop" && c.arrival > after)
            out.push_back(c);
    }
    return out;
}

// The cast drops fractions of a millisecond (994.9 becomes 994), one reason why the lower limits
// in the tests sit a little under the nominal times.
int64_t msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration_cast<Ms>(b - a).count();
}

TEST(KeepAliveThreaded, IdleNopsComeAboutASecondApartWithTheProtocolVersion)
{
    // Taken before either device is opened, so that the start-up "nop" is counted too and is
    // reliably the first element of each list.
    const auto begin = Clock::now();
    OpenedDevice v0(LinkKind::Pty, version0());
    ASSERT_TRUE(v0.connection);
    OpenedDevice v4(LinkKind::Tcp, version4());
    ASSERT_TRUE(v4.connection);
    for (OpenedDevice* open : {&v0, &v4}) {
        ASSERT_TRUE(waitFor([&] { return nopsAfter(*open->device, begin).size() >= 4; }, 6000));
        const auto nops = nopsAfter(*open->device, begin);
        // The first "nop" is the start-up's own; the others are idle ones.
        const Bytes expected = open == &v0 ? msg("nop") : msg("nop", {i16(4)});
        // Starting at 2 leaves out the gap between the start-up "nop" and the first idle one. With
        // the four messages waited for, two gaps are checked: from 1 to 2 and from 2 to 3.
        for (std::size_t i = 2; i < nops.size(); ++i) {
            EXPECT_EQ(hex(nops[i].bytes), hex(expected));
            // Arrival stamps carry the delivery jitter of both messages, so the
            // idle second can look a few milliseconds short from the device side.
            const int64_t gap = msBetween(nops[i - 1].arrival, nops[i].arrival);
            EXPECT_GE(gap, 950);
            EXPECT_LE(gap, 1400);
        }
    }
}

TEST(KeepAliveThreaded, AnAnsweredCommandRestartsTheIdleTime)
{
    OpenedDevice open(LinkKind::Pty, version4());
    ASSERT_TRUE(open.connection);
    // Puts the command well inside an idle second. Were the idle time not restarted, the next
    // "nop" would come some 700 ms after the command and miss the lower limit of 995 ms.
    std::this_thread::sleep_for(Ms(300));
    const auto sent = Clock::now();
    EXPECT_EQ(open.connection->getProtocolHandler().status(1)->getResultCode(), 0);
    // Read straight after the answer: by the time the caller has its result, the keep-alive thread
    // must already be back in its idle state.
    EXPECT_EQ(open.connection->getKeepAlive().getState(), kestrix::KeepAliveThread::WaitingForNextCommand);
    ASSERT_TRUE(waitFor([&] { return !nopsAfter(*open.device, sent).empty(); }, 2000));
    const int64_t gap = msBetween(sent, nopsAfter(*open.device, sent).front().arrival);
    EXPECT_GE(gap, 995);
    EXPECT_LE(gap, 1400);
}

// One combination of the process-wide switch (root) and the connection's own; a report is expected
// only when both are true.
struct SwitchCase {
    const char* label;
    bool root;
    bool connection;
};

void PrintTo(const SwitchCase& c, std::ostream* os)
{
    *os << c.label;
}

class KeepAliveSwitchThreaded : public ::testing::TestWithParam<SwitchCase> {
protected:
    // The root switch lives in a singleton that outlasts the test. Without this the case that
    // turns it off would change the time-out handling of every test run after it.
    void TearDown() override { kestrix::NullHandleClass::getInstance()->setTimeoutHandlingEnabled(true); }
};

TEST_P(KeepAliveSwitchThreaded, ACommandTimeOutReportsOnlyWithBothSwitchesOn)
{
    const SwitchCase& c = GetParam();
    DebugLogFolder logs;
    OpenedDevice open(LinkKind::Pty, version4(), logs.place());
    ASSERT_TRUE(open.connection);
    // Both switches are set after the connection is open and before the command that stays
    // unanswered, so they are in force when its time-out expires.
    kestrix::NullHandleClass::getInstance()->setTimeoutHandlingEnabled(c.root);
    open.connection->setTimeoutHandlingEnabled(c.connection);
    Reply none;
    none.mode = Reply::NoAnswer;
    open.device->setReply("status", none);

    const auto sent = Clock::now();
    // The caller gets its time-out in all three cases; the switches decide only what happens to
    // the connection afterwards.
    EXPECT_EQ(open.connection->getProtocolHandler().status(1)->getResultCode(), kestrix::KX_ERR_TIMEOUT);
    EXPECT_GE(msBetween(sent, Clock::now()), 490);
    // Longer than the idle second, so a keep-alive thread that is still running has time to send a
    // "nop". Without the wait, the check that none came would prove nothing.
    std::this_thread::sleep_for(Ms(1700));
    const bool reported = c.root && c.connection;
    if (reported) {
        // The comparison is with the whole list: a second lost-connection report would fail here
        // as well as a missing one.
        EXPECT_EQ(errorReports(*open.connection), (std::vector<std::pair<int, int>>{{-1, 1}}));
        EXPECT_TRUE(nopsAfter(*open.device, sent).empty());
        EXPECT_FALSE(open.connection->getKeepAlive().isRunning());
        EXPECT_TRUE(logs.contains(kLog, "Timeout error: "));
    } else {
        EXPECT_TRUE(errorReports(*open.connection).empty());
        EXPECT_FALSE(nopsAfter(*open.device, sent).empty());
        EXPECT_TRUE(logs.contains(kLog, "Connection timeout cancelled due to setting"));
        EXPECT_FALSE(logs.contains(kLog, "Timeout error: "));
    }
}

INSTANTIATE_TEST_SUITE_P(Switches, KeepAliveSwitchThreaded,
                         ::testing::Values(SwitchCase{"BothOn", true, true}, SwitchCase{"RootOff", false, true},
                                           SwitchCase{"ConnectionOff", true, false}),
                         [](const auto& info) { return std::string(info.param.label); });

// The hold must be longer than the link's normal time-out and shorter than the lengthened one.
// Pty: 500 ms + 1500 ms = 2000 ms, held for 1200. Tcp: 2000 ms + 1500 ms = 3500 ms, held for 2500.
struct HoldCase {
    const char* label;
    LinkKind link;
    int holdMs;
    int64_t totalMs;
};

void PrintTo(const HoldCase& c, std::ostream* os)
{
    *os << c.label;
}

class KeepAliveEventThreaded : public ::testing::TestWithParam<HoldCase> {};

TEST_P(KeepAliveEventThreaded, Event7LengthensTheCommandInProgress)
{
    const HoldCase& c = GetParam();
    DebugLogFolder logs;
    OpenedDevice open(c.link, version4(), logs.place());
    ASSERT_TRUE(open.connection);
    Reply held;
    held.delayMs = c.holdMs;
    open.device->setReply("status", held);
    // Drops the start-up traffic, so that the wait for one received command below is ended by
    // "status" and not by an earlier message.
    open.device->clearReceived();
    // The event has to come from a second thread because the test thread is blocked in the
    // command. It leaves 100 ms after the command arrived, well before even the shorter time-out
    // of 500 ms.
    std::thread device([&] {
        if (open.device->waitForReceived(1, 2000)) {
            std::this_thread::sleep_for(Ms(100));
            open.device->send(kxsim::reports::evrep(-1, 0, 7, 1500));
        }
    });
    const auto sent = Clock::now();
    EXPECT_EQ(open.connection->getProtocolHandler().status(1)->getResultCode(), 0);
    const auto answered = Clock::now();
    device.join();
    // Shows that the result came from the held answer: without the event the call would have ended
    // at the normal time-out, with an error.
    EXPECT_GE(msBetween(sent, answered), c.holdMs - 10);
    EXPECT_TRUE(errorReports(*open.connection).empty());
    // The keep-alive cycle goes on after the answer.
    EXPECT_TRUE(waitFor([&] { return !nopsAfter(*open.device, answered).empty(); }, 2500));
    const std::string line = "Command (\"status\") timeout increased by +1500ms to a total timeout of " +
                             std::to_string(c.totalMs) + "ms";
    const std::string logName =
        c.link == LinkKind::Pty ? std::string(kLog) : "127.0.0.1_" + std::to_string(open.device->port());
    EXPECT_TRUE(logs.contains(logName, line)) << line;
}

INSTANTIATE_TEST_SUITE_P(Links, KeepAliveEventThreaded,
                         ::testing::Values(HoldCase{"Pty", LinkKind::Pty, 1200, 2000},
                                           HoldCase{"Tcp", LinkKind::Tcp, 2500, 3500}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(KeepAliveThreaded, NoNopDuringADownload)
{
    OpenedDevice open(LinkKind::Pty, version4());
    ASSERT_TRUE(open.connection);
    // Only the state is changed; no download runs. The 1500 ms that follow would hold at least one
    // idle "nop" if the state did not suppress it.
    open.connection->setState(kestrix::ConnectionState::SdfDownloading);
    const auto from = Clock::now();
    std::this_thread::sleep_for(Ms(1500));
    EXPECT_TRUE(nopsAfter(*open.device, from).empty());
    open.connection->setState(kestrix::ConnectionState::Established);
    EXPECT_TRUE(waitFor([&] { return !nopsAfter(*open.device, from).empty(); }, 1500));
}

} // namespace
} // namespace kxtest
