// The channel object: construction (fixed kinds and the device query),
// section assignment, caches and their log lines, the store readers and the
// protocol-handler thread.

#include "channel/ChannelFixture.h"
#include "channel/ProtocolBase.h"
#include "core/MessageHandler.h"
#include "device/SimFixture.h"
#include "support/Gate.h"
#include "support/ModelBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace kestrix;
using kxtest::ChannelFixture;
using kxtest::frameReport;
using kxtest::makeFrame;
using kxtest::ModelBuilder;
using std::chrono::milliseconds;

namespace {

// The error texts reported while it lives.
class ErrorCapture {
public:
    ErrorCapture()
    {
        // The callback keeps a pointer to this object, so the object must stay where it is and
        // must not outlive its registration. Messages of kinds other than 2 are ignored.
        debug::getMessageHandler().registerCallback(
            [this](int kind, const std::string&, int, const std::string&, const std::string&, const std::string& text) {
                if (kind == 2) {
                    // Messages can be reported from the library's threads while the test reads the
                    // list, so both sides take the mutex.
                    std::lock_guard<std::mutex> guard(mutex_);
                    errors_.push_back(text);
                }
            });
    }
    // Registers an empty callback so that messages reported later don't reach the destroyed
    // object.
    ~ErrorCapture() { debug::getMessageHandler().registerCallback({}); }
    int count(const std::string& text) const
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return static_cast<int>(std::count(errors_.begin(), errors_.end(), text));
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> errors_;
};

// F0 is two bytes long, with A in the first byte and the four bits of B starting at bit 8. F1
// carries no signals. Valid signal and frame numbers are thus 0 and 1, which the tests use for
// their limits.
std::shared_ptr<sdf::model::AbstractSection> linSection()
{
    return ModelBuilder::lin()
        .master("M")
        .slave("S", 1)
        .signal("A", 8)
        .signal("B", 4)
        .frame("F0", 0x10, 2, 1, {{0, 0}, {1, 8}})
        .frame("F1", 0x11, 1, 1, {})
        .build();
}

} // namespace

TEST(ChannelConstruction, FixedKinds)
{
    struct Case {
        uint16_t kind;
        const char* name;
        uint32_t baud;
        int32_t section;
    } cases[] = {{ChannelLIN, "LIN", 250000, -1}, {ChannelCAN, "CAN", 125000, -1}, {ChannelDevice, "DEVICE", 0, 0}};
    for (const Case& c : cases) {
        // A fixed kind brings its own name and limits, so no connection is needed and nullptr will
        // do.
        Channel channel(nullptr, 3, c.kind);
        EXPECT_EQ(channel.getName(), c.name);
        EXPECT_EQ(channel.getMaxBaudrateSupported(), c.baud);
        EXPECT_EQ(channel.getChannelInfo().sectionNr, c.section);
        EXPECT_EQ(channel.id(), 3);
        EXPECT_EQ(channel.type(), c.kind);
        // -1 stands for "not known yet" in both caches, which keeps it apart from a real state or
        // speed.
        EXPECT_EQ(channel.getCachedHwState(), -1);
        EXPECT_EQ(channel.getCachedBusSpeed(), -1);
        EXPECT_EQ(channel.getCallbackSlot(ReportDebug).getChannel(), 3u);
        EXPECT_EQ(channel.subscribers<ReportDTLResponse>().getChannel(), 3u);
        EXPECT_TRUE(channel.getLogChannelName().empty());
    }
}

TEST(ChannelConstructionThreaded, AsksTheSimulatedDeviceOverAPseudoTerminal)
{
    kxsim::DeviceConfig config;
    // The simulated device describes channel 1 with a name, a kind, a speed and three attributes.
    // The values differ from those of the fixed CAN kind, so the checks below prove that they came
    // from the device.
    config.channels = {{0, 99, "DEVICE"}, {1, 1, "CAN-A", 500000, 1, 2, 3}};
    kxtest::LinkedDevice link(kxsim::LinkKind::Pty, 4, config);
    ASSERT_TRUE(link.connection->isState(ConnectionState::Established));
    Channel asked(link.connection.get(), 1, Channel::kAskDevice);
    EXPECT_EQ(asked.getName(), "CAN-A");
    EXPECT_EQ(asked.type(), ChannelCAN);
    EXPECT_EQ(asked.getMaxBaudrateSupported(), 500000u);
    EXPECT_EQ(asked.getChannelInfo().attribute1, 1u);
    EXPECT_EQ(asked.getChannelInfo().attribute3, 3u);

    // A scripted failure: empty name, and the channel's own text once.
    ErrorCapture errors;
    kxsim::Reply failure;
    failure.code = 17;
    // The failure is scripted for the next "channel" query, so it must be set after the successful
    // channel was built.
    link.device->setReplyOnce("channel", failure);
    Channel failed(link.connection.get(), 1, Channel::kAskDevice);
    EXPECT_TRUE(failed.getName().empty());
    EXPECT_EQ(errors.count("channel failed with code 17"), 2); // the query's and the channel's
    EXPECT_EQ(failed.getChannelInfo().maxbaudrate, 0u);
}

