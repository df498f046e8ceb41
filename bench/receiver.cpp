// The receiver's framing and dispatch over recorded streams of one million
// report messages: "frep" and "x" alone, and a mix of every frequent report
// through the handlers to the polling queues (with a consumer) or to a frame
// callback, with and without an 8-signal section decoding each frame.
// Messages per second, and per message in steady state the heap allocations
// and the mutex locks the receiving thread takes. KX_RECEIVER_MESSAGES sets
// the stream length (1,000,000 by default; fewer for callgrind runs).

#include "CounterNames.h"
#include "channel/Channel.h"
#include "device/BaseDeviceConnection.h"
#include "device/Connection.h"
#include "device/DebugLogFolder.h"
#include "dp/DpCodec.h"
#include "simdevice/SimReports.h"
#include "support/ModelBuilder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "AllocationCounter.h"
#include "MutexCounter.h"

namespace {

// Every run of this program carries all of its counters.
constexpr const char* kCounters[] = {"allocs/msg", "locks/msg", "messages", "logged", "taken frames",
                                      "callback frames"};

const int kMessages = [] {
    const char* text = std::getenv("KX_RECEIVER_MESSAGES");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 1000000;
}();

// Alternating frame reports as a LIN device sends them: "frep" with its
// header, timestamp, flags and frame bytes; "x" with its compact block.
std::vector<uint8_t> recordStream(int messages = kMessages)
{
    std::vector<uint8_t> stream;
    alignas(8) uint8_t buffer[256];
    for (int i = 0; i < messages; ++i) {
        DP_Context* w = DP_initWriter(buffer, sizeof(buffer));
        if (i % 2 == 0) {
            DP_addElements(w, DP_NAME, "frep", DP_NAMED_INT, "chid", 1, DP_LONG, i, DP_BYTE, 0x00, DP_BYTE,
                           0x10, DP_BYTE, i & 0xFF, DP_BYTE, 0x55, DP_BYTE, 0x3C, DP_END);
        } else {
            const uint8_t block[] = {0x01, 0x00, 0x00, 0x00, 0xA5, 0x10, static_cast<uint8_t>(i >> 24),
                                     static_cast<uint8_t>(i >> 16), static_cast<uint8_t>(i >> 8),
                                     static_cast<uint8_t>(i), 0x11, 0x22};
            DP_addElements(w, DP_NAME, "x", DP_BIN, block, static_cast<int>(sizeof(block)), DP_END);
        }
        stream.insert(stream.end(), w->message, w->message + w->length);
    }
    return stream;
}

// Replays the stream in reads of at most 4096 bytes, as a serial port does.
class ReplayTransport : public kestrix::BaseDeviceConnection {
public:
    explicit ReplayTransport(const std::vector<uint8_t>& stream, const kestrix::DebugLogPlace& logPlace = {})
        : BaseDeviceConnection(1u, logPlace), stream_(stream)
    {
    }
    ~ReplayTransport() override { closeAndWait(); }
    void rewind() { offset_ = 0; }
    bool done() const { return offset_ == stream_.size(); }

