// The engine against the simulated ECU behind the simulated device, over a
// pseudo-terminal, TCP and UDP on 127.0.0.1.

#include "DiagFixture.h"

#include "device/Connection.h"
#include "device/SimFixture.h"
#include "diag/ISO_TP_FirstFrameObject.h"
#include "simdevice/SimEcu.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace kestrix;
using kxtest::Bytes;
using kxtest::counting;

namespace {

constexpr uint16_t kLin = 1;
constexpr uint16_t kCan = 2;

struct EcuLinkThreaded : ::testing::TestWithParam<kxsim::LinkKind> {
    EcuLinkThreaded()
    {
        kxsim::DeviceConfig config;
        config.channels = {{0, 99, "DEVICE"}, {kLin, 0, "LIN1"}, {kCan, 1, "CAN1"}};
        link = std::make_unique<kxtest::LinkedDevice>(GetParam(), 4, config);
        link->connection->getTransactionQueue().setMessageBufferSize(5120);
        ecu = std::make_unique<kxsim::SimEcu>(*link->device, true);
        // Over UDP the device learns the library's address from its first datagram.
        link->connection->getChannelByNumber(kCan)->executeNop();
    }
    ~EcuLinkThreaded() override
    {
        ecu.reset();
        link.reset();
    }
    std::shared_ptr<ServiceISOTP> service(uint16_t channel)
    {
        auto protocol = std::dynamic_pointer_cast<Protocol_ISO_TP>(
            link->connection->getChannelByNumber(channel)->create_ISO_TP_Protocol("diag", {}));
        auto made = kxtest::makeService(protocol);
        if (channel == kCan)
            made->setTimeoutFrame(kxtest::DiagBench::kBusyFrameWaitMs);
        return made;
    }
    kxsim::IsoTpNodeConfig node(const ServiceISOTP& s, bool lin) const
    {
        kxsim::IsoTpNodeConfig c;
        c.receiveId = s.getRequestFrameID();
        c.sendId = s.getResponseFrameID();
        c.frameLength = s.getFrameLength();
        c.padding = s.getPaddingByte();
        c.lin = lin;
        return c;
    }
    std::vector<kxsim::InjectRecord> dataFrames() const
    {
        std::vector<kxsim::InjectRecord> frames;
        for (const auto& r : ecu->injected())
            if ((r.flags & 4) == 0 && !r.data.empty() && (r.data[0] >> 4) != 3)
                frames.push_back(r);
        return frames;
    }

    std::unique_ptr<kxtest::LinkedDevice> link;
    std::unique_ptr<kxsim::SimEcu> ecu;
};

TEST_P(EcuLinkThreaded, SingleFrameByteForByte)
{
    auto s = service(kCan);
    auto config = node(*s, false);
    config.answers[{0x22, 0xF1, 0x90}] = {{{0x62, 0xF1, 0x90, 0x41}}};
    ecu->setPeer(kCan, config);
    s->setServiceID(0x22);
    s->setRequestData({0x22, 0xF1, 0x90});
    ASSERT_EQ(s->executeService(), 0);
    EXPECT_EQ(s->getResponseData(), (Bytes{0x62, 0xF1, 0x90, 0x41}));
    const auto records = ecu->injected();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].chid, kCan);
    EXPECT_EQ(records[0].flags, 8u);
    EXPECT_EQ(records[0].frameId, 1u);
    EXPECT_EQ(records[0].count, 8);
    EXPECT_EQ(records[0].data, (Bytes{0x03, 0x22, 0xF1, 0x90, 0xCC, 0xCC, 0xCC, 0xCC}));
    EXPECT_EQ(records[0].separation, 20);
    EXPECT_EQ(records[0].second, 0);
    EXPECT_EQ(records[0].fill, 0xCC);
}

