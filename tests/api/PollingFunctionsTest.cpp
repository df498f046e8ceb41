// Taking frames, jumbo frames, signals, errors and DTL messages from the
// polling queues through the C API.

#include "api/ApiFixture.h"
#include "channel/Channel.h"
#include "device/Connection.h"

#include <gtest/gtest.h>

using namespace kxtest;

namespace {

// Channel 2 is a second LIN channel here, so that both take "frep" frames.
struct PollingDevice : ApiDevice {
    PollingDevice()
        : ApiDevice(kxsim::LinkKind::Udp, [](kxsim::DeviceConfig& c) { c.channels[2] = {2, 0, "LIN2"}; })
    {
        KXC_sendCommand(lin, "disframe 0xff 1");
        KXC_sendCommand(can, "disframe 0xff 1");
    }

    int queued(kestrix::ReportType kind) { return static_cast<int>(object().getReportQueues().queuedCount(kind)); }
    bool waitQueued(kestrix::ReportType kind, int count)
    {
        return waitFor([&] { return queued(kind) >= count; }, 2000);
    }
    void pushSignal(uint32_t channel, uint32_t index)
    {
        _KXC_SIGNAL signal{};
        signal.index = index;
        signal.channel = static_cast<uint16_t>(channel);
        auto& queues = object().getReportQueues();
        queues.pushReport(queues.makeReport(kestrix::ReportSignal, channel, signal));
    }
};

using Clock = std::chrono::steady_clock;

} // namespace

TEST(PollingThreaded, TimeoutWaitsForItsOwnChannel)
{
    PollingDevice api;
    // Channel B's frame is queued: channel A still waits its whole time-out.
    api.sendFrame(0x10, {1}, 1, 2);
    ASSERT_TRUE(api.waitQueued(kestrix::ReportFrame, 1));
    _KXC_FRAME frame{};
    auto start = Clock::now();
    EXPECT_EQ(KXC_getNextFrameTimeout(api.lin, &frame, 150), KXC_ERR_NOT_AVAILABLE);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(140));

    // A frame of A that arrives during the wait ends it early.
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        api.sendFrame(0x21, {2, 3}, 2, 1);
    });
    start = Clock::now();
    EXPECT_EQ(KXC_getNextFrameTimeout(api.lin, &frame, 3000), 0);
    later.join();
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2000));
    EXPECT_EQ(frame.frameId, 0x21u);
    EXPECT_EQ(frame.channel, 1u);
    // B's frame stayed queued for B.
    EXPECT_EQ(KXC_getNextFrame(api.can, &frame), 0);
    EXPECT_EQ(frame.channel, 2u);
}