    int32_t read(uint8_t* buffer, uint32_t length) override
    {
        const std::size_t n = std::min<std::size_t>({length, 4096u, stream_.size() - offset_});
        std::memcpy(buffer, stream_.data() + offset_, n);
        offset_ += n;
        return static_cast<int32_t>(n);
    }
    int32_t writeRaw(const uint8_t*, uint32_t length) override { return static_cast<int32_t>(length); }
    uint32_t getDefaultTimeout() const override { return 500; }
    // Not opened: the connection then runs no receiver thread of its own.
    bool open() override { return false; }
    void close() override {}
    bool isClosed() override { return true; }

private:
    const std::vector<uint8_t>& stream_;
    std::size_t offset_ = 0;
};

// The whole stream through the receiver's passes, and what stayed queued.
void replay(ReplayTransport& transport, kestrix::ReceiverThread& receiver)
{
    transport.rewind();
    while (!transport.done())
        receiver.runPass();
    while (receiver.getQueuedReportCount() > 0)
        receiver.runPass();
}

// The timed passes over the stream: messages/s, and per message the heap
// allocations and the mutex locks of the receiving thread.
void measureReplays(benchmark::State& state, ReplayTransport& transport, kestrix::ReceiverThread& receiver)
{
    uint64_t allocations = 0;
    kxbench::countMutexLocks(true);
    const uint64_t locksBefore = kxbench::mutexLocks();
    for (auto _ : state) {
        const uint64_t before = kxbench::allocations();
        replay(transport, receiver);
        allocations += kxbench::allocations() - before;
    }
    const uint64_t locks = kxbench::mutexLocks() - locksBefore;
    kxbench::countMutexLocks(false);
    const double messages = static_cast<double>(state.iterations()) * kMessages;
    state.SetItemsProcessed(static_cast<int64_t>(messages));
    state.counters["allocs/msg"] = static_cast<double>(allocations) / messages;
    state.counters["locks/msg"] = static_cast<double>(locks) / messages;
}

// A connection over the transport, established by hand at protocol
// version 4, with channels 0, 1, ... of the kinds given.
std::shared_ptr<kestrix::Connection> establish(ReplayTransport* transport, std::initializer_list<uint32_t> kinds)
{
    auto connection = std::make_shared<kestrix::Connection>(transport);
    connection->setState(kestrix::ConnectionState::Established);
    connection->setProtocolSupportVersion(4);
    uint32_t number = 0;
    for (uint32_t kind : kinds)
        connection->addChannel(std::make_shared<kestrix::Channel>(connection.get(), number++, kind));
    return connection;
}

void BM_ReceiverFramingAndDispatch(benchmark::State& state)
{
    kxbench::declareCounters(state, kCounters);
    static const std::vector<uint8_t> stream = recordStream();
    auto* transport = new ReplayTransport(stream);
    auto connection = establish(transport, {kestrix::ChannelDevice, kestrix::ChannelLIN});
    kestrix::ReceiverThread& receiver = connection->getReceiver();

    // One warm-up pass over the stream fills the record pool.
    replay(*transport, receiver);
    measureReplays(state, *transport, receiver);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_ReceiverFramingAndDispatch)->Unit(benchmark::kMillisecond)->Iterations(5);

// The frame stream with the debug log open: the receiver still runs, and the
// log holds a line for every message ("logged" equals "messages").
void BM_ReceiverFramingWithDebugLogOpen(benchmark::State& state)
{
    kxbench::declareCounters(state, kCounters);
    constexpr int kLoggedMessages = 100000; // one log file, no rotation
    static const std::vector<uint8_t> stream = recordStream(kLoggedMessages);
    kxtest::DebugLogFolder folder;
    auto* transport = new ReplayTransport(stream, folder.place());
    transport->getDebugLog().log(6, "benchmark start"); // opens the file
    auto connection = establish(transport, {kestrix::ChannelDevice, kestrix::ChannelLIN});
    kestrix::ReceiverThread& receiver = connection->getReceiver();
    for (auto _ : state)
        replay(*transport, receiver);
    const std::string name = transport->getDebugLog().getName();
    connection.reset();
    std::size_t logged = 0;
    for (const std::string& line : folder.lines(name))
        logged += line.size() > 5 && line[0] == '[' && line[4] == ']';
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLoggedMessages);
    state.counters["messages"] = static_cast<double>(state.iterations()) * kLoggedMessages;
    state.counters["logged"] = static_cast<double>(logged);
}
BENCHMARK(BM_ReceiverFramingWithDebugLogOpen)->Unit(benchmark::kMillisecond)->Iterations(1);

namespace rep = kxsim::reports;

// Eight reports in turn: "frep"; "x" with 8 bytes (remembered); "x" without
// data (the remembered ones); "x" with 20 bytes (a jumbo frame on the CAN
// channel); "srep"; "evrep"; "mrep"; "m".
std::vector<uint8_t> recordMixedStream()
{
    std::vector<uint8_t> stream;
    const uint32_t linId = rep::linIdField(0, 0x5A, 0x10);
    const std::vector<uint8_t> twenty(20, 0x33);
    for (int i = 0; i < kMessages; ++i) {
        const auto t = static_cast<uint32_t>(i);
        std::vector<uint8_t> m;
        switch (i % 8) {
        case 0: m = rep::frep(1, i, 0x00, {0x10, static_cast<uint8_t>(i), 2, 3, 4, 5, 6, 7, 8, 0x5A}); break;
        case 1: m = rep::x(-1, rep::xBlock(0x01, 0x00, linId, t, {static_cast<uint8_t>(i), 2, 3, 4, 5, 6, 7, 8})); break;
        case 2: m = rep::x(-1, rep::xBlock(0x01, 0x00, linId, t, {})); break;
        case 3: m = rep::x(-1, rep::xBlock(0x02, 0x00, 0x123, t, twenty)); break;
        case 4: m = rep::srep(1, i, 0, kxsim::Element::u32(t & 0xFF)); break;
        case 5: m = rep::evrep(1, i, 3, i); break;
        case 6: m = rep::mrep(1, 2, 7, 0, i); break;
        default: m = rep::m(1, t, {0x00, 0x41, 0x05, static_cast<uint8_t>(i)}); break;
        }
        stream.insert(stream.end(), m.begin(), m.end());
    }
    return stream;
}

