// The receiver's framing and dispatch over a recorded stream of one million
// "frep" and "x" report messages: messages per second and heap allocations
// per message in steady state.

#include "channel/Channel.h"
#include "device/BaseDeviceConnection.h"
#include "device/Connection.h"
#include "dp/DpCodec.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "AllocationCounter.h"

namespace {

constexpr int kMessages = 1000000;

// Alternating frame reports as a LIN device sends them: "frep" with its
// header, timestamp, flags and frame bytes; "x" with its compact block.
std::vector<uint8_t> recordStream()
{
    std::vector<uint8_t> stream;
    alignas(8) uint8_t buffer[256];
    for (int i = 0; i < kMessages; ++i) {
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
    explicit ReplayTransport(const std::vector<uint8_t>& stream) : BaseDeviceConnection(1u), stream_(stream) {}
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

void BM_ReceiverFramingAndDispatch(benchmark::State& state)
{
    static const std::vector<uint8_t> stream = recordStream();
    auto* transport = new ReplayTransport(stream);
    auto connection = std::make_shared<kestrix::Connection>(transport);
    connection->setState(kestrix::ConnectionState::Established);
    connection->setProtocolSupportVersion(4);
    connection->addChannel(std::make_shared<kestrix::Channel>(connection.get(), 0, kestrix::ChannelDevice));
    connection->addChannel(std::make_shared<kestrix::Channel>(connection.get(), 1, kestrix::ChannelLIN));
    kestrix::ReceiverThread& receiver = connection->getReceiver();

    // One warm-up pass over the stream fills the record pool.
    while (!transport->done())
        receiver.runPass();
    uint64_t allocations = 0;
    for (auto _ : state) {
        transport->rewind();
        const uint64_t before = kxbench::allocations();
        while (!transport->done())
            receiver.runPass();
        while (receiver.getQueuedReportCount() > 0)
            receiver.runPass();
        allocations += kxbench::allocations() - before;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kMessages);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
    state.counters["allocs/msg"] =
        static_cast<double>(allocations) / (static_cast<double>(state.iterations()) * kMessages);
}
BENCHMARK(BM_ReceiverFramingAndDispatch)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
