// The ISO-TP engine: its cost per frame on the in-process bus (a 4095-byte
// request to a node that answers 76 01), and a 4095-byte request and
// response against the simulated ECU (block size, STmin and slot times 0;
// over UDP also block size 16) per link (0 pty, 1 TCP, 2 UDP), beside a baseline of as many bare injects, each with its
// read-back awaited, posted two ahead as the engine posts them.

#include "CounterNames.h"
#include "channel/Channel.h"
#include "device/Connection.h"
#include "device/SimFixture.h"
#include "device/TransactionQueue.h"
#include "diag/ChannelIsoTpLink.h"
#include "diag/Protocol_ISO_TP.h"
#include "diag/ServiceISOTP.h"
#include "simdevice/SimEcu.h"
#include "support/IsoTpTestBus.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>

#include "AllocationCounter.h"

namespace {

// Every run of this program carries all of its counters.
constexpr const char* kCounters[] = {"ns_per_frame", "allocs_per_frame", "frames"};

using namespace kestrix;
using Bytes = std::vector<uint8_t>;

// The largest length that the 12-bit length field of a classic ISO-TP first frame can hold
// (0xFFF).
constexpr std::size_t kMessage = 4095;
constexpr uint16_t kCan = 2;

// Puts the service id in byte 0 and the low byte of the index in the rest: message(0x36) starts 36
// 01 02, and index 256 wraps to 00.
Bytes message(uint8_t first)
{
    Bytes bytes(kMessage);
    for (std::size_t i = 0; i < kMessage; ++i)
        bytes[i] = static_cast<uint8_t>(i == 0 ? first : i);
    return bytes;
}

// The id set here and byte 0 of the request data must agree. The nodes answer with 0x76, which is
// 0x36 + 0x40, the positive response to that id.
std::shared_ptr<ServiceISOTP> makeService(const std::shared_ptr<Protocol_ISO_TP>& protocol)
{
    auto service = std::make_shared<ServiceISOTP>("bench", *protocol);
    service->setParent(protocol);
    service->setRequestSlotTime(0);
    service->setResponseSlotTime(0);
    service->setServiceID(0x36);
    service->setRequestData(message(0x36));
    return service;
}

// Mirrors the service: the node listens on the request id and sends on the response id. The values
// are copied once, so set up the service's addressing before calling this.
kxsim::IsoTpNodeConfig nodeFor(const ServiceISOTP& s)
{
    kxsim::IsoTpNodeConfig c;
    c.receiveId = s.getRequestFrameID();
    c.sendId = s.getResponseFrameID();
    c.frameLength = s.getFrameLength();
    c.padding = s.getPaddingByte();
    return c;
}

void BM_EngineOnInProcessBus(benchmark::State& state)
{
    kxbench::declareCounters(state, kCounters);
    auto channel = std::make_shared<Channel>(nullptr, 1, ChannelCAN);
    auto protocol = std::dynamic_pointer_cast<Protocol_ISO_TP>(channel->create_ISO_TP_Protocol("bench", {}));
    auto service = makeService(protocol);
    auto bus = std::make_shared<kxtest::IsoTpTestBus>(protocol);
    bus->setRecording(false);
    auto config = nodeFor(*service);
    // Two bytes fit in a single frame, so nearly all the measured work is the sending of the
    // request.
    config.defaultAnswer = {{{0x76, 0x01}}};
    bus->setPeer(std::make_shared<kxsim::SimIsoTpNode>(config));
    service->setLink(bus);
    // Adding 6 before dividing by 7 rounds up: after the 6 bytes in the first frame 4089 remain,
    // which is 584 full frames and one byte more. Flow control and the answer are not counted.
    const int64_t frames = 1 + (kMessage - 6 + 6) / 7;  // first frame and 585 consecutive frames
    uint64_t allocations = 0;
    for (auto _ : state) {
        // Read around the call alone, so that allocations made outside it stay out of the sum.
        const uint64_t before = kxbench::allocations();
        if (service->executeService() != 0)
            state.SkipWithError("transfer failed");
        allocations += kxbench::allocations() - before;
    }
    service->setLink(nullptr);
    // The rate flag divides the frames by the elapsed time and the invert flag turns that into
    // seconds per frame: 0.5 s for 1000000 frames gives 5e-7, which is 500 ns.
    state.counters["ns_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations() * frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations() * frames);
}
BENCHMARK(BM_EngineOnInProcessBus)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Any number other than 0 and 1 selects UDP.
kxsim::LinkKind linkOf(int64_t n)
{
    return n == 0 ? kxsim::LinkKind::Pty : n == 1 ? kxsim::LinkKind::Tcp : kxsim::LinkKind::Udp;
}

std::unique_ptr<kxtest::LinkedDevice> openLink(kxsim::LinkKind kind)
{
    kxsim::DeviceConfig config;
    config.channels = {{0, 99, "DEVICE"}, {1, 0, "LIN1"}, {kCan, 1, "CAN1"}};
    auto link = std::make_unique<kxtest::LinkedDevice>(kind, 4, config);
    link->connection->getTransactionQueue().setMessageBufferSize(5120);
    // Runs one operation on the channel here, so that any cost of its first use falls outside the
    // timed loops.
    link->connection->getChannelByNumber(kCan)->executeNop();
    return link;
}

void BM_EcuExchange(benchmark::State& state)
{
    kxbench::declareCounters(state, kCounters);
    auto link = openLink(linkOf(state.range(0)));
    // Refers to the device owned by link, so it must be declared after link to be destroyed before
    // it.
    kxsim::SimEcu ecu(*link->device, true);
    auto protocol = std::dynamic_pointer_cast<Protocol_ISO_TP>(
        link->connection->getChannelByNumber(kCan)->create_ISO_TP_Protocol("bench", {}));
    auto service = makeService(protocol);
    // A block size keeps the device's bursts of datagrams within the UDP
    // socket's buffer (the simulated device sends a block at once).
    service->setResponseBlockSize(static_cast<uint8_t>(state.range(1)));
    auto config = nodeFor(*service);
    // The answer is as long as the request, so the response direction also takes 586 frames.
    config.defaultAnswer = {{message(0x76)}};
    ecu.setPeer(kCan, config);
    for (auto _ : state) {
        if (service->executeService() != 0) {
            state.SkipWithError("transfer failed");
            break;
        }
        // Inside the timed loop, so its cost is part of each exchange, as it is in the baseline.
        ecu.clearInjected();
    }
    // 586 data frames in each direction, 1172 together; flow control frames are left out.
    state.counters["frames"] = 2 * 586;
}
// Real time is used because the exchange includes waiting for the link, which this thread's CPU
// time would miss.
BENCHMARK(BM_EcuExchange)->Args({0, 0})->Args({1, 0})->Args({2, 0})->Args({2, 16})->ArgNames({"link", "blocksize"})->Unit(benchmark::kMillisecond)->UseRealTime();

// Counts the device's own transmissions on the channel.
class ReadBackCounter : public ProtocolBase {
public:
    explicit ReadBackCounter(const Channel* channel) : ProtocolBase("count", channel) {}
    // Must run on another thread than waitFor, which blocks its caller until the count arrives
    // here.
    void processFrame(const _KXC_JUMBO_FRAME& frame) override
    {
        if (frame.frameFlags & 2) {
            std::lock_guard<std::mutex> guard(mutex_);
            ++count_;
            signal_.notify_all();
        }
    }
    // The count is cumulative since the last reset, so a target already reached returns at once.
    // False means that 2 seconds passed without reaching it.
    bool waitFor(uint64_t count)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return signal_.wait_for(lock, std::chrono::seconds(2), [&] { return count_ >= count; });
    }
    // A read-back that arrives after the reset counts towards the new round, which is why each
    // round ends by waiting for all of its frames.
    void reset()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        count_ = 0;
    }

private:
    // Guards count_, which is written by processFrame and reset and read by waitFor.
    std::mutex mutex_;
    std::condition_variable signal_;
    uint64_t count_ = 0;
};

