// DP codec throughput: writing and reading a frame report, and cutting a 1 MB
// stream with garbage between the messages into messages.

#include "dp/DpCodec.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

// Every heap allocation of the process is counted, so a benchmark can report
// allocations per message. The replacements pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<uint64_t> gAllocations{0};
}

void* operator new(size_t size)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// A frame report as the device sends it: name, channel, timestamp, flags and
// the frame bytes (id, 8 data bytes, checksum).
int writeFrep(DP_Context* w, int32_t timestamp)
{
    return DP_addElements(w, DP_NAME, "frep", DP_NAMED_INT, "chid", 1, DP_LONG, timestamp, DP_BYTE, 0x00,
                          DP_BYTE, 0x21, DP_BYTE, 1, DP_BYTE, 2, DP_BYTE, 3, DP_BYTE, 4, DP_BYTE, 5, DP_BYTE, 6,
                          DP_BYTE, 7, DP_BYTE, 8, DP_BYTE, 0xAA, DP_END);
}

void BM_WriteFrep(benchmark::State& state)
{
    alignas(8) uint8_t buffer[512];
    int32_t timestamp = 0;
    const uint64_t before = gAllocations.load();
    for (auto _ : state) {
        DP_Context* w = DP_initWriter(buffer, sizeof buffer);
        if (writeFrep(w, ++timestamp) != 0) {
            state.SkipWithError("write failed");
        }
        benchmark::DoNotOptimize(w->length);
    }
    state.counters["allocs/msg"] =
        benchmark::Counter(static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteFrep);

// Reads the report as the receiver's frame handler does: the header, then the
// frame bytes one at a time until the end.
void BM_ReadFrep(benchmark::State& state)
{
    alignas(8) uint8_t buffer[512];
    DP_Context* w = DP_initWriter(buffer, sizeof buffer);
    writeFrep(w, 12345);
    const std::vector<uint8_t> message(w->message, w->message + w->length);
    // Warm the per-thread reader cache before counting.
    DP_closeReader(DP_openReader(message.data(), static_cast<int>(message.size())));
    const uint64_t before = gAllocations.load();
    for (auto _ : state) {
        const int length = DP_getMessageLengthStrict(message.data(), static_cast<int>(message.size()));
        DP_Context* r = DP_openReader(message.data(), length);
        char name[33];
        DP_getReaderMessageName(r, name, sizeof name);
        int chid = 0;
        int32_t timestamp = 0;
        uint8_t flags = 0;
        if (DP_getElements(r, DP_NAME, "frep", DP_NAMED_INT, "chid", &chid, DP_LONG, &timestamp, DP_BYTE, &flags,
                           DP_MORE) != 0) {
            state.SkipWithError("read failed");
        }
        uint8_t frame[10];
        int n = 0;
        while (n < 10 && DP_getElements(r, DP_BYTE, &frame[n], DP_MORE) == 0) {
            ++n;
        }
        if (DP_getElements(r, DP_END) != 0 || n != 10) {
            state.SkipWithError("end failed");
        }
        benchmark::DoNotOptimize(frame);
        DP_closeReader(r);
    }
    state.counters["allocs/msg"] =
        benchmark::Counter(static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadFrep);

// 1 MB of frame reports and "x" blocks with 0 to 15 garbage bytes (never 0x80)
// between them.
std::vector<uint8_t> makeStream()
{
    std::vector<uint8_t> stream;
    stream.reserve(1 << 20);
    std::mt19937 random(7);
    alignas(8) uint8_t buffer[512];
    static const uint8_t block[18] = {1, 0, 0, 0, 0, 0x21, 0, 0, 0x30, 0x39, 1, 2, 3, 4, 5, 6, 7, 8};
    int32_t timestamp = 0;
    while (stream.size() < (1u << 20) - 64) {
        const unsigned garbage = random() % 16;
        for (unsigned i = 0; i < garbage; ++i) {
            stream.push_back(static_cast<uint8_t>(random() % 0x80));
        }
        DP_Context* w = DP_initWriter(buffer, sizeof buffer);
        if (random() % 2 == 0) {
            writeFrep(w, ++timestamp);
        } else {
            DP_addElements(w, DP_NAME, "x", DP_BIN, block, static_cast<int>(sizeof block), DP_END);
        }
        stream.insert(stream.end(), w->message, w->message + w->length);
    }
    return stream;
}

// Finds and measures every message of the stream, as the receiver (strict)
// and the SDF readers (tolerant) do.
void frameStream(benchmark::State& state, int (*measure)(const void*, int))
{
    const std::vector<uint8_t> stream = makeStream();
    const int size = static_cast<int>(stream.size());
    uint64_t messages = 0;
    for (auto _ : state) {
        int offset = 0;
        while (offset < size) {
            const int start = DP_findMessageStart(stream.data() + offset, size - offset);
            if (start < 0) {
                break;
            }
            offset += start;
            const int length = measure(stream.data() + offset, size - offset);
            if (length <= 0) {
                state.SkipWithError("framing failed");
                break;
            }
            offset += length;
            ++messages;
        }
        benchmark::DoNotOptimize(offset);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
    state.counters["msgs/iter"] = static_cast<double>(messages) / static_cast<double>(state.iterations());
}

void BM_FrameStreamStrict(benchmark::State& state) { frameStream(state, DP_getMessageLengthStrict); }
BENCHMARK(BM_FrameStreamStrict);

void BM_FrameStreamTolerant(benchmark::State& state) { frameStream(state, DP_getMessageLengthTolerant); }
BENCHMARK(BM_FrameStreamTolerant);

} // namespace