TEST(PollingFunctions, ArraysTakeWhatIsQueuedWithoutWaiting)
{
    PollingDevice api;
    for (uint8_t i = 0; i < 3; ++i)
        api.sendFrame(0x10 + i, {i});
    ASSERT_TRUE(api.waitQueued(kestrix::ReportFrame, 3));
    _KXC_FRAME frames[8];
    int size = 8;
    const auto start = Clock::now();
    ASSERT_EQ(KXC_getNextFramesTimeout(api.lin, frames, 2000, &size), 0);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));
    ASSERT_EQ(size, 3);
    EXPECT_EQ(frames[0].frameId, 0x10u);
    EXPECT_EQ(frames[2].frameId, 0x12u);
    // The jumbo copies are still there, oldest first.
    _KXC_JUMBO_FRAME jumbo{};
    ASSERT_EQ(KXC_getNextJumboFrame(api.lin, &jumbo), 0);
    EXPECT_EQ(jumbo.frameId, 0x10u);
    EXPECT_EQ(jumbo.length, 1u);
    _KXC_JUMBO_FRAME jumbos[4];
    size = 4;
    ASSERT_EQ(KXC_getNextJumboFrames(api.lin, jumbos, &size), 0);
    EXPECT_EQ(size, 2);

    // Empty: no wait with a time-out of 0 or less; *size becomes 0.
    for (int timeout : {0, -5}) {
        const auto begin = Clock::now();
        size = 8;
        EXPECT_EQ(KXC_getNextFramesTimeout(api.lin, frames, timeout, &size), KXC_ERR_NOT_AVAILABLE);
        EXPECT_EQ(size, 0);
        EXPECT_LT(Clock::now() - begin, std::chrono::milliseconds(100));
    }
    // A size of 0 is refused and left as it is.
    size = 0;
    EXPECT_EQ(KXC_getNextFrames(api.lin, frames, &size), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(lastError(), "size should be a positive value");
    EXPECT_EQ(KXC_getNextFramesTimeout(api.lin, frames, 10, &size), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(lastError(), "*size should be a positive value");
    EXPECT_EQ(size, 0);
    // An invalid handle goes before a null record.
    EXPECT_EQ(KXC_getNextFrame(nullptr, nullptr), KXC_ERR_INVALID_HANDLE);
}

TEST(PollingFunctions, RegisteredCallbackKeepsTheQueueUntouched)
{
    PollingDevice api;
    api.sendFrame(0x30, {9});
    ASSERT_TRUE(api.waitQueued(kestrix::ReportFrame, 1));
    ASSERT_EQ(KXC_registerFrameCallback(api.lin, [](KXC_HANDLE, _KXC_FRAME) {}), 0);
    _KXC_FRAME frame{};
    int size = 4;
    EXPECT_EQ(KXC_getNextFrame(api.lin, &frame), KXC_ERR_NOT_AVAILABLE);
    EXPECT_EQ(KXC_getNextFrames(api.lin, &frame, &size), KXC_ERR_NOT_AVAILABLE);
    EXPECT_EQ(size, 4);
    // The jumbo functions look at the jumbo slot only.
    _KXC_JUMBO_FRAME jumbo{};
    EXPECT_EQ(KXC_getNextJumboFrame(api.lin, &jumbo), 0);
    ASSERT_EQ(KXC_registerFrameCallback(api.lin, nullptr), 0);
    ASSERT_EQ(KXC_getNextFrame(api.lin, &frame), 0);
    EXPECT_EQ(frame.frameId, 0x30u);
}

TEST(PollingFunctions, SignalsByNumberAndOtherKinds)
{
    PollingDevice api;
    api.pushSignal(1, 4);
    api.pushSignal(1, 7);
    api.pushSignal(1, 4);
    _KXC_SIGNAL signals[4];
    EXPECT_EQ(KXC_getNextSignalsForNumber(api.lin, signals, 4, 4), 2);
    EXPECT_EQ(KXC_getNextSignalsForNumber(api.lin, signals, 4, 4), KXC_ERR_NOT_AVAILABLE);
    api.pushSignal(1, 9);
    EXPECT_EQ(KXC_getNextSignalsForNumber(api.lin, signals, 4, -1), 2);
    EXPECT_EQ(signals[0].index, 7u);
    EXPECT_EQ(signals[1].index, 9u);
    EXPECT_EQ(KXC_getNextSignalsForNumber(api.lin, signals, 0, -1), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(lastError(), "size should be a positive value");
    api.pushSignal(1, 1);
    int size = 4;
    ASSERT_EQ(KXC_getNextSignals(api.lin, signals, &size), 0);
    EXPECT_EQ(size, 1);
    EXPECT_EQ(KXC_getNextSignal(api.lin, signals), KXC_ERR_NOT_AVAILABLE);

    api.device->send(kxsim::reports::erep(1, 5, 3, 4));
    ASSERT_TRUE(api.waitQueued(kestrix::ReportError, 1));
    _KXC_ERROR error{};
    ASSERT_EQ(KXC_getNextBusError(api.lin, &error), 0);
    EXPECT_EQ(error.type, 3);
    EXPECT_EQ(error.status, 4);
    _KXC_DTL dtl{};
    EXPECT_EQ(KXC_getNextDTLRequest(api.lin, &dtl), KXC_ERR_NOT_AVAILABLE);
    EXPECT_EQ(KXC_getNextDTLResponse(api.lin, nullptr), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(lastError(), "frame should not be null");
}

TEST(PollingFunctions, FlushDropsOnlyItsChannelAndOnlyAfterAReset)
{
    PollingDevice api;
    api.sendFrame(0x10, {1}, 1, 1);
    api.sendFrame(0x11, {1}, 1, 2);
    ASSERT_TRUE(api.waitQueued(kestrix::ReportFrame, 2));
    kxsim::Reply refused;
    refused.code = 7;
    api.device->setReplyOnce("reset", refused);
    EXPECT_EQ(KXC_flush(api.lin), 7);
    EXPECT_EQ(api.queued(kestrix::ReportFrame), 2);
    EXPECT_EQ(KXC_flush(api.lin), 0);
    _KXC_FRAME frame{};
    EXPECT_EQ(KXC_getNextFrame(api.lin, &frame), KXC_ERR_NOT_AVAILABLE);
    EXPECT_EQ(KXC_getNextFrame(api.can, &frame), 0);
}
