// The device link as a caller of the C API meets it. A device that is gone:
// over TCP and a pseudo-terminal the library notices the dead link at once
// and fails fast (one lost-connection report, -100022 without waiting for
// the time-out, the failure as the last error, waiting polls woken, a quick
// close). A command made while the keep-alive "nop" waits for its answer is
// answered at the link's speed, and the "nop" cadence goes on from it.

#include "api/ApiFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace kxtest {
namespace {

using Clock = std::chrono::steady_clock;
using kxsim::LinkKind;

int64_t msSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The library's own lost-connection reports (type -1, status 1) queued on
// the device's channel since the last call.
int takeLostReports(KXC_HANDLE channel0)
{
    int count = 0;
    _KXC_ERROR error{};
    while (KXC_getNextBusError(channel0, &error) == KXC_OK)
        count += error.type == -1 && error.status == 1;
    return count;
}

std::string lastErrorText()
{
    char text[512] = {};
    KXC_getLastError(nullptr, text, sizeof text);
    return text;
}

// A link and its transport's command time-out.
struct LinkCase {
    const char* label;
    LinkKind link;
    int64_t timeoutMs;  // the transport's command time-out
};

void PrintTo(const LinkCase& c, std::ostream* os)
{
    *os << c.label;
}

const auto kStreamLinks =
    ::testing::Values(LinkCase{"Tcp", LinkKind::Tcp, 2000}, LinkCase{"Pty", LinkKind::Pty, 500});
std::string caseName(const ::testing::TestParamInfo<LinkCase>& info)
{
    return info.param.label;
}

class DeadLinkThreaded : public ::testing::TestWithParam<LinkCase> {};

TEST_P(DeadLinkThreaded, AGoneDeviceFailsEveryCallAtOnce)
{
    const LinkCase& c = GetParam();
    auto device = std::make_unique<kxsim::SimDevice>(c.link, apiDeviceConfig());
    device->start();
    KXC_HANDLE connection = openThroughApi(c.link, *device);
    ASSERT_NE(connection, nullptr);
    KXC_HANDLE channel0 = KXC_getChannelHandle(connection, 0);
    KXC_HANDLE lin = KXC_getChannelHandle(connection, 1);
    ASSERT_EQ(KXC_sendCommand(lin, "status"), KXC_OK);

    // A command the device holds, and a poll that waits for frames, when
    // the device goes away.
    kxsim::Reply held;
    held.delayMs = 60000;
    device->setReply("status", held);
    device->clearReceived();
    auto pendingCommand = std::async(std::launch::async, [&] {
        const auto sent = Clock::now();
        const int result = KXC_sendCommand(lin, "status");
        return std::make_pair(result, msSince(sent));
    });
    auto waitingPoll = std::async(std::launch::async, [&] {
        _KXC_FRAME frame{};
        return KXC_getNextFrameTimeout(lin, &frame, 20000);
    });
    ASSERT_TRUE(device->waitForReceived(1, 5000));
    device.reset();
    const auto gone = Clock::now();

    // Sent a moment before the device went: a time-out would need all of it.
    const auto [pendingResult, pendingMs] = pendingCommand.get();
    EXPECT_EQ(pendingResult, KXC_ERR_TIMEOUT);
    EXPECT_LT(pendingMs, c.timeoutMs) << "the pending command waited for its time-out";
    EXPECT_EQ(waitingPoll.get(), KXC_ERR_NOT_AVAILABLE);
    EXPECT_LT(msSince(gone), 10000) << "the waiting poll was not woken";

    // One report, as after a time-out.
    int reports = 0;
    EXPECT_TRUE(waitFor([&] { return (reports += takeLostReports(channel0)) > 0; }, 5000));

    // Every later call fails without waiting, with the link's failure as the
    // last error; nothing raises a second report.
    for (const auto& [channel, command] : {std::pair{lin, "status"}, std::pair{channel0, "version"}}) {
        const auto sent = Clock::now();
        EXPECT_EQ(KXC_sendCommand(channel, command), KXC_ERR_TIMEOUT) << command;
        EXPECT_LT(msSince(sent), c.timeoutMs) << command;
        const std::string text = lastErrorText();
        EXPECT_TRUE(text.rfind("could not read from device ", 0) == 0 ||
                    text.rfind("could not write to device ", 0) == 0)
            << text;
    }
    const auto loading = Clock::now();
    EXPECT_NE(KXC_loadLDF(connection, KX_SOURCE_DIR "/tools/kx_demo.ldf", 1), KXC_OK);
    EXPECT_LT(msSince(loading), c.timeoutMs);
    const auto polled = Clock::now();
    _KXC_FRAME frame{};
    EXPECT_EQ(KXC_getNextFrameTimeout(lin, &frame, 5000), KXC_ERR_NOT_AVAILABLE);
    EXPECT_LT(msSince(polled), 1000);
    reports += takeLostReports(channel0);
    EXPECT_EQ(reports, 1);

    const auto closing = Clock::now();
    EXPECT_EQ(KXC_close(connection), KXC_OK);
    EXPECT_LT(msSince(closing), c.timeoutMs);
    kestrix::setSerialPortPathResolver({});
}

INSTANTIATE_TEST_SUITE_P(Links, DeadLinkThreaded, kStreamLinks, caseName);

bool nopAfter(const kxsim::SimDevice& device, Clock::time_point after, Clock::time_point* arrival = nullptr)
{
    for (const kxsim::ReceivedCommand& c : device.received()) {
        if (c.name == "nop" && c.arrival > after) {
            if (arrival)
                *arrival = c.arrival;
            return true;
        }
    }
    return false;
}

class KeepAliveOverlapThreaded : public ::testing::TestWithParam<LinkCase> {};

TEST_P(KeepAliveOverlapThreaded, ACommandDoesNotWaitForAnOutstandingNop)
{
    const LinkCase& c = GetParam();
    ApiDevice api(c.link);
    ASSERT_NE(api.connection, nullptr);
    // The device takes three quarters of the time-out to answer each "nop".
    kxsim::Reply slowNop;
    slowNop.delayMs = static_cast<int>(c.timeoutMs * 3 / 4);
    api.device->setReply("nop", slowNop);
    const auto opened = Clock::now();
    ASSERT_TRUE(waitFor([&] { return nopAfter(*api.device, opened); }, 5000));

    const auto sent = Clock::now();
    EXPECT_EQ(KXC_sendCommand(api.lin, "status"), KXC_OK);
    // Behind the "nop" it would wait about as long as that answer takes.
    EXPECT_LT(msSince(sent), c.timeoutMs / 2);
    const auto answered = Clock::now();

    // The "nop" was answered in time: no lost connection, and the next one
    // comes about a second after the command.
    Clock::time_point next;
    ASSERT_TRUE(waitFor([&] { return nopAfter(*api.device, answered, &next); }, 5000));
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(next - sent).count(), 950);
    _KXC_ERROR error{};
    EXPECT_EQ(KXC_getNextBusError(api.channel0, &error), KXC_ERR_NOT_AVAILABLE)
        << "error type " << error.type << " status " << error.status;
}

INSTANTIATE_TEST_SUITE_P(Links, KeepAliveOverlapThreaded, kStreamLinks, caseName);

} // namespace
} // namespace kxtest
