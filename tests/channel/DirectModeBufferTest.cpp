// The direct-mode receive buffer: order, the 16 MiB cap with its dropping of
// the oldest bytes, waits with a deadline, and closing under waiting readers.

#include "channel/DirectModeBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using kestrix::DirectModeBuffer;
using WaitResult = DirectModeBuffer::WaitResult;
using Clock = std::chrono::steady_clock;
constexpr std::size_t kCap = DirectModeBuffer::kMaxBytes;

std::vector<uint8_t> counting(std::size_t n, uint8_t first = 0)
{
    std::vector<uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(first + i);
    return v;
}

TEST(DirectModeBuffer, TakesInArrivalOrderAndNeverMoreThanHeld)
{
    DirectModeBuffer buffer;
    const std::vector<uint8_t> a = counting(5), b = counting(4, 5);
    EXPECT_EQ(buffer.append(a.data(), a.size()), 0u);
    EXPECT_EQ(buffer.append(b.data(), b.size()), 0u);
    EXPECT_EQ(buffer.append(nullptr, 3), 0u);
    std::vector<uint8_t> out(20, 0xEE);
    EXPECT_EQ(buffer.take(out.data(), 3), 3u);
    EXPECT_EQ(buffer.take(out.data() + 3, 20), 6u);
    out.resize(9);
    EXPECT_EQ(out, counting(9));
    EXPECT_EQ(buffer.size(), 0u);
}

TEST(DirectModeBuffer, DropsTheOldestBytesBeyondSixteenMebibytes)
{
    DirectModeBuffer buffer;
    const std::vector<uint8_t> big = counting(kCap - 2);
    EXPECT_EQ(buffer.append(big.data(), big.size()), 0u);
    const std::vector<uint8_t> tail = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5};
    EXPECT_EQ(buffer.append(tail.data(), tail.size()), 3u);
    EXPECT_EQ(buffer.size(), kCap);
    uint8_t first[2] = {};
    buffer.take(first, 2);
    EXPECT_EQ(first[0], 3);  // bytes 0, 1 and 2 are gone
    EXPECT_EQ(first[1], 4);

    // A single block larger than the cap keeps only its newest bytes.
    DirectModeBuffer fresh;
    const std::vector<uint8_t> huge = counting(kCap + 10);
    EXPECT_EQ(fresh.append(huge.data(), huge.size()), 10u);
    uint8_t head = 0;
    fresh.take(&head, 1);
    EXPECT_EQ(head, static_cast<uint8_t>(10));
}

TEST(DirectModeBuffer, WaitsAnswerByCountDeadlineAndClose)
{
    DirectModeBuffer buffer;
    EXPECT_EQ(buffer.waitFor(kCap + 1, Clock::now() + std::chrono::hours(1)), WaitResult::TooLarge);
    EXPECT_EQ(buffer.waitFor(0, Clock::now()), WaitResult::Ready);
    const auto start = Clock::now();
    EXPECT_EQ(buffer.waitFor(1, start + std::chrono::milliseconds(30)), WaitResult::TimedOut);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30));
    const uint8_t two[2] = {1, 2};
    buffer.append(two, 2);
    buffer.close();
    EXPECT_TRUE(buffer.isClosed());
    EXPECT_EQ(buffer.waitFor(2, Clock::now() + std::chrono::hours(1)), WaitResult::Ready);
    EXPECT_EQ(buffer.waitFor(3, Clock::now() + std::chrono::hours(1)), WaitResult::Closed);
}

// Two readers take 8-byte blocks while one writer appends; every byte
// arrives exactly once and in order per reader; a close then wakes both
// readers, which wait for more than the writer ever sent.
TEST(DirectModeBufferThreaded, TwoReadersOneWriterAndACloseWhileWaiting)
{
    DirectModeBuffer buffer;
    constexpr int kBlocks = 2000;
    std::atomic<int> blocksTaken{0};
    std::atomic<int> closedSeen{0};
    std::atomic<bool> orderBroken{false};

    auto reader = [&] {
        for (;;) {
            const WaitResult r = buffer.waitFor(8, Clock::now() + std::chrono::seconds(20));
            if (r == WaitResult::Closed) {
                closedSeen.fetch_add(1);
                return;
            }
            if (r != WaitResult::Ready)
                return;
            uint8_t block[8];
            const std::size_t n = buffer.take(block, 8);
            if (n == 0)
                continue;  // the other reader was first
            // The writer sends whole blocks of one value each, but a reader
            // may take the end of one and the start of the next: values
            // never decrease within one take.
            for (std::size_t i = 1; i < n; ++i) {
                if (static_cast<uint8_t>(block[i] - block[i - 1]) > 1)
                    orderBroken = true;
            }
            blocksTaken.fetch_add(static_cast<int>(n));
        }
    };
    std::thread r1(reader), r2(reader);
    std::thread writer([&] {
        for (int i = 0; i < kBlocks; ++i) {
            std::vector<uint8_t> block(8, static_cast<uint8_t>(i));
            buffer.append(block.data(), block.size());
        }
    });
    writer.join();
    while (blocksTaken.load() < kBlocks * 8)
        std::this_thread::yield();
    // Both readers now wait for bytes that never come.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    buffer.close();
    r1.join();
    r2.join();
    EXPECT_EQ(blocksTaken.load(), kBlocks * 8);
    EXPECT_EQ(closedSeen.load(), 2);
    EXPECT_FALSE(orderBroken.load());
}

// The cap holds while readers and a writer race on a full buffer.
TEST(DirectModeBufferThreaded, CapHoldsUnderConcurrentAppends)
{
    DirectModeBuffer buffer;
    const std::vector<uint8_t> chunk(1024 * 1024, 0x55);
    std::atomic<bool> done{false};
    std::atomic<std::size_t> maxSeen{0};
    std::thread watcher([&] {
        while (!done.load()) {
            const std::size_t s = buffer.size();
            if (s > maxSeen.load())
                maxSeen = s;
            uint8_t sink[64];
            buffer.take(sink, sizeof sink);
        }
    });
    std::size_t dropped = 0;
    for (int i = 0; i < 40; ++i)
        dropped += buffer.append(chunk.data(), chunk.size());
    done = true;
    watcher.join();
    EXPECT_LE(maxSeen.load(), kCap);
    EXPECT_LE(buffer.size(), kCap);
    EXPECT_GT(dropped, 0u);
}

} // namespace