// The setters write a log line even when they reject the value. The state 5 appears in the log but
// the cache keeps -1, and the following 1 is stored.
TEST(ChannelCaches, SettersStoreAndLog)
{
    ChannelFixture fixture;
    auto channel = fixture.addChannel(0, ChannelLIN);
    fixture.debugLog().log(3, "open");
    channel->setCachedHwState(5);
    EXPECT_EQ(channel->getCachedHwState(), -1);
    channel->setCachedHwState(1);
    EXPECT_EQ(channel->getCachedHwState(), 1);
    channel->setCachedBusSpeed(19200);
    EXPECT_EQ(channel->getCachedBusSpeed(), 19200);
    EXPECT_EQ(fixture.levelOf("Cached HwState: 5"), 'L');
    EXPECT_EQ(fixture.levelOf("Cached HwState: 1"), 'L');
    EXPECT_EQ(fixture.levelOf("Cached BusSpeed: 19200"), 'L');

    std::vector<CommandResultEntry> answer(1);
    answer[0].name = "x";
    channel->setLastAnswer(answer);
    EXPECT_EQ(channel->getLastAnswer().size(), 1u);
}

// LIN ids have six bits, so 63 is the last valid one. CAN ids have 11 bits, up to 2047, or 29 bits
// when the extended flag is given, up to 0x1FFFFFFF. The device channel sets no such limit.
TEST(ChannelIds, ValidFrameIdsByKind)
{
    const Channel lin(nullptr, 1, ChannelLIN), can(nullptr, 2, ChannelCAN), dev(nullptr, 0, ChannelDevice);
    struct Case {
        const Channel* channel;
        uint32_t id;
        bool extended;
        bool valid;
    } cases[] = {
        {&lin, 63, false, true},        {&lin, 64, false, false},      {&can, 2047, false, true},
        {&can, 2048, false, false},     {&can, 2048, true, true},      {&can, 0x1FFFFFFF, true, true},
        {&can, 0x20000000, true, false}, {&dev, 0xFFFFFFFF, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.channel->isValidFrameId(&c.id, c.extended), c.valid) << c.id;
}

// The codes reflect the order of the checks: a null result pointer gives -100008 even without a
// section, the device channel gives -100002, and a bus channel without a section gives -100010.
// With a section, -100008 means an unknown number and -100009 a known one without data.
TEST(ChannelStores, ReadersAndTheirCodes)
{
    ChannelFixture fixture;
    auto channel = fixture.addChannel(0, ChannelLIN);
    auto device = fixture.addChannel(1, ChannelDevice);
    ErrorCapture errors;
    _KXC_SIGNAL s;
    _KXC_FRAME f;
    EXPECT_EQ(channel->getSignal(0, nullptr, nullptr), -100008);
    EXPECT_EQ(errors.count("signal parameter should not be null"), 1);
    EXPECT_EQ(device->getSignal(0, &s, nullptr), -100002);
    EXPECT_EQ(channel->getSignal(0, &s, nullptr), -100010);
    EXPECT_EQ(channel->getLastFrame(0, &f), -100010);
    EXPECT_EQ(channel->getLastFrameById(0x10, nullptr), -100008);
    EXPECT_EQ(errors.count("frame parameter should not be null"), 1);

    channel->setSection(linSection());
    // Filled with a pattern so that the comparison below can show that getSignal clears the result
    // even when it has no value to give.
    std::memset(&s, 0xEE, sizeof(s));
    EXPECT_EQ(channel->getSignal(1, &s, nullptr), -100009);
    const _KXC_SIGNAL zero{};
    EXPECT_EQ(std::memcmp(&s, &zero, sizeof(s)), 0);
    EXPECT_EQ(channel->getSignal(2, &s, nullptr), -100008);
    EXPECT_EQ(channel->getLastFrame(5, &f), -100008);
    EXPECT_EQ(errors.count("frame number 5 does not exist"), 1);
    EXPECT_EQ(channel->getLastFrame(0, &f), -100009);

    _KXC_SIGNAL reported{};
    reported.index = 1;
    reported.value = 9;
    EXPECT_EQ(channel->storeReportedSignal(reported), 0);
    // The section has two signals, so index 2 is the first one that the store must reject.
    reported.index = 2;
    EXPECT_EQ(channel->storeReportedSignal(reported), -100008);
    int64_t time = 0;
    EXPECT_EQ(channel->getSignal(1, &s, &time), 0);
    EXPECT_EQ(s.value, 9u);
    EXPECT_GT(time, 1600000000000); // wall-clock milliseconds
}

// Assigning a section starts the channel afresh, even when it is the section already in place. The
// test first fills modes, stores and macro results, then checks that they are empty.
TEST(ChannelSection, AssignmentResetsModesAndStores)
{
    ChannelFixture fixture;
    auto channel = fixture.addChannel(0, ChannelLIN);
    const auto section = linSection();
    channel->setSection(section);
    channel->setDefaultModes(1, 3);
    channel->setFrameMode(0x10, 1);
    EXPECT_TRUE(channel->setSignalMode(0, 1));
    EXPECT_FALSE(channel->setSignalMode(7, 1));
    channel->getMacroResultStore().set(1, 2, 3, "");
    channel->processFrameReport(frameReport(makeFrame(0, 0x10, {1, 2})), false);
    _KXC_FRAME f;
    _KXC_SIGNAL s;
    // Makes sure there was something to lose; without these checks the -100009 results below would
    // prove nothing.
    ASSERT_EQ(channel->getLastFrame(0, &f), 0);
    ASSERT_EQ(channel->getSignal(0, &s, nullptr), 0);

    channel->setSection(section); // the same section again
    EXPECT_EQ(channel->getUnknownFrameMode(), 0u);
    EXPECT_EQ(channel->getKnownFrameMode(), 0u);
    EXPECT_EQ(channel->getLastFrame(0, &f), -100009);
    EXPECT_EQ(channel->getSignal(0, &s, nullptr), -100009);
    MacroResult r;
    EXPECT_FALSE(channel->getMacroResultStore().get(1, r));
    // Empties the queues of the first frame's reports, so the counts of 0 show that the second
    // frame was not reported. The frame and signal modes set earlier are gone along with the
    // defaults.
    fixture.queues().flush(-1);
    channel->processFrameReport(frameReport(makeFrame(0, 0x10, {1, 2})), false);
    EXPECT_EQ(fixture.queues().queuedCount(ReportFrame), 0u);
    EXPECT_EQ(fixture.queues().queuedCount(ReportSignal), 0u);
    EXPECT_EQ(channel->getFurtherManagers().size(), 1u);
    EXPECT_TRUE(channel->getFurtherManagers()[0]);
    channel->setSection(nullptr);
    // The entry for the section stays in the list but becomes empty when the section is removed.
    EXPECT_FALSE(channel->getFurtherManagers()[0]);
}

namespace {

// Notes the ids it is fed. processFrame runs on the handler's thread, so the test must hold the
// public mutex while it reads ids.
class RecordingProtocol : public ProtocolBase {
public:
    explicit RecordingProtocol(std::string name) : ProtocolBase(std::move(name)) {}
    void processFrame(const _KXC_JUMBO_FRAME& frame) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        ids.push_back(frame.frameId);
    }
    std::mutex mutex;
    std::vector<uint32_t> ids;
};

} // namespace

