#include "DiagFixture.h"
#include "core/ErrorStream.h"
#include "core/MessageHandler.h"
#include "device/SimFixture.h"

#include <optional>
#include <thread>
#include <utility>

using namespace kestrix;
using kxtest::Bytes;
using kxtest::DiagBench;

namespace {

Bytes counting(std::size_t n, uint8_t first = 0x22)
{
    Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(i == 0 ? first : i);
    return bytes;
}

// A node that answers every request with 62 01.
kxsim::IsoTpNodeConfig answering(kxsim::IsoTpNodeConfig config)
{
    config.defaultAnswer = {{{0x62, 0x01}}};
    return config;
}

void expectIdle(const ServiceBase& service)
{
    EXPECT_EQ(service.getState() & ~uint32_t{ServiceSettingBits}, 0u);
}

void setSentinel()
{
    debug::ErrorStream("", 0, "", "default") << "sentinel";
}

std::string lastError()
{
    return debug::getMessageHandler().getLastError();
}

// The tester's request goes out frame by frame; the node answers nothing and
// the response phase is skipped.
TEST(EngineTest, RequestFramesOnCan)
{
    struct Case { std::size_t bytes; bool optimize; std::vector<Bytes> frames; };
    const Case cases[] = {
        {7, false, {{0x07, 0x22, 1, 2, 3, 4, 5, 6}}},
        {8, false, {{0x10, 0x08, 0x22, 1, 2, 3, 4, 5}, {0x21, 6, 7, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC}}},
        {8, true, {{0x10, 0x08, 0x22, 1, 2, 3, 4, 5}, {0x21, 6, 7}}},
        {3, true, {{0x03, 0x22, 1, 2}}},
    };
    for (const Case& c : cases) {
        DiagBench bench(ChannelCAN);
        bench.node(answering(bench.nodeConfig()));
        bench.service->setOptimize(c.optimize);
        bench.service->setRequestData(counting(c.bytes));
        EXPECT_EQ(bench.service->executeService(), 0);
        EXPECT_EQ(bench.bus->postedFrames(), c.frames) << c.bytes;
        expectIdle(*bench.service);
    }
}

TEST(EngineTest, LongFramesUseTheEscapeForms)
{
    struct Case { uint32_t frameLength; std::size_t bytes; Bytes start; std::size_t frames; };
    const Case cases[] = {
        {64, 40, {0x00, 0x28, 0x22, 1}, 1},
        {64, 10, {0x00, 0x0A, 0x22, 1}, 1},
        {8, 5000, {0x10, 0x00, 0x00, 0x00, 0x13, 0x88, 0x22, 1}, 1 + 714},
        {64, 4095, {0x1F, 0xFF, 0x22, 1}, 1 + 65},
    };
    for (const Case& c : cases) {
        DiagBench bench(ChannelCAN);
        bench.service->setFrameLength(c.frameLength);
        bench.node(answering(bench.nodeConfig()));
        bench.service->setRequestData(counting(c.bytes));
        ASSERT_EQ(bench.service->executeService(), 0) << c.bytes;
        const auto frames = bench.bus->postedFrames();
        ASSERT_EQ(frames.size(), c.frames);
        EXPECT_EQ(Bytes(frames[0].begin(), frames[0].begin() + static_cast<long>(c.start.size())), c.start);
        EXPECT_EQ(frames[0].size(), c.frameLength);
    }
}

TEST(EngineTest, FrameLengthOutsideTheLimitsIsRefusedBeforeSending)
{
    struct Case { uint32_t frameLength; int nad; std::size_t bytes; };
    const Case cases[] = {{6, -1, 5000}, {3, -1, 2}, {4, 0x10, 2}, {1025, -1, 2}, {0, -1, 1}};
    for (const Case& c : cases) {
        DiagBench bench(ChannelCAN);
        bench.service->setFrameLength(c.frameLength);
        ASSERT_TRUE(bench.service->setRequestNAD(c.nad));
        bench.service->setRequestData(counting(c.bytes));
        EXPECT_EQ(bench.service->executeService(), -100210) << c.frameLength;
        EXPECT_TRUE(bench.bus->records().empty());
        expectIdle(*bench.service);
    }
}

TEST(EngineTest, TesterExchangeOnCan)
{
    DiagBench bench(ChannelCAN);
    auto config = bench.nodeConfig();
    config.answers[{0x22, 0xF1, 0x90}] = {{{0x62, 0xF1, 0x90, 0x41}}};
    bench.node(config);
    bench.service->setServiceID(0x22);
    bench.service->setRequestData({0x00, 0xF1, 0x90});
    EXPECT_EQ(bench.service->executeService(), 0);
    EXPECT_EQ(bench.service->getResponseData(), (Bytes{0x62, 0xF1, 0x90, 0x41}));
    EXPECT_EQ(bench.service->getResponseServiceID(), 0x62);
    EXPECT_EQ(bench.bus->postedFrames(), (std::vector<Bytes>{{0x03, 0x22, 0xF1, 0x90, 0xCC, 0xCC, 0xCC, 0xCC}}));
    expectIdle(*bench.service);
}

TEST(EngineTest, LongRequestAndResponseWithFlowControlAfterEveryBlock)
{
    DiagBench bench(ChannelCAN);
    auto config = bench.nodeConfig();
    config.flow = {{0, 8, 0}};
    const Bytes request = counting(4095, 0x2E);
    const Bytes response = counting(4095, 0x6E);
    config.answers[request] = {{response}};
    auto node = bench.node(config);
    bench.service->setServiceID(0x2E);
    bench.service->setResponseBlockSize(16);
    bench.service->setResponseSlotTime(0);
    bench.service->setRequestData(request);
    ASSERT_EQ(bench.service->executeService(), 0);
    EXPECT_EQ(bench.service->getResponseData(), response);
    bench.bus->drain();
    ASSERT_EQ(node->received().size(), 1u);
    EXPECT_EQ(node->received()[0], request);
    const auto records = bench.bus->records();
    std::size_t posted = 0;
    std::size_t flow = 0;
    for (const auto& r : records) {
        posted += r.posted;
        if (!r.posted) {
            ++flow;
            EXPECT_EQ(r.data, (Bytes{0x30, 16, 0, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC}));
            EXPECT_EQ(r.frameId, 1u);
        }
    }
    EXPECT_EQ(posted, 1u + 585u);
    // One after the first frame and one after every block of 16.
    EXPECT_EQ(flow, 1u + 584u / 16u);
    expectIdle(*bench.service);
}

TEST(EngineTest, LinRequestWithNadAndPolls)
{
    DiagBench bench(ChannelLIN);
    bench.service->setTimeoutFrame(10);
    auto config = bench.nodeConfig();
    config.nad = 0x7F;
    config.answers[{0x22, 0xF1, 0x90}] = {{{0x62, 0xF1, 0x90, 0x41, 0x42, 0x43, 0x44, 0x45}}};
    bench.node(config);
    bench.service->setRequestData({0x22, 0xF1, 0x90});
    bench.service->setServiceID(0x22);
    ASSERT_EQ(bench.service->executeService(), 0);
    EXPECT_EQ(bench.service->getResponseData(), (Bytes{0x62, 0xF1, 0x90, 0x41, 0x42, 0x43, 0x44, 0x45}));
    const auto records = bench.bus->records();
    ASSERT_GE(records.size(), 3u);
    EXPECT_TRUE(records[0].posted);
    EXPECT_EQ(records[0].frameId, 0x3Cu);
    EXPECT_EQ(records[0].flags, 9u);
    EXPECT_EQ(records[0].data, (Bytes{0x7F, 0x03, 0x22, 0xF1, 0x90, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(records[0].fill, 0xFF);
    for (std::size_t i = 1; i < records.size(); ++i) {
        EXPECT_FALSE(records[i].posted);
        EXPECT_EQ(records[i].flags, 9u | 4u);
        EXPECT_EQ(records[i].frameId, 0x3Du);
        EXPECT_EQ(records[i].length, 8u);
        EXPECT_TRUE(records[i].data.empty());
        EXPECT_EQ(records[i].fill, -1);
    }
}

TEST(EngineTest, LinSlaveOnlySendsNoPollsAndTriggers)
{
    DiagBench bench(ChannelLIN);
    ASSERT_TRUE(bench.service->setLinSlaveOnly(true));
    bench.service->setTimeoutResponse(0);
    bench.bus->setDropReadBack(true);
    bench.service->setTimeoutFrame(5);
    bench.service->setRequestData(counting(11));
    EXPECT_EQ(bench.service->executeService(), -100203);
    const auto records = bench.bus->records();
    ASSERT_EQ(records.size(), 3u);  // two frames, then the trigger when the read-back fails
    EXPECT_FALSE(records[2].posted);
    for (const auto& r : records) {
        EXPECT_EQ(r.flags & 4u, 0u);
        if (!r.posted) {
            EXPECT_EQ(r.flags, 0x9000u);
            EXPECT_EQ(r.frameId, 0xFFFFFFFFu);
            EXPECT_TRUE(r.data.empty());
        } else {
            EXPECT_EQ(r.flags, 0x9009u);
            EXPECT_EQ(r.separation, 0u);
        }
    }
}

TEST(EngineTest, FlowControlWaitsAndOtherStates)
{
    struct Case { std::vector<kxsim::FlowStep> flow; uint32_t maxFlowWait; int32_t result; };
    const std::vector<kxsim::FlowStep> tenWaits(10, kxsim::FlowStep{1, 0, 0});
    std::vector<kxsim::FlowStep> nineWaits(9, kxsim::FlowStep{1, 0, 0});
    nineWaits.push_back({0, 0, 0});
    const Case cases[] = {
        {tenWaits, 10, -100207},
        {nineWaits, 10, 0},
        {{{2, 0, 0}}, 10, -100208},
        {{{5, 0, 0}}, 10, -100206},
    };
    for (const Case& c : cases) {
        DiagBench bench(ChannelCAN);
        auto config = bench.nodeConfig();
        config.flow = c.flow;
        bench.node(answering(config));
        // Each flow-control frame of the node goes once the engine awaits it:
        // a frame that came sooner would be missed on a busy machine.
        bench.bus->setGate([&bench](const _KXC_JUMBO_FRAME& frame) {
            return (frame.data[0] >> 4) != 3 || (bench.service->getState() & ServiceFlowAwaitedOnResponseId) != 0;
        });
        bench.service->setMaxFlowWait(c.maxFlowWait);
        bench.service->setRequestData(counting(20));
        EXPECT_EQ(bench.service->executeService(), c.result);
        expectIdle(*bench.service);
    }
}

TEST(EngineTest, ReceivedStMinSetsTheSeparation)
{
    struct Case { uint8_t stMin; uint32_t separation; };
    for (const Case c : {Case{0xF3, 0}, Case{0xFA, 127}, Case{0x05, 5}}) {
        DiagBench bench(ChannelCAN);
        auto config = bench.nodeConfig();
        config.flow = {{0, 0, c.stMin}};
        bench.node(answering(config));
        bench.service->setRequestData(counting(20));
        ASSERT_EQ(bench.service->executeService(), 0);
        const auto records = bench.bus->records();
        ASSERT_EQ(records.size(), 3u);
        EXPECT_EQ(records[0].separation, 20u);
        EXPECT_EQ(records[1].separation, c.separation);
        EXPECT_EQ(records[2].separation, c.separation);
        EXPECT_EQ(bench.service->getRequestSlotTime(), c.stMin);
    }
}

TEST(EngineTest, ResponsePending)
{
    for (uint32_t passes : {2u, 1u, 0u}) {
        DiagBench bench(ChannelCAN);
        auto config = bench.nodeConfig();
        // The answer after the pending one comes far later than the engine's
        // turn to listen again, and far within its response time-out.
        config.answers[{0x22, 0xF1, 0x90}] = {{{0x7F, 0x22, 0x78}}, {{0x62, 0xF1, 0x90, 0x41}, 300}};
        bench.node(config);
        bench.service->setTimeoutResponse(5000);
        bench.service->setMaxContinueCount(passes);
        bench.service->setServiceID(0x22);
        bench.service->setRequestData({0x22, 0xF1, 0x90});
        int completions = 0;
        bench.service->setResponseCompleteCB([&](std::shared_ptr<utils::PropertyManagerInterface>) { ++completions; });
        const int32_t result = bench.service->executeService();
        // Without passes the NRC stands as the frames received so far left it.
        EXPECT_EQ(result, passes == 2 ? 0 : passes == 1 ? 0x78 : bench.service->getNegativeResponse()) << passes;
        EXPECT_EQ(completions, static_cast<int>(passes));
        if (passes == 2) {
            EXPECT_EQ(bench.service->getResponseData(), (Bytes{0x62, 0xF1, 0x90, 0x41}));
        }
        expectIdle(*bench.service);
    }
}

// A frame that comes while the engine is between two listening phases is
// kept for the next one: the answer right behind a pending one, and the
// node's next flow-control frame while the engine handles a wait status
// (the received-flow callback runs in that gap and has the bus deliver it).
TEST(EngineTest, FramesBetweenListeningPhasesAreKept)
{
    {
        DiagBench bench(ChannelCAN);
        auto config = bench.nodeConfig();
        config.answers[{0x22, 0xF1, 0x90}] = {{{0x7F, 0x22, 0x78}}, {{0x62, 0xF1, 0x90, 0x41}}};
        bench.node(config);
        bench.service->setTimeoutResponse(500);
        bench.service->setServiceID(0x22);
        bench.service->setRequestData({0x22, 0xF1, 0x90});
        EXPECT_EQ(bench.service->executeService(), 0);
        EXPECT_EQ(bench.service->getResponseData(), (Bytes{0x62, 0xF1, 0x90, 0x41}));
        expectIdle(*bench.service);
    }
    {
        DiagBench bench(ChannelCAN);
        auto config = bench.nodeConfig();
        config.flow = {{1, 0, 0}};  // one wait status, then nothing of its own
        bench.node(answering(config));
        bench.service->setTimeoutResponse(500);
        bench.service->setReceivedFlowControlCB([&bench](std::shared_ptr<utils::PropertyManagerInterface>) {
            if (bench.service->getRequestFlowControlState() != 1)
                return;
            bench.bus->send(bench.service->getResponseFrameID(), {0x30, 0, 0, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC});
            bench.bus->drain();
        });
        bench.service->setRequestData(counting(20));
        EXPECT_EQ(bench.service->executeService(), 0);
        EXPECT_EQ(bench.service->getResponseData(), (Bytes{0x62, 0x01}));
        expectIdle(*bench.service);
    }
}

// Between two phases (here: the response-complete callback after a pending
// response) frames of the transfer's ids are kept, 8 at most: the answer
// first, then frames of another service on the response id. A ninth pushes
// the answer out, and the failure that follows says that a frame was
// dropped.
TEST(EngineTest, AFrameDroppedBetweenPhasesIsNamedInTheFailure)
{
    struct Case { int others; int32_t result; const char* dropped; };
    const Case cases[] = {
        {7, 0, nullptr},
        {8, -100204, "; 1 frame was dropped between phases (8 are kept)"},
        {10, -100204, "; 3 frames were dropped between phases (8 are kept)"},
    };
    for (const Case& c : cases) {
        DiagBench bench(ChannelCAN);
        auto config = bench.nodeConfig();
        config.answers[{0x22, 0xF1, 0x90}] = {{{0x7F, 0x22, 0x78}}};
        bench.node(config);
        bench.service->setTimeoutResponse(150);
        bench.service->setServiceID(0x22);
        bench.service->setRequestData({0x22, 0xF1, 0x90});
        bool first = true;
        bench.service->setResponseCompleteCB([&](std::shared_ptr<utils::PropertyManagerInterface>) {
            if (!std::exchange(first, false))
                return;
            const uint32_t id = bench.service->getResponseFrameID();
            bench.bus->send(id, {0x04, 0x62, 0xF1, 0x90, 0x41, 0xCC, 0xCC, 0xCC});
            for (int i = 0; i < c.others; ++i)
                bench.bus->send(id, {0x02, 0x7E, static_cast<uint8_t>(i), 0xCC, 0xCC, 0xCC, 0xCC, 0xCC});
            bench.bus->drain();
        });
        setSentinel();
        EXPECT_EQ(bench.service->executeService(), c.result) << c.others;
        if (c.dropped) {
            EXPECT_EQ(lastError(), std::string("service \"svc\": no frame of the response came within 150 ms "
                                               "(property \"timeout_response\")") +
                                       c.dropped)
                << c.others;
        } else {
            EXPECT_EQ(bench.service->getResponseData(), (Bytes{0x62, 0xF1, 0x90, 0x41}));
            EXPECT_EQ(lastError(), "sentinel");
        }
        expectIdle(*bench.service);
    }
}

// The answer reached the library before the engine's deadline, but the
// thread that hands frames over comes to it only later (here: 100 ms after
// it was due, far past the 20 ms time-outs): the engine waits for that
// hand-over before it reports the frame missing.
TEST(EngineTest, AFrameThatCameIsNotReportedMissing)
{
    DiagBench bench(ChannelCAN);
    bench.node(answering(bench.nodeConfig()));
    auto due = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
    bench.bus->setGate([due](const _KXC_JUMBO_FRAME&) {
        const auto now = std::chrono::steady_clock::now();
        if (!*due)
            *due = now;
        return now - **due >= std::chrono::milliseconds(100);
    });
    bench.service->setTimeoutResponse(20);
    bench.service->setTimeoutFrame(20);
    bench.service->setRequestData({0x22, 0x01});
    EXPECT_EQ(bench.service->executeService(), 0);
    EXPECT_EQ(bench.service->getResponseData(), (Bytes{0x62, 0x01}));
}

TEST(EngineTest, ResponsesThatAreIgnored)
{
    struct Case { const char* what; std::vector<kxsim::IsoTpAnswer> answers; int excess; bool wrongService; int32_t result; };
    const Case cases[] = {
        {"wrong service byte", {{{0x62, 0x01}}}, 0, true, -100204},
        {"single-frame length beyond the frame", {{{0x62, 0x01}}}, 6, false, -100204},
        {"short negative response", {{{0x7F, 0x22}}}, 0, false, -100204},
        {"negative response of another service", {{{0x7F, 0x3E, 0x31}}}, 0, false, -100204},
        {"negative response of this service", {{{0x7F, 0x22, 0x31}}}, 0, false, 0x31},
        {"wrong sequence number", {{counting(30, 0x62)}}, 0, false, -100202},
        {"silence", {}, 0, false, -100204},
    };
    // The last error names the service, the frame, the wait and what sets it.
    const auto textOf = [](int32_t result) -> std::string {
        switch (result) {
        case -100204: return "service \"svc\": no frame of the response came within 150 ms (property \"timeout_response\")";
        case -100202: return "service \"svc\": response frame 2 of 5 did not come within 20 ms (property \"timeout_frame\")";
        default: return "service \"svc\": negative response code 0x31";
        }
    };
    for (const Case& c : cases) {
        DiagBench bench(ChannelCAN);
        auto config = bench.nodeConfig();
        config.defaultAnswer = c.answers;
        config.singleFrameExcess = c.excess;
        config.wrongServiceByte = c.wrongService;
        config.wrongSequence = std::string(c.what) == "wrong sequence number";
        bench.node(config);
        bench.service->setTimeoutResponse(150);
        bench.service->setTimeoutFrame(20);
        bench.service->setServiceID(0x22);
        bench.service->setRequestData({0x22, 0x01});
        setSentinel();
        EXPECT_EQ(bench.service->executeService(), c.result) << c.what;
        EXPECT_EQ(lastError(), textOf(c.result)) << c.what;
        expectIdle(*bench.service);
    }
}

TEST(EngineTest, FirstFrameAnnouncingOver16MiBIsIgnored)
{
    DiagBench bench(ChannelCAN);
    bench.service->setTimeoutResponse(100);
    bench.service->setIsSimulatingRequest(false);  // monitor
    bench.bus->send(1, {0x10, 0x00, 0x01, 0x00, 0x00, 0x01, 0x22, 0x00}, 20);
    EXPECT_EQ(bench.service->executeService(), -100204);
    EXPECT_LT(bench.service->getRequestData().capacity(), 1u << 20);
}

TEST(EngineTest, LinkFailures)
{
    struct Case { const char* what; int32_t post; int32_t inject; bool dropAll; bool dropFlow; bool silentNode; std::size_t bytes; int32_t result; const char* text; };
    const Case cases[] = {
        {"device code 5", 5, 0, false, false, false, 3, -5,
         "the device answered the inject of request frame 1 of 1 with code 5"},
        {"device code 300", 300, 0, false, false, false, 3, 300,
         "the device answered the inject of request frame 1 of 1 with code 300"},
        {"inject time-out", -100022, 0, false, false, false, 3, -100022,
         "the device did not answer the inject of request frame 1 of 1 within its command time-out"},
        {"no read-back", 0, 0, true, false, false, 3, -100203,
         "the read-back of request frame 1 of 1 did not come within 20 ms (property \"timeout_frame\")"},
        {"no flow control", 0, 0, false, false, true, 20, -100209,
         "no flow-control frame came after request frame 1 of 3 within 100 ms (property \"timeout_response\")"},
        {"no read-back of own flow control", 0, 0, false, true, false, 3, -100205,
         "the read-back of its flow-control frame after response frame 1 of 5 did not come within 20 ms (property "
         "\"timeout_frame\")"},
    };
    for (const Case& c : cases) {
        DiagBench bench(ChannelCAN);
        auto config = bench.nodeConfig();
        config.defaultAnswer = {{counting(30, 0x62)}};
        if (!c.silentNode)
            bench.node(config);
        bench.bus->setPostAnswer(c.post);
        bench.bus->setInjectAnswer(c.inject);
        bench.bus->setDropReadBack(c.dropAll);
        bench.bus->setDropFlowReadBack(c.dropFlow);
        bench.service->setTimeoutResponse(100);
        bench.service->setTimeoutFrame(20);
        bench.service->setServiceID(0x22);
        bench.service->setRequestData(counting(c.bytes));
        setSentinel();
        EXPECT_EQ(bench.service->executeService(), c.result) << c.what;
        EXPECT_EQ(lastError(), std::string("service \"svc\": ") + c.text) << c.what;
        expectIdle(*bench.service);
    }
}

TEST(EngineTest, ConfiguredFlowStatesOfAReceivedMessage)
{
    struct Case { uint8_t state; int32_t result; };
    for (const Case c : {Case{3, -100206}, Case{15, -100206}, Case{2, -100208}, Case{1, -100207}}) {
        DiagBench bench(ChannelCAN);
        auto config = bench.nodeConfig();
        config.defaultAnswer = {{counting(30, 0x62)}};
        bench.node(config);
        ASSERT_TRUE(bench.service->setResponseFlowControlState(c.state));
        bench.service->setServiceID(0x22);
        bench.service->setRequestData({0x22});
        EXPECT_EQ(bench.service->executeService(), c.result) << int(c.state);
        expectIdle(*bench.service);
    }
}

TEST(EngineTest, EmptyRequestAndNoResponsePhase)
{
    DiagBench bench(ChannelCAN);
    EXPECT_EQ(bench.service->executeService(), -100201);
    EXPECT_TRUE(bench.bus->records().empty());
    EXPECT_EQ(bench.service->getState(), 8u);

    bench.node(bench.nodeConfig());
    bench.service->setTimeoutResponse(0);
    bench.service->setRequestData({0x3E, 0x80});
    EXPECT_EQ(bench.service->executeService(), 0);
}

// The library plays the node: the peer (ids swapped) sends the request, the
// library answers with its response bytes, segmented under the peer's flow
// control.
TEST(EngineTest, NodeRole)
{
    DiagBench bench(ChannelCAN);
    kxsim::IsoTpNodeConfig config = bench.nodeConfig();
    std::swap(config.receiveId, config.sendId);
    config.flow = {{0, 4, 0}};
    auto tester = bench.node(config);
    bench.service->setIsSimulatingRequest(false);
    bench.service->setIsSimulatingResponse(true);
    bench.service->setServiceID(0x2E);
    const Bytes response = counting(100, 0x6E);
    bench.service->setResponseData(response);
    bench.service->setRequestBlockSize(3);
    bench.bus->peerSends(counting(50, 0x2E), 20);
    ASSERT_EQ(bench.service->executeService(), 0);
    EXPECT_EQ(bench.service->getRequestData(), counting(50, 0x2E));
    bench.bus->drain();
    ASSERT_EQ(tester->received().size(), 1u);
    EXPECT_EQ(tester->received()[0], response);
    expectIdle(*bench.service);
}

// Both sides: the library sends request and response and the flow control
// of both.
TEST(EngineTest, BothSidesRole)
{
    DiagBench bench(ChannelCAN);
    bench.service->setIsSimulatingResponse(true);
    bench.service->setServiceID(0x22);
    bench.service->setRequestData(counting(20, 0x22));
    bench.service->setResponseData(counting(20, 0x62));
    ASSERT_EQ(bench.service->executeService(), 0);
    const auto records = bench.bus->records();
    std::size_t flow = 0;
    for (const auto& r : records)
        flow += !r.posted;
    EXPECT_EQ(flow, 2u);
    EXPECT_EQ(records.size(), 3u + 3u + 2u);
}

// Monitor: both messages come from the bus.
TEST(EngineTest, MonitorRole)
{
    DiagBench bench(ChannelCAN);
    bench.service->setIsSimulatingRequest(false);
    bench.service->setServiceID(0x22);
    bench.bus->send(1, {0x03, 0x22, 0xF1, 0x90, 0, 0, 0, 0}, 20);
    bench.bus->send(2, {0x10, 0x0A, 0x62, 0xF1, 0x90, 1, 2, 3});
    bench.bus->send(2, {0x21, 4, 5, 6, 7, 0, 0, 0}, 5);
    ASSERT_EQ(bench.service->executeService(), 0);
    EXPECT_EQ(bench.service->getRequestData(), (Bytes{0x22, 0xF1, 0x90}));
    EXPECT_EQ(bench.service->getResponseData(), (Bytes{0x62, 0xF1, 0x90, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(bench.bus->records().empty());
}

TEST(EngineTestThreaded, WaitStartAndCompleteFromAnotherThread)
{
    DiagBench bench(ChannelCAN);
    auto config = bench.nodeConfig();
    config.defaultAnswer = {{{0x62, 0x01}, 80}};
    bench.node(config);
    bench.service->setServiceID(0x22);
    bench.service->setRequestData({0x22, 0x01});
    int started = -1;
    int completed = -1;
    std::thread waiter([&] {
        started = bench.service->waitStart(int64_t{5000});
        completed = bench.service->waitComplete(int64_t{5000});
    });
    int32_t result = -1;
    std::thread runner([&] { result = bench.service->executeService(); });
    runner.join();
    waiter.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(started, 0);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(bench.service->waitStart(int64_t{0}), -100022);
}

TEST(EngineTestThreaded, TwoServicesOnOneProtocol)
{
    DiagBench bench(ChannelCAN);
    auto second = kxtest::makeService(bench.protocol, "second");
    ASSERT_TRUE(second->setRequestFrameID(0x10));
    ASSERT_TRUE(second->setResponseFrameID(0x11));
    second->setLink(bench.bus);
    auto config = bench.nodeConfig();
    config.defaultAnswer = {{{0x62, 0x01}, 30}};
    bench.node(config);
    bench.service->setServiceID(0x22);
    bench.service->setRequestData({0x22, 0x01});
    second->setIsSimulatingRequest(false);
    second->setTimeoutResponse(0);
    // The second service waits for its request far longer than it takes to
    // come; it is sent once that service listens.
    second->setTimeoutFrame(10000);
    int32_t other = -1;
    std::thread t([&] { other = second->executeService(); });
    const bool listening = kxtest::waitFor([&] { return (second->getState() & ServiceRequestInProgress) != 0; }, 10000);
    EXPECT_TRUE(listening);
    bench.bus->send(0x10, {0x02, 0x10, 0x03, 0, 0, 0, 0, 0});
    EXPECT_EQ(bench.service->executeService(), 0);
    t.join();
    EXPECT_EQ(other, 0);
    EXPECT_EQ(second->getRequestData(), (Bytes{0x10, 0x03}));
    second->setLink(nullptr);
}

} // namespace
