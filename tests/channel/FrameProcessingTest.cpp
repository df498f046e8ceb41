// What a channel does with received frames: reporting modes, signal
// decoding, event-triggered frames, raw slave capture and the last-frame
// store, over LIN and CAN sections.

#include "channel/ChannelFixture.h"
#include "sdf/model/LINEventFrame.h"
#include "support/ModelBuilder.h"

#include <gtest/gtest.h>

using namespace kestrix;
using kxtest::ChannelFixture;
using kxtest::frameReport;
using kxtest::makeFrame;
using kxtest::ModelBuilder;
using Bytes = std::vector<uint8_t>;

namespace {

// Signals: 0 A (8 bits at 0), 1 B (4 bits at 8), 2 Arr (24-bit byte array
// at 8, in frame 1). Frames: 0 F0 0x10 (A, B), 1 F1 0x11 (Arr), 2 F2 0x12
// (4 bytes, no signals). Event-triggered frame 0x20 carries F0.
std::shared_ptr<sdf::model::AbstractSection> linSection()
{
    auto builder = ModelBuilder::lin();
    builder.master("M").slave("S", 1).signal("A", 8).signal("B", 4).signal("Arr", 24);
    builder.frame("F0", 0x10, 2, 1, {{0, 0}, {1, 8}}).frame("F1", 0x11, 4, 1, {{2, 8}}).frame("F2", 0x12, 4, 1, {});
    std::make_shared<sdf::model::LINEventFrame>(0, "ET", 0xFFFFFFFFu, 0x20, std::vector<uint32_t>{0})
        ->setParent(builder.description());
    return builder.build();
}

// Signals: 0 Mux (4 bits, multiplexer), 1 M1 (8 bits at 8 when Mux = 1),
// 2 M2 (8 bits at 8 when Mux = 2), 3 W (16 bits at 16, Motorola). Frames:
// 0 C0 0x100 standard (all four), 1 CX 0x100 extended (none).
std::shared_ptr<sdf::model::AbstractSection> canSection()
{
    constexpr uint32_t intel = ModelBuilder::kIntel;
    return ModelBuilder::can()
        .node("N")
        .signal("Mux", 4, intel | sdf::model::AbstractSignal::FLAG_MULTIPLEXER)
        .multiplexedSignal("M1", 8, intel, 0, 1)
        .multiplexedSignal("M2", 8, intel, 0, 2)
        .signal("W", 16, 0)
        .frame("C0", 0x100, 4, 0, {{0, 0}, {1, 8}, {2, 8}, {3, 23}})
        .frame("CX", 0x100, 8, 0, {}, sdf::model::AbstractFrame::FLAG_EXTENDED)
        .build();
}

struct Outcome {
    int frames = 0;
    std::vector<std::pair<uint32_t, uint64_t>> signals; // (index, value)
};

class FrameProcessing : public ::testing::Test {
protected:
    explicit FrameProcessing(int32_t protocolVersion = 1) : fixture(protocolVersion)
    {
        fixture.addChannel(0, ChannelDevice);
        lin = fixture.addChannel(1, ChannelLIN);
        can = fixture.addChannel(2, ChannelCAN);
        lin->setSection(linSection());
        can->setSection(canSection());
    }

    Outcome feed(Channel& channel, _KXC_FRAME frame, bool signalsOnly = false)
    {
        frame.channel = channel.getNumber();
        channel.processFrameReport(frameReport(frame), signalsOnly);
        Outcome out;
        _KXC_FRAME frames[8];
        out.frames = fixture.queues().takeReports(frames, ReportFrame, 8, channel.getNumber(), 0);
        _KXC_SIGNAL signals[16];
        const int n = fixture.queues().takeSignalReports(signals, 16, channel.getNumber(), -1);
        for (int i = 0; i < n; ++i)
            out.signals.emplace_back(signals[i].index, signals[i].isArray ? signals[i].array[0] : signals[i].value);
        fixture.queues().flush(-1);
        return out;
    }
    Outcome lin1(uint32_t id, Bytes data, uint16_t busFlags = 0, uint16_t frameFlags = 2)
    {
        _KXC_FRAME f = makeFrame(1, id, std::move(data));
        f.busFlags = busFlags;
        f.frameFlags = frameFlags;
        return feed(*lin, f);
    }

