// Actions and callbacks of diagnostic objects across threads, on the
// in-process bus of a stand-alone channel.

#include "DiagApiFixture.h"

#include "support/IsoTpTestBus.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace kestrix;
using namespace kxtest;

namespace {

using Clock = std::chrono::steady_clock;

struct DiagServiceThreaded : ::testing::Test {
    StandAloneProtocol can{ChannelCAN};
    std::shared_ptr<IsoTpTestBus> bus = std::make_shared<IsoTpTestBus>(objectOf<ProtocolBase>(can.protocol));
    KXC_HANDLE service = nullptr;

    // A service whose request 22 F1 90 the peer answers after delayMs.
    void SetUp() override
    {
        kxsim::IsoTpNodeConfig config;
        config.answers[{0x22, 0xF1, 0x90}] = {{{0x62, 0xF1, 0x90, 0x41}, 300}};
        bus->setPeer(std::make_shared<kxsim::SimIsoTpNode>(config));
        service = can.create("new_readdatabyidentifier=r");
        ASSERT_NE(service, nullptr);
        objectOf<ServiceISOTP>(service)->setLink(bus);
        ASSERT_EQ(setBytes(service, "req_data", {0x22, 0xF1, 0x90}), KXC_OK);
    }
    void TearDown() override { objectOf<ServiceISOTP>(service)->setLink(nullptr); }
};

struct Report {
    std::mutex mutex;
    std::condition_variable signal;
    bool done = false;
    int code = 1;
    Clock::time_point at;

    bool waitDone(int ms)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return signal.wait_for(lock, std::chrono::milliseconds(ms), [&] { return done; });
    }
};

void onReport(int code, KXC_HANDLE, void* user)
{
    auto& report = *static_cast<Report*>(user);
    std::lock_guard<std::mutex> guard(report.mutex);
    report.code = code;
    report.at = Clock::now();
    report.done = true;
    report.signal.notify_all();
}

TEST_F(DiagServiceThreaded, StateReadsAtOnceWhileExecuteRuns)
{
    Report report;
    ASSERT_EQ(KXC_execute_async(service, "execute", &onReport, &report), KXC_OK);
    ASSERT_EQ(KXC_execute(service, "wait_start timeout=2000"), KXC_OK);
    const auto before = Clock::now();
    const auto state = getU(service, "state");
    const auto took = Clock::now() - before;
    EXPECT_EQ(state.code, KXC_OK);
    EXPECT_NE(state.value & 1, 0u);
    EXPECT_LT(took, std::chrono::milliseconds(150));
    // A setter that takes the service lock waits for the transfer's end.
    EXPECT_EQ(KXC_setUnsignedNumber(service, "padding", 0x11), KXC_OK);
    EXPECT_EQ(getU(service, "state").value & 1, 0u);
    ASSERT_EQ(KXC_execute(service, "wait_complete timeout=3000"), KXC_OK);
    ASSERT_TRUE(report.waitDone(3000));
    EXPECT_EQ(report.code, 0);
    EXPECT_EQ(getBytes(service, "rsp_data").value, (Bytes{0x62, 0xF1, 0x90, 0x41}));
    EXPECT_EQ(getU(service, "state").value, 8u);
}

TEST_F(DiagServiceThreaded, AHugeTimeoutWaitsForTheStart)
{
    Report waited;
    const auto start = Clock::now();
    ASSERT_EQ(KXC_execute_async(service, "wait_start timeout=99999999999999999", &onReport, &waited), KXC_OK);
    EXPECT_FALSE(waited.waitDone(200));
    ASSERT_EQ(KXC_execute(service, "execute"), KXC_OK);
    ASSERT_TRUE(waited.waitDone(3000));
    EXPECT_EQ(waited.code, KXC_OK);
    EXPECT_GE(waited.at - start, std::chrono::milliseconds(200));

    // A wait that times out while nothing runs.
    EXPECT_EQ(KXC_execute(service, "wait_start timeout=50"), KXC_ERR_TIMEOUT);
    Report completed;
    ASSERT_EQ(KXC_execute_async(service, "execute", nullptr, nullptr), KXC_OK);
    ASSERT_EQ(KXC_execute(service, "wait_start timeout=2000"), KXC_OK);
    EXPECT_EQ(KXC_execute(service, "wait_complete timeout=20"), KXC_ERR_TIMEOUT);
    EXPECT_EQ(KXC_execute(service, "wait_complete timeout=3000"), KXC_OK);
}

std::atomic<int> firstFrameCalls{0};

void slowFirstFrame(KXC_HANDLE, void*)
{
    ++firstFrameCalls;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

TEST_F(DiagServiceThreaded, AClearedFirstFrameCallbackIsNeverCalledAgain)
{
    firstFrameCalls = 0;
    ASSERT_EQ(KXC_setCallback(can.protocol, "ff_callback", &slowFirstFrame, nullptr), KXC_OK);
    for (int i = 0; i < 50; ++i)
        bus->send(0x7E8, {0x03, 0x22, 0xF1, 0x90}, i);
    while (firstFrameCalls.load() < 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(KXC_setCallback(can.protocol, "ff_callback", nullptr, nullptr), KXC_OK);
    const int seen = firstFrameCalls.load();
    bus->drain();
    EXPECT_EQ(firstFrameCalls.load(), seen);
    EXPECT_LT(seen, 50);
}

} // namespace
