// Bursts of datagrams that arrive while the receiver is held up: every
// datagram is either received whole or reported lost (error type -1,
// status 3), never cut into an unparsable message.

#include "SimFixture.h"
#include "channel/ChannelFixture.h"
#include "device/NetDeviceConnection.h"
#include "simdevice/SimReports.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>

namespace kxtest {
namespace {

using kxsim::LinkKind;

// A UDP connection whose receiver can be held up inside the handling of an
// "erep" report, counting the frames called back and the library error
// reports delivered. Frames go to callbacks: polling queues that nobody
// takes would report their own losses.
struct HeldLink {
    std::atomic<uint64_t> frames{0};
    std::mutex mutex;
    std::condition_variable released;
    bool holding = false;
    bool held = false;
    std::map<int, uint64_t> statuses;  // of the library's error reports
    SlotFunction onFrame = [this](const void*) { frames.fetch_add(1); };
    // Last, so that its threads end before what they use.
    LinkedDevice link{LinkKind::Udp, 4};

    HeldLink()
    {
        kestrix::Connection& connection = *link.connection;
        // No "nop" whose answer the full socket could drop among the frames.
        connection.getKeepAlive().stop();
        connection.getKeepAlive().join();
        connection.getChannelByNumber(1)->setDefaultModes(1, 1);
        connection.getChannelByNumber(1)->getCallbackSlot(kestrix::ReportFrame).set(callbackOf(&onFrame));
        connection.getChannelByNumber(1)->getCallbackSlot(kestrix::ReportJumboFrame).set(callbackOf(&onFrame));
        connection.getChannelByNumber(0)->subscribers<kestrix::ReportError>().add(
            1, [this](const _KXC_ERROR* error, int32_t) {
                std::lock_guard<std::mutex> guard(mutex);
                if (error->type == -1)
                    ++statuses[error->status];
            });
        connection.getReceiver().addErrorCallback("hold", [this](const _KXC_ERROR&) {
            std::unique_lock<std::mutex> lock(mutex);
            held = true;
            released.notify_all();
            released.wait(lock, [this] { return !holding; });
            held = false;
        });
    }

    // Returns once the receiver waits inside the report's handling.
    void hold()
    {
        // The device learns where its peer is from a command.
        ASSERT_EQ(link.handler().version(1)->getResultCode(), 0);
        {
            std::lock_guard<std::mutex> guard(mutex);
            holding = true;
        }
        ASSERT_TRUE(link.device->send(kxsim::reports::erep(0, 0, 1, 1)));
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(released.wait_for(lock, std::chrono::seconds(10), [this] { return held; }));
    }

    void release()
    {
        std::lock_guard<std::mutex> guard(mutex);
        holding = false;
        released.notify_all();
    }

    uint64_t status(int s)
    {
        std::lock_guard<std::mutex> guard(mutex);
        return statuses[s];
    }

    int grantedBuffer()
    {
        return static_cast<kestrix::NetDeviceConnection*>(link.connection->getTransport())->getReceiveBufferSize();
    }

    // Sends count frame reports of 28 and 41 bytes by turns; answers the
    // bytes sent.
    uint64_t burst(uint64_t count)
    {
        uint64_t bytes = 0;
        for (uint64_t i = 0; i < count; ++i) {
            const kxsim::reports::Bytes frame = i % 2 == 0 ? shortFrame(i) : longFrame(i);
            bytes += frame.size();
            EXPECT_TRUE(link.device->send(frame));
        }
        return bytes;
    }

    // A "frep" with an identifier and two data bytes.
    static kxsim::reports::Bytes shortFrame(uint64_t i)
    {
        return kxsim::reports::frep(1, 0, 4, {0x21, static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)});
    }
    // An "x" with 17 data bytes.
    static kxsim::reports::Bytes longFrame(uint64_t i)
    {
        kxsim::reports::Bytes data(17, 0x55);
        data[0] = static_cast<uint8_t>(i);
        return kxsim::reports::x(
            1, kxsim::reports::xBlock(1, 0, kxsim::reports::linIdField(0, 0, 0x21), 0, data));
    }
};

TEST(DatagramBurstThreaded, ABurstWhileTheReceiverIsHeldUpArrivesWhole)
{
    HeldLink held;
    ASSERT_EQ(HeldLink::shortFrame(0).size(), 28u);
    ASSERT_EQ(HeldLink::longFrame(0).size(), 41u);
    // Three receive buffers' worth.
    constexpr uint64_t kDatagrams = 3 * kestrix::ReceiveBuffer::kSize / 34 + 1;
    // Each datagram takes some hundreds of bytes of the socket's buffer.
    if (held.grantedBuffer() < static_cast<int>(kDatagrams * 2048))
        GTEST_SKIP() << "the system grants " << held.grantedBuffer() << " bytes of receive buffer only";
    held.hold();
    const uint64_t bytes = held.burst(kDatagrams);
    EXPECT_GE(bytes, 3 * kestrix::ReceiveBuffer::kSize);
    held.release();
    EXPECT_TRUE(waitFor([&] { return held.frames.load() >= kDatagrams; }, 10000));
    EXPECT_EQ(held.frames.load(), kDatagrams);
    EXPECT_EQ(held.status(2), 0u);
    EXPECT_EQ(held.status(3), 0u);
}

TEST(DatagramBurstThreaded, DatagramsTheSystemDropsAreEachReportedLost)
{
    HeldLink held;
    // More datagrams than the socket's buffer can hold.
    const auto count = static_cast<uint64_t>(held.grantedBuffer() / 256 + 1000);
    held.hold();
    held.burst(count);
    held.release();
    EXPECT_TRUE(waitFor([&] { return held.frames.load() + held.status(3) >= count; }, 20000));
    EXPECT_GT(held.status(3), 0u);
    EXPECT_EQ(held.frames.load() + held.status(3), count) << held.frames.load() << " frames, " << held.status(3) << " lost";
    EXPECT_EQ(held.status(2), 0u);
}

} // namespace
} // namespace kxtest