    ChannelFixture fixture;
    std::shared_ptr<Channel> lin;
    std::shared_ptr<Channel> can;
};

using Signals = std::vector<std::pair<uint32_t, uint64_t>>;

} // namespace

TEST_F(FrameProcessing, DefaultModesOffRemembersButQueuesNothing)
{
    const Outcome out = lin1(0x10, {0x12, 0x34});
    EXPECT_EQ(out.frames, 0);
    EXPECT_TRUE(out.signals.empty());
    _KXC_FRAME last;
    ASSERT_EQ(lin->getLastFrame(0, &last), 0);
    EXPECT_EQ(last.data[1], 0x34);
    int64_t arrival = 0;
    ASSERT_EQ(lin->getLastFrameById(0x10, &last, &arrival), 0);
    EXPECT_GT(arrival, 1600000000000);
    // Keys the SDF lacks are remembered too.
    lin1(0x2A, {1});
    EXPECT_EQ(lin->getLastFrameById(0x2A, &last), 0);
}

TEST_F(FrameProcessing, FrameModesDecideByKey)
{
    struct Step {
        uint32_t id;
        Bytes data;
        int frames;
    };
    struct Case {
        const char* what;
        uint32_t unknownMode, knownMode;
        uint32_t key, keyMode;
        std::vector<Step> steps;
    } cases[] = {
        {"mode 1 for one id", 0, 0, 0x10, 1, {{0x10, {1, 2}, 1}, {0x10, {1, 2}, 1}, {0x11, {1, 2, 3, 4}, 0}}},
        {"mode 3 for one id", 0, 0, 0x10, 3,
         {{0x10, {1, 2}, 1}, {0x10, {1, 2}, 0}, {0x10, {1, 3}, 1}, {0x10, {1, 3, 0}, 1}, {0x10, {1, 3, 0}, 0}}},
        {"mode 2 for a frame queues no frame", 0, 0, 0x10, 2, {{0x10, {1, 2}, 0}}},
        {"unknown frames on change", 3, 0, 0, 0, {{0x2A, {1}, 1}, {0x2A, {1}, 1}}},
        {"unknown frames every time", 1, 0, 0, 0, {{0x2A, {1}, 1}, {0x10, {1, 2}, 1}}},
        {"known frames every time", 0, 1, 0, 0, {{0x10, {1, 2}, 1}, {0x10, {1, 2}, 1}, {0x2A, {1}, 1}}},
    };
    for (const Case& c : cases) {
        lin->setSection(linSection());
        lin->setDefaultModes(c.unknownMode, c.knownMode);
        if (c.keyMode)
            lin->setFrameMode(c.key, c.keyMode);
        int step = 0;
        for (const Step& s : c.steps)
            EXPECT_EQ(lin1(s.id, s.data).frames, s.frames) << c.what << ", step " << step++;
    }
}

TEST_F(FrameProcessing, SignalModes)
{
    lin->setSignalMode(0, 3);
    lin->setSignalMode(1, 1);
    EXPECT_EQ(lin1(0x10, {0x05, 0x0A}).signals, (Signals{{0, 5}, {1, 0x0A}}));
    EXPECT_EQ(lin1(0x10, {0x05, 0x0A}).signals, (Signals{{1, 0x0A}}));
    EXPECT_EQ(lin1(0x10, {0x06, 0x0A}).signals, (Signals{{0, 6}, {1, 0x0A}}));
    // A decoded signal in mode 1 makes its frame's mode 1: the frame goes too.
    EXPECT_EQ(lin1(0x10, {0x06, 0x0A}).frames, 1);
    _KXC_SIGNAL s;
    ASSERT_EQ(lin->getSignal(0, &s, nullptr), 0);
    EXPECT_EQ(s.value, 6u);
    EXPECT_EQ(s.channel, 1);

    // A byte-array signal on change compares its bytes.
    lin->setSignalMode(2, 3);
    EXPECT_EQ(lin1(0x11, {0, 7, 8, 9}).signals, (Signals{{2, 7}}));
    EXPECT_EQ(lin1(0x11, {0, 7, 8, 9}).signals, Signals{});
    EXPECT_EQ(lin1(0x11, {1, 7, 8, 8}).signals, (Signals{{2, 7}}));
    ASSERT_EQ(lin->getSignal(2, &s, nullptr), 0);
    EXPECT_EQ(s.isArray, 1u);
    EXPECT_EQ(s.arrayLength, 3u);
    EXPECT_EQ(s.array[2], 8);
}