void BM_BareInjects(benchmark::State& state)
{
    kxbench::declareCounters(state, kCounters);
    auto link = openLink(linkOf(state.range(0)));
    kxsim::SimEcu ecu(*link->device, true);
    Channel& channel = *link->connection->getChannelByNumber(kCan);
    auto counter = std::make_shared<ReadBackCounter>(&channel);
    channel.addProtocol(counter);
    ChannelIsoTpLink through(*link->connection, channel);
    const std::vector<uint32_t> frame(8, 0x21);
    // Equal to the "frames" value of BM_EcuExchange, so the times of the two can be compared
    // directly.
    constexpr uint64_t kFrames = 2 * 586;
    for (auto _ : state) {
        counter->reset();
        IsoTpLink::Ticket pending;
        for (uint64_t n = 1; n <= kFrames; ++n) {
            // Each frame is posted before the earlier ones are settled. With n = 3, frame 3 goes
            // out, then the loop waits for the read-back of frame 1 and the answer to frame 2, so
            // at most frames 2 and 3 still lack a read-back.
            IsoTpLink::Ticket posted = through.post(8, 1, frame, 0, 0xCC);
            if (n >= 3 && !counter->waitFor(n - 2)) {
                state.SkipWithError("no read-back");
                break;
            }
            // The ticket is empty on the first pass, when no earlier post exists to wait for.
            if (pending && through.waitForAnswer(pending) != 0) {
                state.SkipWithError("inject failed");
                break;
            }
            pending = std::move(posted);
        }
        // The loop ends with the last ticket unanswered and only 1170 read-backs awaited; these
        // two waits bring the remaining work into the measured time.
        through.waitForAnswer(pending);
        counter->waitFor(kFrames);
        ecu.clearInjected();
    }
    state.counters["frames"] = kFrames;
}
BENCHMARK(BM_BareInjects)->Arg(0)->Arg(1)->Arg(2)->ArgName("link")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
