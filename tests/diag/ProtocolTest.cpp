#include "DiagFixture.h"

#include "diag/ISO_TP_FirstFrameObject.h"

#include <atomic>
#include <thread>

using namespace kestrix;
using kxtest::Bytes;

namespace {

TEST(ProtocolTest, DefaultsFollowTheChannelKind)
{
    auto linChannel = kxtest::makeBusChannel(ChannelLIN);
    auto linProtocol = kxtest::makeProtocol(linChannel);
    EXPECT_EQ(linProtocol->getRequestFrameID(), 0x3Cu);
    EXPECT_EQ(linProtocol->getResponseFrameID(), 0x3Du);
    EXPECT_EQ(linProtocol->getPaddingByte(), 0xFF);
    EXPECT_EQ(linProtocol->getNAD(), 0x7F);
    EXPECT_EQ(linProtocol->getFlags(), 9u);
    EXPECT_EQ(linProtocol->getLinVersion(), 1u);
    EXPECT_TRUE(linProtocol->getSDFIsolated());

    auto canChannel = kxtest::makeBusChannel(ChannelCAN);
    auto can = kxtest::makeProtocol(canChannel);
    EXPECT_EQ(can->getRequestFrameID(), 1u);
    EXPECT_EQ(can->getResponseFrameID(), 2u);
    EXPECT_EQ(can->getPaddingByte(), 0xCC);
    EXPECT_EQ(can->getNAD(), -1);
    EXPECT_EQ(can->getFlags(), 8u);
    EXPECT_EQ(can->getFrameLength(), 8u);
    EXPECT_EQ(can->getTimeoutResponse(), 1000u);
    EXPECT_EQ(can->getTimeoutFrame(), 50u);
    EXPECT_EQ(linChannel->getProtocolCount(), 1u);
}

TEST(ProtocolTest, NoProtocolOnTheDeviceChannel)
{
    auto device = kxtest::makeBusChannel(ChannelDevice);
    EXPECT_EQ(device->create_ISO_TP_Protocol("x", {}), nullptr);
}

TEST(ProtocolTest, SettersRefuseWhatTheChannelKindForbids)
{
    auto linChannel = kxtest::makeBusChannel(ChannelLIN);
    auto canChannel = kxtest::makeBusChannel(ChannelCAN);
    auto lin = kxtest::makeProtocol(linChannel);
    auto can = kxtest::makeProtocol(canChannel);
    EXPECT_FALSE(lin->setUse29BitIDs(true));
    EXPECT_FALSE(can->setLinVersion(2));
    EXPECT_FALSE(can->setLinSlaveOnly(true));
    EXPECT_TRUE(can->setBlockSize(4));
    EXPECT_FALSE(lin->setBlockSize(4));
    EXPECT_FALSE(lin->setLinVersion(4));
    EXPECT_TRUE(lin->setLinVersion(3));
    EXPECT_EQ(lin->getFlags(), 0xBu);

    struct IdCase { bool lin; bool extended; uint32_t id; bool accepted; };
    const IdCase cases[] = {
        {true, false, 63, true},  {true, false, 64, false},
        {false, false, 2047, true}, {false, false, 2048, false},
        {false, true, 2048, true}, {false, true, 0x1FFFFFFF, true}, {false, true, 0x20000000, false},
    };
    for (const IdCase& c : cases) {
        auto& p = c.lin ? lin : can;
        if (!c.lin) {
            ASSERT_TRUE(p->setUse29BitIDs(c.extended));
        }
        const uint32_t before = p->getRequestFrameID();
        EXPECT_EQ(p->setRequestFrameID(c.id), c.accepted) << c.id;
        EXPECT_EQ(p->getRequestFrameID(), c.accepted ? c.id : before);
    }

    ASSERT_TRUE(lin->setLinSlaveOnly(true));
    EXPECT_EQ(lin->getFlags() & 0xF000u, 0x9000u);
    EXPECT_TRUE(lin->getLinSlaveOnly());
    EXPECT_EQ(lin->getLinVersion(), 3u);
    ASSERT_TRUE(lin->setLinSlaveOnly(false));
    EXPECT_EQ(lin->getFlags() & 0xF000u, 0u);
    EXPECT_EQ(lin->getLinVersion(), 3u);

    for (int nad : {-3, 512})
        EXPECT_FALSE(can->setNAD(nad)) << nad;
    for (int nad : {-2, 511})
        EXPECT_TRUE(can->setNAD(nad)) << nad;

    // Without a channel every setting that needs one is refused.
    can->setParent(nullptr);
    EXPECT_FALSE(can->setUse29BitIDs(false));
    EXPECT_FALSE(can->setRequestFrameID(5));
    EXPECT_FALSE(can->setBlockSize(1));
    EXPECT_TRUE(can->setSDFIsolated(false));
}

TEST(ProtocolTest, FirstFrameDetection)
{
    struct Case { int nad; Bytes frame; bool first; };
    const Case cases[] = {
        {0x7F, {0x12, 0x02, 0x10, 0x03, 0xFF, 0xFF, 0xFF, 0xFF}, true},
        {0x7F, {0x02, 0x10, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, false},
        {-1, {0x02, 0x10, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, true},
        {0x17E, {0x7E, 0x02, 0x10, 0x03, 0xFF, 0xFF, 0xFF, 0xFF}, true},
        {0x17E, {0x12, 0x02, 0x10, 0x03, 0xFF, 0xFF, 0xFF, 0xFF}, false},
        {-2, {0x10, 0x00, 0x00, 0x00, 0x00, 0x02, 0x01, 0x02}, false},
        {-2, {0x10, 0x14, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}, true},
        {-2, {0x7F, 0x02, 0x10, 0x03, 0xFF, 0xFF, 0xFF, 0xFF}, false},
        {-1, {0x01}, false},
        {-1, {0x01, 0x22}, true},
        {0x7F, {0x7F, 0x01}, false},
        // The length bytes must lie inside the frame.
        {-1, {0x00}, false},
        {-2, {0x10, 0x00, 0x00, 0x00}, false},
        {-2, {0x00, 0x05, 0x01}, false},
    };
    auto channel = kxtest::makeBusChannel(ChannelCAN);
    auto protocol = kxtest::makeProtocol(channel);
    for (const Case& c : cases) {
        ASSERT_TRUE(protocol->setNAD(c.nad));
        EXPECT_EQ(protocol->isFirstFrame(kxtest::jumbo(2, c.frame)), c.first)
            << "nad " << c.nad << " byte 0 " << int(c.frame[0]);
    }
}

TEST(ProtocolTest, FirstFrameObjectPayloads)
{
    auto channel = kxtest::makeBusChannel(ChannelCAN);
    auto protocol = kxtest::makeProtocol(channel);
    struct Case { Bytes frame; bool nadForm; int result; Bytes payload; };
    const Case cases[] = {
        {{0x03, 0x22, 0xF1, 0x90, 0xFF, 0xFF, 0xFF, 0xFF}, false, 0, {0x22, 0xF1, 0x90, 0xFF, 0xFF, 0xFF, 0xFF}},
        {{0x7F, 0x03, 0x22, 0xF1, 0x90, 0xFF, 0xFF, 0xFF}, true, 0, {0x22, 0xF1, 0x90, 0xFF, 0xFF, 0xFF}},
        {{0x00, 0x0A, 0x01, 0x02}, false, 0, {0x01, 0x02}},
        {{0x10, 0x14, 0x01, 0x02, 0x03}, false, 0, {0x01, 0x02, 0x03}},
        {{0x10, 0x00, 0x00, 0x00, 0x20, 0x00, 0x09}, false, 0, {0x09}},
        {{0x21, 0x01}, false, -100095, {}},
        {{0x00}, false, -100095, {}},
        {{0x10, 0x00, 0x00}, false, -100095, {}},
    };
    for (const Case& c : cases) {
        const _KXC_JUMBO_FRAME frame = kxtest::jumbo(7, c.frame, 0x8002);
        ISO_TP_FirstFrameObject object(protocol, &frame);
        int code = 1;
        EXPECT_EQ(c.nadForm ? object.getFFPayLoad(code) : object.getFFPayLoadNoNAD(code), c.payload);
        EXPECT_EQ(code, c.result);
        EXPECT_EQ(object.getFFFrameID(), 7u);
        EXPECT_EQ(object.getFFFrameFlags(), static_cast<uint32_t>(-32766));
        EXPECT_EQ(object.getFFData(), c.frame);
    }
    const _KXC_JUMBO_FRAME frame = kxtest::jumbo(7, {0x7F, 0x03, 0x22});
    int code = 1;
    EXPECT_EQ(ISO_TP_FirstFrameObject(protocol, &frame).getFFNAD(code), 0x7F);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ISO_TP_FirstFrameObject(nullptr, &frame).getFFNAD(code), 0);
    EXPECT_EQ(code, -100095);
    code = 0;
    EXPECT_TRUE(ISO_TP_FirstFrameObject(nullptr, &frame).getFFPayLoad(code).empty());
    EXPECT_EQ(code, -100095);
    ASSERT_TRUE(protocol->setNAD(-2));
    code = 0;
    ISO_TP_FirstFrameObject(protocol, &frame).getFFNAD(code);
    EXPECT_EQ(code, -100095);
    ISO_TP_FirstFrameObject none(protocol, nullptr);
    EXPECT_EQ(none.getFFFrameID(), 0xFFFFFFFFu);
    EXPECT_EQ(none.getFFFrameFlags(), 0u);
}

// Records the frames it receives, with its name.
class RecordingService : public ServiceBase {
public:
    RecordingService(const char* name, const ProtocolBase& protocol, std::vector<std::string>& log)
        : ServiceBase(name, protocol), log_(log) {}
    void receiveFrame(const _KXC_JUMBO_FRAME& frame) override
    {
        log_.push_back(getName() + ":" + std::to_string(frame.frameId));
    }

private:
    std::vector<std::string>& log_;
};

TEST(ProtocolTest, RunningServicesReceiveEveryFrameInStartOrder)
{
    auto channel = kxtest::makeBusChannel(ChannelCAN);
    auto protocol = kxtest::makeProtocol(channel);
    std::vector<std::string> log;
    protocol->processFrame(kxtest::jumbo(9, {0x01, 0x02}));  // nobody: dropped
    auto b = std::make_shared<RecordingService>("b", *protocol, log);
    auto a = std::make_shared<RecordingService>("a", *protocol, log);
    protocol->addRunningService(b);
    protocol->addRunningService(a);
    protocol->addRunningService(b);
    protocol->processFrame(kxtest::jumbo(5, {0x01, 0x02}));
    protocol->processFrame(kxtest::jumbo(6, {0x01, 0x02}));
    protocol->removeRunningService(b.get());
    protocol->processFrame(kxtest::jumbo(7, {0x01, 0x02}));
    EXPECT_EQ(log, (std::vector<std::string>{"b:5", "a:5", "b:6", "a:6", "a:7"}));
}

TEST(ProtocolTest, FirstFrameCallbackGetsACopyOfTheFrame)
{
    auto channel = kxtest::makeBusChannel(ChannelCAN);
    auto protocol = kxtest::makeProtocol(channel);
    std::shared_ptr<utils::PropertyManagerInterface> kept;
    int calls = 0;
    protocol->setFirstFrameCallback([&](std::shared_ptr<utils::PropertyManagerInterface> object) {
        ++calls;
        kept = object;
    });
    protocol->processFrame(kxtest::jumbo(2, {0x21, 0x01}));  // no single or first frame
    EXPECT_EQ(calls, 0);
    {
        const _KXC_JUMBO_FRAME frame = kxtest::jumbo(2, {0x02, 0x50, 0x01});
        protocol->processFrame(frame);
    }
    ASSERT_EQ(calls, 1);
    auto* object = dynamic_cast<ISO_TP_FirstFrameObject*>(kept.get());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getFFData(), (Bytes{0x02, 0x50, 0x01}));
    protocol->setFirstFrameCallback({});
    protocol->processFrame(kxtest::jumbo(2, {0x02, 0x50, 0x01}));
    EXPECT_EQ(calls, 1);
}

TEST(ProtocolTestThreaded, ReplacedFirstFrameCallbackNeverRunsAfterTheSetter)
{
    auto channel = kxtest::makeBusChannel(ChannelCAN);
    auto protocol = kxtest::makeProtocol(channel);
    std::atomic<bool> replaced{false};
    std::atomic<int> lateCalls{0};
    std::atomic<bool> stop{false};
    protocol->setFirstFrameCallback([&](std::shared_ptr<utils::PropertyManagerInterface>) {
        if (replaced.load())
            ++lateCalls;
    });
    std::thread dispatcher([&] {
        const _KXC_JUMBO_FRAME frame = kxtest::jumbo(2, {0x02, 0x50, 0x01});
        while (!stop.load())
            protocol->processFrame(frame);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    protocol->setFirstFrameCallback([](std::shared_ptr<utils::PropertyManagerInterface>) {});
    replaced.store(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop.store(true);
    dispatcher.join();
    EXPECT_EQ(lateCalls.load(), 0);
}

TEST(ProtocolTest, ServicesCopyTheProtocolSettingsWhenMade)
{
    auto channel = kxtest::makeBusChannel(ChannelLIN);
    auto protocol = kxtest::makeProtocol(channel);
    protocol->setTimeoutResponse(77);
    protocol->setFrameLength(12);
    ASSERT_TRUE(protocol->setNAD(0x17E));
    auto service = kxtest::makeService(protocol);
    protocol->setTimeoutResponse(5);
    EXPECT_EQ(service->getTimeoutResponse(), 77u);
    EXPECT_EQ(service->getFrameLength(), 12u);
    EXPECT_EQ(service->getRequestNAD(), 0x7E);
    EXPECT_EQ(service->getFlags(), 9u);
    EXPECT_EQ(service->getState(), 8u);
    EXPECT_EQ(protocol->getServiceCount(), 1u);
    EXPECT_EQ(protocol->getServiceByName("svc"), service);
    EXPECT_EQ(protocol->getServiceByIndex(1), nullptr);
}

} // namespace