TEST(ChannelProtocolsThreaded, HandlerFeedsProtocolsWithSixBitIds)
{
    ChannelFixture fixture;
    auto device = fixture.addChannel(0, ChannelDevice);
    // A LIN channel accepts protocols and has a handler once the first is added; the device
    // channel returns no protocol and gets no handler.
    auto lin = fixture.addChannel(1, ChannelLIN);
    EXPECT_FALSE(device->create_ISO_TP_Protocol("tp", {}));
    EXPECT_FALSE(device->hasProtocolHandler());
    auto first = lin->create_ISO_TP_Protocol("tp", {});
    ASSERT_TRUE(first);
    EXPECT_TRUE(lin->hasProtocolHandler());
    auto recording = std::make_shared<RecordingProtocol>("rec");
    lin->addProtocol(recording);
    EXPECT_EQ(lin->getProtocolCount(), 2u);
    EXPECT_EQ(lin->getProtocolByName("rec"), recording);
    EXPECT_EQ(lin->getProtocolByIndex(0), first);
    EXPECT_FALSE(lin->getProtocolByIndex(2));

    lin->setDefaultModes(1, 1);
    // 0x80 | 0x3C is 0xBC, an id with a bit above the six that LIN uses. The channel cuts it to
    // 0x3C for the protocols as well as for the queued report.
    lin->processFrameReport(frameReport(makeFrame(1, 0x80 | 0x3C, {1})), false);
    // The handler works on its own thread, so the test polls for up to 2500 rounds of 2 ms, about
    // five seconds, and leaves as soon as an id has arrived.
    for (int i = 0; i < 2500; ++i) {
        std::lock_guard<std::mutex> guard(recording->mutex);
        if (!recording->ids.empty())
            break;
        std::this_thread::sleep_for(milliseconds(2));
    }
    {
        std::lock_guard<std::mutex> guard(recording->mutex);
        ASSERT_EQ(recording->ids.size(), 1u);
        EXPECT_EQ(recording->ids[0], 0x3Cu);
    }
    _KXC_FRAME f;
    ASSERT_EQ(fixture.queues().takeReports(&f, ReportFrame, 1, 1, 0), 1);
    EXPECT_EQ(f.frameId, 0x3Cu); // the queued report carries the 6-bit id
}

