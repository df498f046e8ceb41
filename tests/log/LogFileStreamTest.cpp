// The log file stream with its full buffers written by its own thread and
// written in place: the same blocks give the same file, the same counts of
// reports on disk and lost, and the same cut-back after a write that fails
// part-way.

#include "log/LogFileStream.h"
#include "log/LogFileSystem.h"
#include "log/LogTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <initializer_list>
#include <string>

namespace {

using namespace kestrix;

struct Outcome {
    std::string file;
    uint64_t onDisk = 0;
    uint64_t reportsOnDisk = 0;
    uint64_t lost = 0;
    bool failing = false;
};

// The stream's retry clock, moved by the test only: whether a retry is due
// never depends on how long a run takes.
class TestClock {
public:
    TestClock() { LogFileStream::setClock(&now); }
    ~TestClock() { LogFileStream::setClock(nullptr); }
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;
    static void advance(std::chrono::nanoseconds by) { gNow.fetch_add(by.count()); }

private:
    static std::chrono::steady_clock::time_point now()
    {
        return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(gNow.load()));
    }
    static inline std::atomic<int64_t> gNow{1000000000};
};

constexpr size_t kBuffer = LogFileStream::kBufferSize;

// A stream of blocks, the disk it goes to and the writer that hands them over.
struct Disk {
    uint32_t blocks = 8000;
    // The size of block i.
    size_t (*size)(uint32_t i) = nullptr;
    int64_t budget = -1; // bytes the disk takes before it is full
    bool recovers = false; // full once, then room again
    std::chrono::milliseconds write{0}; // how long each write takes
    // As a log writer that runs: no block while the file holds back (the
    // reports wait in the writer's queue), the retry clock moved on then.
    // Off: a stopping writer, which hands everything over.
    bool holdBack = true;
};

// Blocks of 1 to 300 bytes and one larger than the buffer (about 1.2 MB in
// all: several buffers).
size_t mixedSize(uint32_t i)
{
    return i == 4000 ? kBuffer + 5000 : 1 + (i * 37) % 300;
}

// Each block its own report, in two pieces (as a header and a row); the
// stream's news taken after each block, as a log writer takes them.
Outcome run(bool aside, const Disk& r, uint64_t& reports)
{
    const std::string path = kxlogtest::makeFolder("stream") + "out.log";
    int error = 0;
    const int file = logfs::createExclusive(path, error);
    EXPECT_GE(file, 0) << error;
    Outcome outcome;
    {
        kxlogtest::WriteBudget limit(r.budget);
        limit.slowDown(r.write);
        if (r.recovers)
            limit.recoverAfterFailure();
        LogFileStream stream;
        stream.setWritesAside(aside);
        stream.attach(file);
        std::string block;
        reports = 0;
        for (uint32_t i = 0; i < r.blocks; ++i) {
            if (r.holdBack && stream.isWaiting()) {
                TestClock::advance(LogFileStream::kRetryInterval);
                EXPECT_FALSE(stream.isWaiting());
            }
            const size_t size = r.size(i);
            block.assign(size, static_cast<char>('A' + i % 26));
            block.back() = '\n';
            stream.append(block.data(), size / 2);
            stream.append(block.data() + size / 2, size - size / 2);
            stream.endBlock(true);
            ++reports;
            if (stream.hasNews())
                outcome.lost += stream.takeLost();
        }
        // A running writer's turn ends with a flush, and its next turn comes
        // after the retry of a file that held back.
        for (;;) {
            stream.flush();
            if (!r.holdBack || !stream.isWaiting())
                break;
            TestClock::advance(LogFileStream::kRetryInterval);
        }
        outcome.lost += stream.takeLost();
        outcome.onDisk = stream.bytesOnDisk();
        outcome.reportsOnDisk = stream.reportsOnDisk();
        outcome.failing = stream.isFailing();
        stream.close();
        outcome.lost += stream.takeLost();
        outcome.onDisk = stream.bytesOnDisk();
        outcome.reportsOnDisk = stream.reportsOnDisk();
    }
    outcome.file = kxlogtest::readFile(path);
    return outcome;
}