TEST_F(FrameProcessing, SignalsOnlyInFramesThatAreDecoded)
{
    lin->setSignalMode(0, 1);
    struct Case {
        const char* what;
        Bytes data;
        uint16_t busFlags, frameFlags;
        int frames;
        std::size_t signals;
    } cases[] = {
        {"plain", {1, 2}, 0, 2, 1, 1},
        {"transmission error: no signals, no mode 1", {1, 2}, 0, 3, 0, 0},
        {"frame kind bit 5", {1, 2}, 0, 2 | 0x20, 1, 0},
        {"bit 4 with another length", {1, 2, 3}, 0, 2 | 0x10, 1, 0},
        {"bit 4 with the wrong checksum model", {1, 2}, 0x01, 2 | 0x10, 1, 0},
        {"bit 4 matching", {1, 2}, 0, 2 | 0x10, 1, 1},
        {"no checksum: not looked up", {1, 2}, 0x04, 2, 0, 0},
        {"too short for B", {1}, 0, 2, 1, 1},
    };
    for (const Case& c : cases) {
        const Outcome out = lin1(0x10, c.data, c.busFlags, c.frameFlags);
        EXPECT_EQ(out.frames, c.frames) << c.what;
        EXPECT_EQ(out.signals.size(), c.signals) << c.what;
    }
    lin->setSignalMode(1, 1);
    EXPECT_EQ(lin1(0x10, {1}).signals, (Signals{{0, 1}})); // B lies beyond the one byte
}

TEST_F(FrameProcessing, EventTriggeredFrameDecodesTheCarriedFrame)
{
    lin->setSignalMode(0, 1);
    lin->setSignalMode(1, 1);
    EXPECT_EQ(lin1(0x20, {0x10, 0x0C}).signals, (Signals{{0, 0x10}, {1, 0x0C}}));
    // A carried id that the event-triggered frame does not list: unknown.
    EXPECT_EQ(lin1(0x20, {0x11, 0x0C}).signals, Signals{});
    _KXC_FRAME last;
    EXPECT_EQ(lin->getLastFrameById(0x20, &last), 0);
}

TEST_F(FrameProcessing, CanKeysMultiplexingAndByteOrder)
{
    for (int n = 0; n < 4; ++n)
        can->setSignalMode(n, 1);
    _KXC_FRAME f = makeFrame(2, 0x100, {0x01, 0xAB, 0x12, 0x34});
    // Mux 1: M1 present, M2 not; W Motorola at 23: bytes 2 and 3 as 0x1234.
    EXPECT_EQ(feed(*can, f).signals, (Signals{{0, 1}, {1, 0xAB}, {3, 0x1234}}));
    f.data[0] = 0x02;
    EXPECT_EQ(feed(*can, f).signals, (Signals{{0, 2}, {2, 0xAB}, {3, 0x1234}}));

    // Extended and standard 0x100 are two keys.
    can->setSection(canSection());
    can->setFrameMode(0x80000100u, 1);
    f.busFlags = 0x01;
    EXPECT_EQ(feed(*can, f).frames, 1);
    f.busFlags = 0;
    EXPECT_EQ(feed(*can, f).frames, 0);
    _KXC_FRAME last;
    ASSERT_EQ(can->getLastFrame(1, &last), 0);
    EXPECT_EQ(last.busFlags, 0x01);
    ASSERT_EQ(can->getLastFrameById(0x100, &last), 0);
    EXPECT_EQ(last.busFlags, 0);
}

TEST_F(FrameProcessing, SignalsOnlyCopyIsNeverQueuedNorRemembered)
{
    lin->setSignalMode(0, 1);
    lin->setDefaultModes(1, 1);
    _KXC_FRAME f = makeFrame(1, 0x10, {9, 1});
    const Outcome out = feed(*lin, f, true);
    EXPECT_EQ(out.frames, 0);
    EXPECT_EQ(out.signals, (Signals{{0, 9}}));
    _KXC_FRAME last;
    EXPECT_EQ(lin->getLastFrame(0, &last), -100009);
}

