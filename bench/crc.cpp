// CRC-32 throughput over SDF-sized blocks and the cost of one bit-field
// extraction or write in an 8-byte frame.

#include "core/BitField.h"
#include "core/Crc.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

// The seed is fixed, so every run sees the same bytes and results compare between builds. The
// multiplication wraps at 32 bits by design, and the top byte is used because the low bits of such
// a generator repeat quickly. The first state is 1015568748, which gives the byte 60.
std::vector<uint8_t> pseudoRandomBytes(size_t size)
{
    std::vector<uint8_t> data(size);
    uint32_t seed = 1;
    for (auto& b : data) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(seed >> 24);
    }
    return data;
}

// A new crc object per iteration makes each pass a whole checksum, not the continuation of the
// last one.
void BM_Crc32Block(benchmark::State& state)
{
    const auto data = pseudoRandomBytes(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        utils::crc c;
        c.update(data.data(), data.size());
        benchmark::DoNotOptimize(c.getValue());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Crc32Block)->Arg(64)->Arg(4096)->Arg(1 << 20);

// Byte by byte, as an observer that is handed single bytes feeds it.
void BM_Crc32ByteByByte(benchmark::State& state)
{
    // The same size as the middle case of BM_Crc32Block, so the two rates show the cost of feeding
    // single bytes.
    const auto data = pseudoRandomBytes(4096);
    for (auto _ : state) {
        utils::crc c;
        for (uint8_t b : data)
            c.update(b);
        benchmark::DoNotOptimize(c.getValue());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4096);
}
BENCHMARK(BM_Crc32ByteByByte);

// Position and length are in bits; the benchmarks pass all four values on unchanged.
struct Field {
    int64_t position;
    int32_t length;
    bool motorola;
    bool reversed;
};

// A mix of signal layouts: aligned, unaligned, both byte orders, reversed.
constexpr Field Fields[] = {
    {0, 8, false, false},  {3, 12, false, false}, {17, 1, false, false}, {8, 32, false, false},
    {55, 16, true, false}, {39, 7, true, false},  {7, 16, false, true},  {62, 20, true, true},
};

// One iteration goes through all eight layouts, so the items per second are single extractions,
// averaged over the mix.
void BM_BitFieldExtract(benchmark::State& state)
{
    const auto frame = pseudoRandomBytes(8);
    std::array<uint8_t, 8> value{};
    for (auto _ : state) {
        for (const Field& f : Fields) {
            benchmark::DoNotOptimize(
                utils::extractBitsOrdered(frame, value, f.position, f.length, f.motorola, f.reversed));
            // The extracted bits land in value, so it must count as used as well as the return
            // value.
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * std::size(Fields));
}
BENCHMARK(BM_BitFieldExtract);

// The frame is written in place and carries over from one iteration to the next; only the value
// written stays constant.
void BM_BitFieldCopy(benchmark::State& state)
{
    auto frame = pseudoRandomBytes(8);
    const std::array<uint8_t, 8> value{0x5A, 0xC3, 0x0F, 0xF0, 0x11, 0x22, 0x33, 0x44};
    for (auto _ : state) {
        for (const Field& f : Fields) {
            benchmark::DoNotOptimize(utils::copyBitsOrdered(frame, value, f.position, f.length, f.motorola,
                                                            f.reversed));
            // Passing the pointer makes the compiler assume that the frame is read, so it can't
            // drop the writes.
            benchmark::DoNotOptimize(frame.data());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * std::size(Fields));
}
BENCHMARK(BM_BitFieldCopy);

} // namespace