TEST_P(EcuLinkThreaded, LongRequestAndResponseOnCan)
{
    struct Case { uint32_t frameLength; std::size_t bytes; std::size_t frames; };
    for (const Case c : {Case{8, 4095, 1 + 585}, Case{64, 4095, 1 + 65}, Case{8, 5000, 1 + 714}}) {
        ecu->clearInjected();
        auto s = service(kCan);
        s->setFrameLength(c.frameLength);
        s->setRequestSlotTime(0);
        s->setResponseSlotTime(0);
        // Blocks of 16 keep a burst of datagrams within the socket's buffer.
        s->setResponseBlockSize(16);
        auto config = node(*s, false);
        config.flow = {{0, 16, 0}};
        const Bytes request = counting(c.bytes, 0x36);
        const Bytes response = counting(std::min<std::size_t>(c.bytes, 4095), 0x76);
        config.answers[request] = {{response}};
        ecu->setPeer(kCan, config);
        s->setServiceID(0x36);
        s->setRequestData(request);
        ASSERT_EQ(s->executeService(), 0) << c.bytes;
        EXPECT_EQ(s->getResponseData(), response);
        ecu->withPeer(kCan, [&](kxsim::SimIsoTpNode& peer) {
            ASSERT_EQ(peer.received().size(), 1u);
            EXPECT_EQ(peer.received()[0], request);
        });
        const auto frames = dataFrames();
        ASSERT_EQ(frames.size(), c.frames);
        if (c.bytes == 5000) {
            const Bytes start(frames[0].data.begin(), frames[0].data.begin() + 6);
            EXPECT_EQ(start, (Bytes{0x10, 0x00, 0x00, 0x00, 0x13, 0x88}));
        }
    }
}

