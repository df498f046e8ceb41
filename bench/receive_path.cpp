// The receive path after the receiver's framing: one million recorded "frep"
// and "x" messages read with the DP reader as the handlers read them, filled
// into frame records, processed by their channel on a section of 64 frames of
// 8 signals and pushed to the report queues, drained by (a) a taker thread
// that polls two interleaved channels in batches of 64 or (b) a frame
// callback on the user-callback thread. Modes: the default frame modes 1
// only; every signal in mode 1; every signal in mode 3 with 10 % of the
// frames changed. Also: a take on an empty queue against one while 2000
// reports of another channel are queued.

#include "channel/Channel.h"
#include "channel/ReportQueueThread.h"
#include "channel/ReportRecords.h"
#include "device/BaseDeviceConnection.h"
#include "device/Connection.h"
#include "dp/DpCodec.h"
#include "support/ModelBuilder.h"

#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <thread>
#include <vector>

#include "AllocationCounter.h"

namespace {

using namespace kestrix;

constexpr int kMessages = 1000000;
constexpr int kFrames = 64;
constexpr int kSignalsPerFrame = 8;

class NoTransport : public BaseDeviceConnection {
public:
    NoTransport() : BaseDeviceConnection(4243u, DebugLogPlace{"", 0}) {}
    int32_t read(uint8_t*, uint32_t) override { return 0; }
    int32_t writeRaw(const uint8_t*, uint32_t length) override { return static_cast<int32_t>(length); }
    uint32_t getDefaultTimeout() const override { return 500; }
    bool open() override { return false; }
    void close() override {}
    bool isClosed() override { return true; }
};

std::shared_ptr<sdf::model::AbstractSection> section()
{
    auto builder = kxtest::ModelBuilder::lin("BENCH");
    builder.master("M");
    std::string name;
    for (int s = 0; s < kFrames * kSignalsPerFrame; ++s) {
        name.assign(1, 'S').append(std::to_string(s));
        builder.signal(name, 8);
    }
    for (int f = 0; f < kFrames; ++f) {
        kxtest::ModelBuilder::SignalPositions positions;
        for (int s = 0; s < kSignalsPerFrame; ++s)
            positions.emplace_back(f * kSignalsPerFrame + s, s * 8);
        name.assign(1, 'F').append(std::to_string(f));
        builder.frame(name, static_cast<uint32_t>(f), 8, 0, positions);
    }
    return builder.build();
}

// Each message after its name and "chid" (as the receiver leaves the reader):
// "frep" on channel 1 and "x" on channel 2, alternating; changePercent of the
// frames carry data that differs from the frame before with their id.
struct Recording {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> offsets;
};

Recording record(int changePercent)
{
    Recording r;
    alignas(8) uint8_t buffer[256];
    for (int i = 0; i < kMessages; ++i) {
        const uint8_t id = static_cast<uint8_t>((i / 2) % kFrames);
        const int round = (i / 2) / kFrames;
        const bool change = (round * 7 + id) % 100 < changePercent;
        const uint8_t v = static_cast<uint8_t>(change ? round : 0);
        DP_Context* w = DP_initWriter(buffer, sizeof(buffer));
        if (i % 2 == 0) {
            DP_addElements(w, DP_NAME, "frep", DP_NAMED_INT, "chid", 1, DP_LONG, i, DP_BYTE, 0x00, DP_BYTE, id,
                           DP_BYTE, v, DP_BYTE, 2, DP_BYTE, 3, DP_BYTE, 4, DP_BYTE, 5, DP_BYTE, 6, DP_BYTE, 7,
                           DP_BYTE, 8, DP_BYTE, 0x3C, DP_END);
        } else {
            const uint8_t block[] = {0x02, 0x00, 0x00, 0x00, 0xA5, id, uint8_t(i >> 24), uint8_t(i >> 16),
                                     uint8_t(i >> 8), uint8_t(i), v, 2, 3, 4, 5, 6, 7, 8};
            DP_addElements(w, DP_NAME, "x", DP_BIN, block, static_cast<int>(sizeof(block)), DP_END);
        }
        r.offsets.push_back(static_cast<uint32_t>(r.bytes.size()));
        r.bytes.insert(r.bytes.end(), w->message, w->message + w->length);
    }
    r.offsets.push_back(static_cast<uint32_t>(r.bytes.size()));
    return r;
}

const Recording& recording(int changePercent)
{
    static const Recording unchanged = record(0);
    static const Recording tenPercent = record(10);
    return changePercent ? tenPercent : unchanged;
}

struct Setup {
    std::shared_ptr<Connection> connection;
    std::shared_ptr<Channel> channels[3];