TEST_F(FrameProcessing, IdWithParityBitsStaysWithoutProtocol)
{
    lin->setDefaultModes(1, 1);
    _KXC_FRAME f = makeFrame(1, 0x80 | 0x10, {1, 2});
    _KXC_FRAME out;
    lin->processFrameReport(frameReport(f), false);
    ASSERT_EQ(fixture.queues().takeReports(&out, ReportFrame, 1, 1, 0), 1);
    EXPECT_EQ(out.frameId, 0x90u);
}

TEST_F(FrameProcessing, JumboFramesDecodeWithBoundedBitFields)
{
    // A jumbo frame's scalar starts at its bit position and, in Motorola
    // order, takes its higher bits from the bytes before.
    can->setSignalMode(3, 1);
    can->setKnownFrameMode(1);
    const auto jumbo = [&](uint32_t length) {
        static _KXC_JUMBO_FRAME j;
        j = _KXC_JUMBO_FRAME{};
        j.channel = 2;
        j.frameId = 0x100;
        j.length = length;
        j.data[0] = 0x09;
        j.data[1] = 0x1A;
        can->processJumboFrameReport(new ReceivedReport<_KXC_JUMBO_FRAME>(ReportJumboFrame, 2, j), false);
        std::vector<uint64_t> values;
        _KXC_SIGNAL signals[8];
        const int n = fixture.queues().takeSignalReports(signals, 8, 2, -1);
        for (int i = 0; i < n; ++i)
            values.push_back(signals[i].value);
        return values;
    };
    EXPECT_EQ(jumbo(4), std::vector<uint64_t>{0x1234});
    EXPECT_EQ(jumbo(2), std::vector<uint64_t>{}); // too short: skipped
    static _KXC_JUMBO_FRAME taken[4];
    EXPECT_EQ(fixture.queues().takeReports(taken, ReportJumboFrame, 4, 2, 0), 2);
    // Jumbo frames are not remembered.
    _KXC_FRAME last;
    EXPECT_EQ(can->getLastFrameById(0x100, &last), -100009);
}

TEST_F(FrameProcessing, RawSlaveResponsesByCounterAndFeature)
{
    // busFlags bit 4 and the request counter in bits 6..8.
    const auto response = [&](uint16_t counter, uint8_t first) {
        lin1(0x3D, {first, 2, 3, 4, 5, 6, 7, 8}, static_cast<uint16_t>(0x10 | (counter << 6)));
    };
    lin->updRawSlaveResponse();
    response(0, 1); // without feature 64: counter 0 is not stored
    response(2, 2);
    EXPECT_EQ(lin->rawSlaveByteCount(), 8u);
    EXPECT_EQ(lin->getRawMasterState().received, 1u);

    _KXC_TARGETID id = fixture.connection().getTargetId();
    id.hwtype = 0x509; // has feature 64
    fixture.connection().setTargetId(id);
    lin->updRawSlaveResponse();
    response(0, 3); // no request since the reset: any counter matches
    EXPECT_EQ(lin->rawSlaveByteCount(), 8u);
    lin->setPendingRawMasterState({0, 1, 0, 5});
    lin->activatePendingRawMasterState();
    response(4, 4);
    response(5, 5);
    uint8_t bytes[16] = {};
    EXPECT_EQ(lin->takeRawSlaveBytes(bytes, 16), 8u);
    EXPECT_EQ(bytes[0], 5);

    // The store keeps the newest bytes under its cap.
    lin->setRawSlaveLimit(20);
    for (uint8_t i = 0; i < 4; ++i)
        response(5, i);
    EXPECT_EQ(lin->rawSlaveByteCount(), 20u);
    EXPECT_EQ(lin->takeRawSlaveBytes(bytes, 16), 16u);
    EXPECT_EQ(bytes[4], 2); // 12 bytes dropped from the front: 4 of response 1 remain
}

namespace {

class FrameProcessingVersion0 : public FrameProcessing {
protected:
    FrameProcessingVersion0() : FrameProcessing(0) {}
};

} // namespace

TEST_F(FrameProcessingVersion0, DeviceReportsSignalsItself)
{
    lin->setSignalMode(0, 1);
    lin->setKnownFrameMode(1);
    const Outcome out = lin1(0x10, {1, 2});
    EXPECT_EQ(out.frames, 1);
    EXPECT_TRUE(out.signals.empty());
}