TEST_P(EcuLinkThreaded, LinWithNadAndPolling)
{
    auto s = service(kLin);
    // The wait for each poll's read-back: far beyond the link's turn on a
    // busy machine.
    s->setTimeoutFrame(200);
    auto config = node(*s, true);
    config.nad = 0x7F;
    const Bytes response = counting(20, 0x62);
    config.answers[{0x22, 0xF1, 0x90}] = {{response}};
    ecu->setPeer(kLin, config);
    s->setServiceID(0x22);
    s->setRequestData({0x22, 0xF1, 0x90});
    ASSERT_EQ(s->executeService(), 0);
    EXPECT_EQ(s->getResponseData(), response);
    const auto records = ecu->injected();
    ASSERT_GE(records.size(), 4u);
    EXPECT_EQ(records[0].data, (Bytes{0x7F, 0x03, 0x22, 0xF1, 0x90, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(records[0].frameId, 0x3Cu);
    for (std::size_t i = 1; i < records.size(); ++i) {
        EXPECT_EQ(records[i].flags, 13u);
        EXPECT_EQ(records[i].frameId, 0x3Du);
        EXPECT_EQ(records[i].count, 8);
        EXPECT_TRUE(records[i].data.empty());
        EXPECT_EQ(records[i].fill, -1);
    }
}

TEST_P(EcuLinkThreaded, ResponsePendingAndWaitsFromAnotherThread)
{
    auto s = service(kCan);
    auto config = node(*s, false);
    // The answers come far apart from the engine's turn between two of them
    // (it listens again after each pending answer) and far within its
    // time-out, so that load on the machine moves neither.
    config.answers[{0x31, 0x01}] = {{{0x7F, 0x31, 0x78}}, {{0x7F, 0x31, 0x78}, 300}, {{0x71, 0x01}, 300}};
    ecu->setPeer(kCan, config);
    s->setTimeoutResponse(5000);
    s->setServiceID(0x31);
    s->setRequestData({0x31, 0x01});
    int started = -1;
    int completed = -1;
    std::thread waiter([&] {
        started = s->waitStart(int64_t{10000});
        completed = s->waitComplete(int64_t{20000});
    });
    int32_t result = -1;
    std::thread runner([&] { result = s->executeService(); });
    runner.join();
    waiter.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(started, 0);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(s->getResponseData(), (Bytes{0x71, 0x01}));
}

TEST_P(EcuLinkThreaded, LinSlaveOnlyByteForByte)
{
    for (bool readBack : {true, false}) {
        ecu->clearInjected();
        ecu->setDropReadBack(readBack ? kxsim::SimEcu::DropReadBack::None : kxsim::SimEcu::DropReadBack::All);
        auto s = service(kLin);
        ASSERT_TRUE(s->setLinSlaveOnly(true));
        s->setTimeoutResponse(0);
        s->setTimeoutFrame(20);
        s->setRequestData(counting(11, 0x2E));
        EXPECT_EQ(s->executeService(), readBack ? 0 : -100203);
        // The clearing inject that ends a failed transfer may still be on its way.
        const std::size_t expected = readBack ? 2u : 3u;
        auto records = ecu->injected();
        for (int wait = 0; wait < 200 && records.size() < expected; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            records = ecu->injected();
        }
        ASSERT_EQ(records.size(), expected);
        const Bytes first{0x7F, 0x10, 0x0B, 0x2E, 0x07, 0x0E, 0x15, 0x1C};
        const Bytes second{0x7F, 0x21, 0x23, 0x2A, 0x31, 0x38, 0x3F, 0x46};
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(records[i].flags, 0x9009u);
            EXPECT_EQ(records[i].frameId, 0x3Cu);
            EXPECT_EQ(records[i].count, 8);
            EXPECT_EQ(records[i].data, i == 0 ? first : second);
            EXPECT_EQ(records[i].separation, 0);
            EXPECT_EQ(records[i].fill, 0xFF);
        }
        if (!readBack) {
            EXPECT_EQ(records[2].flags, 0x9000u);
            EXPECT_EQ(records[2].frameId, 0xFFFFFFFFu);
            EXPECT_EQ(records[2].count, 0);
            EXPECT_TRUE(records[2].data.empty());
            EXPECT_EQ(records[2].fill, -1);
        }
    }
}

TEST_P(EcuLinkThreaded, NodeRoleAnswersTheEcuAsTester)
{
    auto s = service(kCan);
    auto config = node(*s, false);
    std::swap(config.receiveId, config.sendId);
    ecu->setPeer(kCan, config);
    s->setIsSimulatingRequest(false);
    s->setIsSimulatingResponse(true);
    s->setServiceID(0x22);
    s->setResponseSlotTime(0);
    const Bytes response = counting(40, 0x62);
    s->setResponseData(response);
    // The tester sends once the service listens for the request.
    std::thread tester([&] {
        kxtest::waitFor([&] { return (s->getState() & ServiceRequestInProgress) != 0; }, 10000);
        ecu->peerSends(kCan, {0x22, 0xF1, 0x90});
    });
    const int32_t result = s->executeService();
    tester.join();
    ASSERT_EQ(result, 0);
    EXPECT_EQ(s->getRequestData(), (Bytes{0x22, 0xF1, 0x90}));
    ecu->withPeer(kCan, [&](kxsim::SimIsoTpNode& peer) {
        ASSERT_EQ(peer.received().size(), 1u);
        EXPECT_EQ(peer.received()[0], response);
    });
}

TEST_P(EcuLinkThreaded, UnsolicitedFirstFrameReachesTheCallback)
{
    auto s = service(kCan);
    auto protocol = std::dynamic_pointer_cast<Protocol_ISO_TP>(s->getProtocol());
    std::mutex mutex;
    std::condition_variable signal;
    std::vector<Bytes> payloads;
    protocol->setFirstFrameCallback([&](std::shared_ptr<utils::PropertyManagerInterface> object) {
        int code = 0;
        const Bytes payload = dynamic_cast<ISO_TP_FirstFrameObject&>(*object).getFFPayLoadNoNAD(code);
        if (code != 0)
            return;
        std::lock_guard<std::mutex> guard(mutex);
        payloads.push_back(payload);
        signal.notify_all();
    });
    auto config = node(*s, false);
    ecu->setPeer(kCan, config);
    ecu->peerSends(kCan, counting(20, 0x10));
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(signal.wait_for(lock, std::chrono::seconds(2), [&] { return !payloads.empty(); }));
    EXPECT_EQ(payloads[0], (Bytes{0x10, 0x07, 0x0E, 0x15, 0x1C, 0x23}));
    lock.unlock();
    protocol->setFirstFrameCallback({});
}

INSTANTIATE_TEST_SUITE_P(Links, EcuLinkThreaded, kxtest::kAllLinks, kxtest::linkName);

} // namespace