// A LIN section whose frame 0x10 carries eight signals of 8 bits.
std::shared_ptr<sdf::model::AbstractSection> eightSignalSection()
{
    kxtest::ModelBuilder builder = kxtest::ModelBuilder::lin();
    builder.master("Master");
    kxtest::ModelBuilder::SignalPositions positions;
    for (int32_t s = 0; s < 8; ++s) {
        std::string name = "S";
        name += std::to_string(s);
        builder.signal(name, 8);
        positions.emplace_back(s, 8 * s);
    }
    builder.frame("F", 0x10, 8, 0, positions);
    return builder.build();
}

enum Sink { ToQueues = 0, ToCallback = 1 };

std::atomic<uint64_t> gCallbackFrames{0};

void countFrame(const kestrix::ReportCallback&, const void*)
{
    gCallbackFrames.fetch_add(1, std::memory_order_relaxed);
}

// state.range(0): the sink; state.range(1): 1 to decode the eight signals
// of each LIN frame.
void BM_ReceiverMixedReports(benchmark::State& state)
{
    kxbench::declareCounters(state, kCounters);
    static const std::vector<uint8_t> stream = recordMixedStream();
    const auto sink = static_cast<Sink>(state.range(0));
    const bool decode = state.range(1) != 0;
    auto* transport = new ReplayTransport(stream);
    auto connection = establish(transport, {kestrix::ChannelDevice, kestrix::ChannelLIN, kestrix::ChannelCAN});
    kestrix::Channel& lin = *connection->getChannelByNumber(1);
    lin.setSection(eightSignalSection());
    lin.setDefaultModes(1, 1);
    connection->getChannelByNumber(2)->setDefaultModes(1, 1);
    for (int s = 0; decode && s < 8; ++s)
        lin.setSignalMode(s, 1);
    kestrix::ReportQueueThread& queues = connection->getReportQueues();
    if (sink == ToCallback) {
        queues.start();
        kestrix::ReportCallback callback;
        callback.invoke = &countFrame;
        lin.getCallbackSlot(kestrix::ReportFrame).set(callback);
    }
    // The consumer of the polling queues, as an application polls them:
    // frames of the LIN channel and jumbo frames of the CAN channel in
    // batches of 64, resting a little when it found none.
    std::atomic<bool> consuming{true};
    std::atomic<uint64_t> taken{0};
    std::thread consumer([&] {
        std::vector<_KXC_FRAME> frames(64);
        std::vector<_KXC_JUMBO_FRAME> jumbos(64);
        while (consuming.load(std::memory_order_relaxed)) {
            const int n = queues.takeReports(frames.data(), kestrix::ReportFrame, 64, 1, 0) +
                          queues.takeReports(jumbos.data(), kestrix::ReportJumboFrame, 64, 2, 0);
            taken.fetch_add(static_cast<uint64_t>(n), std::memory_order_relaxed);
            if (n == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });

    kestrix::ReceiverThread& receiver = connection->getReceiver();
    replay(*transport, receiver);  // warm-up: pools, stores and queues reach their size
    measureReplays(state, *transport, receiver);
    consuming = false;
    consumer.join();
    state.counters["taken frames"] = static_cast<double>(taken.load());
    if (sink == ToCallback)
        state.counters["callback frames"] = static_cast<double>(gCallbackFrames.exchange(0));
}
BENCHMARK(BM_ReceiverMixedReports)
    ->ArgNames({"callback", "decode"})
    ->Args({ToQueues, 0})
    ->Args({ToQueues, 1})
    ->Args({ToCallback, 0})
    ->Args({ToCallback, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