TEST(ChannelProtocolsThreaded, LastOwnerOnTheHandlerThreadDoesNotJoinItself)
{
    // The handler's thread holds the channel while it feeds a protocol; the
    // channel's other owners let go meanwhile, so the channel dies there.
    kxtest::Gate inside, release;
    class BlockingProtocol : public ProtocolBase {
    public:
        BlockingProtocol(kxtest::Gate& in, kxtest::Gate& out) : ProtocolBase("block"), in_(in), out_(out) {}
        void processFrame(const _KXC_JUMBO_FRAME&) override
        {
            // Tells the test that the handler is inside a protocol, then keeps it there until the
            // test lets go. This fixes the order that the test needs.
            in_.open();
            out_.wait();
        }
        kxtest::Gate& in_;
        kxtest::Gate& out_;
    };
    auto channel = std::make_shared<Channel>(nullptr, 1, ChannelLIN);
    // A weak pointer observes the channel's end without being an owner itself.
    std::weak_ptr<Channel> watch = channel;
    channel->addProtocol(std::make_shared<BlockingProtocol>(inside, release));
    channel->processFrameReport(frameReport(makeFrame(1, 1, {1})), false);
    ASSERT_TRUE(inside.wait());
    // Gives up the test's ownership while the handler is blocked. The channel has to survive this,
    // since the handler's own reference is now the one that keeps it alive.
    channel.reset();
    EXPECT_FALSE(watch.expired());
    // Once processFrame returns, the handler drops the last reference and the channel's destructor
    // runs on that thread. A thread can't join itself, so the destructor has to treat this case
    // separately.
    release.open();
    for (int i = 0; i < 2500 && !watch.expired(); ++i)
        std::this_thread::sleep_for(milliseconds(2));
    EXPECT_TRUE(watch.expired());
}

// Shutting the connection down from inside a callback must work on the callback's own thread and
// must prevent further calls.
TEST(ChannelCallbacksThreaded, ConnectionRunsTheCallbackThreadAndCloseInsideACallbackEndsIt)
{
    kxtest::LinkedDevice link(kxsim::LinkKind::Pty, 4);
    Channel* lin = link.connection->getChannelByNumber(1);
    ASSERT_NE(lin, nullptr);
    kxtest::Gate called;
    std::atomic<int> calls{0};
    // Written on the callback thread and read by the test, hence atomic.
    std::atomic<std::thread::id> caller{};
    kxtest::SlotFunction closeConnection = [&](const void*) {
        caller = std::this_thread::get_id();
        ++calls;
        link.connection->shutdown();
        called.open();
    };
    // The slot refers to closeConnection by address, so that object has to outlive the callbacks.
    lin->getCallbackSlot(ReportFrame).set(kxtest::callbackOf(&closeConnection));
    link.connection->getReportQueues().pushReport(frameReport(makeFrame(1, 0x10, {1})));
    ASSERT_TRUE(called.wait());
    EXPECT_NE(caller.load(), std::this_thread::get_id());
    EXPECT_TRUE(link.connection->isState(ConnectionState::Closed));
    link.connection->getReportQueues().pushReport(frameReport(makeFrame(1, 0x11, {1})));
    // Proves an absence, so there is no event to wait for. The pause gives a callback that was
    // still running the chance to pick up the second report and raise the count to 2.
    std::this_thread::sleep_for(milliseconds(150));
    EXPECT_EQ(calls, 1);
}