// Every report is in the file or counted as lost, and the file holds what
// the count says, ending with a whole block.
void expectAccounted(const Outcome& out, uint64_t reports)
{
    EXPECT_EQ(out.reportsOnDisk + out.lost, reports);
    EXPECT_EQ(out.onDisk, out.file.size());
    EXPECT_TRUE(out.file.empty() || out.file.back() == '\n');
}

void expectSame(const Outcome& aside, const Outcome& inPlace)
{
    EXPECT_EQ(aside.file, inPlace.file);
    EXPECT_EQ(aside.onDisk, inPlace.onDisk);
    EXPECT_EQ(aside.reportsOnDisk, inPlace.reportsOnDisk);
    EXPECT_EQ(aside.lost, inPlace.lost);
    EXPECT_EQ(aside.failing, inPlace.failing);
}

struct Case {
    int64_t budget;
    bool recovers;
};

// The blocks of mixedSize to each disk, in place and aside on a quick and a
// slow disk (where the writes aside queue up behind each other): the same
// file, counts and failing state.
void expectWritesAsideAsInPlace(std::initializer_list<Case> cases, bool holdBack)
{
    const TestClock clock;
    for (const Case c : cases) {
        SCOPED_TRACE("budget " + std::to_string(c.budget) + (c.recovers ? ", full once" : ""));
        Disk r;
        r.size = &mixedSize;
        r.budget = c.budget;
        r.recovers = c.recovers;
        r.holdBack = holdBack;
        uint64_t reports = 0;
        const Outcome inPlace = run(false, r, reports);
        expectAccounted(inPlace, reports);
        if (c.budget < 0) {
            EXPECT_EQ(inPlace.lost, 0u);
        }
        for (const auto write : {std::chrono::milliseconds(0), std::chrono::milliseconds(3)}) {
            SCOPED_TRACE(std::to_string(write.count()) + " ms a write");
            r.write = write;
            const Outcome aside = run(true, r, reports);
            expectSame(aside, inPlace);
            expectAccounted(aside, reports);
        }
    }
}

constexpr int64_t kB = static_cast<int64_t>(kBuffer);

TEST(LogFileStreamThreaded, WritesAsideGiveTheFileAndCountsOfWritesInPlace)
{
    // No limit, a full disk from the start, cuts inside the first buffer,
    // at its end, inside the second, around the large block (about 600 KB
    // in) and near the end; a disk that is full once and then takes writes
    // again.
    expectWritesAsideAsInPlace({{-1, false}, {0, false}, {100, false}, {kB - 1, false}, {kB, false},
                                {kB + 40000, false}, {600000, false}, {700000, false}, {900000, false},
                                {1150000, false}, {kB + 40000, true}, {600000, true}},
                               true);
}

TEST(LogFileStreamThreaded, AStoppingWriterLosesAsideWhatItLosesInPlace)
{
    // A stopping writer hands everything over, also while the file holds
    // back: what finds no place to wait is lost the same way.
    expectWritesAsideAsInPlace({{0, false}, {kB, false}, {600000, false}, {kB + 40000, true}, {600000, true}},
                               false);
}

size_t lineSize(uint32_t)
{
    return 100;
}

TEST(LogFileStreamThreaded, ASlowDiskThatFillsOnceLosesWhatAQuickOneLoses)
{
    // 12,000 lines of 100 bytes to a disk with room for 600,000 bytes that
    // has room again after its first refusal: only the blocks of the write
    // that failed are lost, however long each write takes and wherever it
    // is made; what came meanwhile waited and is in the file.
    const TestClock clock;
    Disk r;
    r.blocks = 12000;
    r.size = &lineSize;
    r.budget = 600000;
    r.recovers = true;
    uint64_t reports = 0;
    const Outcome inPlace = run(false, r, reports);
    expectAccounted(inPlace, reports);
    const uint64_t perBuffer = kBuffer / 100;
    EXPECT_EQ(inPlace.lost, perBuffer - (600000 - 2 * perBuffer * 100) / 100) << "the rest of the third buffer";
    for (const auto write : {std::chrono::milliseconds(0), std::chrono::milliseconds(3), std::chrono::milliseconds(30)}) {
        SCOPED_TRACE(std::to_string(write.count()) + " ms a write");
        r.write = write;
        const Outcome aside = run(true, r, reports);
        expectSame(aside, inPlace);
        expectAccounted(aside, reports);
    }
}

} // namespace