    Setup()
    {
        connection = std::make_shared<Connection>(new NoTransport);
        connection->setProtocolSupportVersion(4);
        const auto shared = section();
        for (uint16_t n = 0; n < 3; ++n) {
            channels[n] = std::make_shared<Channel>(connection.get(), n, n == 0 ? ChannelDevice : ChannelLIN);
            connection->addChannel(channels[n]);
            if (n)
                channels[n]->setSection(shared);
        }
    }
    ReportQueueThread& queues() { return connection->getReportQueues(); }
};

// One message as the "frep" and "x" handlers read, fill and hand it on.
void handle(Setup& s, const uint8_t* message, uint32_t length)
{
    DP_Context* reader = DP_openReader(message, static_cast<int>(length));
    char name[33];
    int chid = -1;
    if (!reader || DP_getReaderMessageName(reader, name, static_cast<int>(sizeof(name))) != 0 ||
        DP_getElements(reader, DP_NAME, name, DP_MORE) != 0) {
        DP_closeReader(reader);
        return;
    }
    ReportQueueThread& queues = s.queues();
    if (name[0] == 'f') {
        DP_getElements(reader, DP_NAMED_INT, "chid", &chid, DP_MORE);
        int32_t time = 0;
        uint8_t flags = 0;
        uint8_t bytes[10];
        uint32_t n = 0;
        DP_getElements(reader, DP_LONG, &time, DP_BYTE, &flags, DP_MORE);
        while (n < 10 && DP_getElements(reader, DP_BYTE, &bytes[n], DP_MORE) == 0)
            ++n;
        _KXC_FRAME f;
        Channel& channel = *s.channels[chid];
        if (DP_getElements(reader, DP_END) == 0 &&
            fillFrameFromFrep(f, channel.getNumber(), static_cast<uint32_t>(time), flags, bytes, n, hostTimeNow()))
            channel.processFrameReport(queues.makeReport(ReportFrame, channel.getNumber(), f), false);
    } else {
        const uint8_t* block = nullptr;
        unsigned int blockLength = 0;
        CompactFrame parts;
        _KXC_FRAME f;
        if (DP_getElements(reader, DP_BIN, &block, &blockLength, DP_END) == 0 &&
            parseCompactFrame(block, blockLength, parts)) {
            Channel& channel = *s.channels[parts.channel() % 3];
            if (fillFrameFromCompact(f, parts, channel.getKind(), parts.data, parts.dataLength, hostTimeNow()))
                channel.processFrameReport(queues.makeReport(ReportFrame, channel.getNumber(), f), false);
        }
    }
    DP_closeReader(reader);
}

void pinToOneCore()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(sched_getcpu(), &set);
    pthread_setaffinity_np(pthread_self(), sizeof(set), &set);
}

enum Mode { DefaultFrameMode = 0, SignalsEvery = 1, SignalsOnChange = 2 };
enum Sink { Taker = 0, Callback = 1, NoSink = 2 };

void configure(Setup& s, Mode mode)
{
    for (int c = 1; c <= 2; ++c) {
        Channel& channel = *s.channels[c];
        if (mode == DefaultFrameMode)
            channel.setDefaultModes(1, 1);
        for (int n = 0; mode != DefaultFrameMode && n < kFrames * kSignalsPerFrame; ++n)
            channel.setSignalMode(n, mode == SignalsEvery ? 1 : 3);
    }
}

void BM_ReceivePath(benchmark::State& state)
{
    const Mode mode = static_cast<Mode>(state.range(0));
    const Sink sink = static_cast<Sink>(state.range(1));
    const Recording& r = recording(mode == SignalsOnChange ? 10 : 0);
    Setup s;
    configure(s, mode);
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> consumed{0};
    std::thread taker;
    std::function<void(const void*)> onFrame = [&](const void*) { consumed.fetch_add(1, std::memory_order_relaxed); };
    if (sink == Taker) {
        taker = std::thread([&] {
            static _KXC_FRAME frames[64];
            static _KXC_SIGNAL signals[64];
            static _KXC_JUMBO_FRAME jumbos[64];
            while (!stop.load(std::memory_order_relaxed)) {
                uint64_t n = 0;
                for (uint32_t c = 1; c <= 2; ++c) {
                    n += s.queues().takeReports(frames, ReportFrame, 64, c, 0);
                    n += s.queues().takeReports(jumbos, ReportJumboFrame, 64, c, 0);
                    n += s.queues().takeSignalReports(signals, 64, c, -1);
                }
                consumed.fetch_add(n, std::memory_order_relaxed);
                // A polling application: nothing there, look again shortly.
                if (!n)
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        });
    } else if (sink == Callback) {
        ReportCallback callback;
        callback.invoke = [](const ReportCallback& self, const void* value) {
            (*static_cast<std::function<void(const void*)>*>(self.user))(value);
        };
        callback.user = &onFrame;
        s.channels[1]->getCallbackSlot(ReportFrame).set(callback);
        s.channels[2]->getCallbackSlot(ReportFrame).set(callback);
        s.queues().start();
    }
    pinToOneCore();
    const auto run = [&] {
        for (int i = 0; i < kMessages; ++i)
            handle(s, r.bytes.data() + r.offsets[i], r.offsets[i + 1] - r.offsets[i]);
    };
    run(); // warm-up: pools and state arrays reach their steady size
    if (sink == Taker && consumed.load() == 0 && s.queues().queuedCount(ReportFrame) == 0) {
        state.SkipWithError("nothing reached the queues");
        stop = true;
        taker.join();
        return;
    }
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = kxbench::allocations();
        run();
        allocations += kxbench::allocations() - before;
    }
    // Drain what is still queued before the sinks stop.
    for (int i = 0; i < 200 && (s.queues().queuedCount(ReportFrame) || s.queues().queuedCount(ReportCallbackQueue));
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    stop = true;
    if (taker.joinable())
        taker.join();
    s.queues().stop();
    s.queues().joinThread();
    const double messages = static_cast<double>(state.iterations()) * kMessages;
    state.SetItemsProcessed(static_cast<int64_t>(messages));
    state.counters["allocs/msg"] = static_cast<double>(allocations) / messages;
    state.counters["consumed"] = static_cast<double>(consumed.load());
}
BENCHMARK(BM_ReceivePath)
    ->ArgNames({"mode", "sink"})
    ->ArgsProduct({{DefaultFrameMode, SignalsEvery, SignalsOnChange}, {Taker, Callback, NoSink}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// Reports queued per second with signals decoded, no consumer: the
// producer's share alone (the queues stay at their 2000 cap).
void BM_QueuedReportsWithSignals(benchmark::State& state)
{
    const Recording& r = recording(0);
    Setup s;
    configure(s, SignalsEvery);
    pinToOneCore();
    for (int i = 0; i < kMessages; ++i)
        handle(s, r.bytes.data() + r.offsets[i], r.offsets[i + 1] - r.offsets[i]);
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = kxbench::allocations();
        for (int i = 0; i < kMessages; ++i)
            handle(s, r.bytes.data() + r.offsets[i], r.offsets[i + 1] - r.offsets[i]);
        allocations += kxbench::allocations() - before;
    }
    // Each message: its 8 signals, the frame and the frame's jumbo copy.
    const double messages = static_cast<double>(state.iterations()) * kMessages;
    state.SetItemsProcessed(static_cast<int64_t>(messages * (kSignalsPerFrame + 2)));
    state.counters["allocs/msg"] = static_cast<double>(allocations) / messages;
}
BENCHMARK(BM_QueuedReportsWithSignals)->Unit(benchmark::kMillisecond)->Iterations(3);

// A take for channel 1 on an empty queue, and while 2000 reports of channel
// 2 are queued.
void BM_Take(benchmark::State& state)
{
    Setup s;
    const bool othersQueued = state.range(0) != 0;
    if (othersQueued)
        for (int i = 0; i < 2000; ++i)
            s.queues().pushReport(
                s.queues().makeReport(ReportFrame, 2, _KXC_FRAME{2, 0, 0, 1, 1, {}, 2, 0, 0}));
    _KXC_FRAME out[64];
    for (auto _ : state)
        benchmark::DoNotOptimize(s.queues().takeReports(out, ReportFrame, 64, 1, 0));
}
BENCHMARK(BM_Take)->ArgName("others2000")->Arg(0)->Arg(1);

} // namespace
