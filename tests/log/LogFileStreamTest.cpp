// The log file stream with its full buffers written by its own thread and
// written in place: the same blocks give the same file, the same counts of
// reports on disk and lost, and the same cut-back after a write that fails
// part-way; the blocks of a failed write wait for the retry within their
// limit, and a stopping writer tries everything at once.

#include "log/LogFileStream.h"
#include "log/LogFileSystem.h"
#include "log/LogTargetThread.h"
#include "log/LogTestSupport.h"

#include <gtest/gtest.h>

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

using kxlogtest::RetryClock;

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
    // reports wait in the writer's queue); the retry clock moved on then,
    // and the writer's turn ends with a flush. After a few retries the
    // blocks come on regardless (a disk that stays full never takes them).
    // Off: a stopping writer, which ends the hold and hands everything over.
    bool holdBack = true;
    uint64_t unwrittenLimit = UINT64_MAX;
};

std::string blockText(const Disk& r, uint32_t i)
{
    std::string block(r.size(i), static_cast<char>('A' + i % 26));
    block.back() = '\n';
    return block;
}

// Blocks of 1 to 300 bytes and one larger than the buffer (about 1.2 MB in
// all: several buffers).
size_t mixedSize(uint32_t i)
{
    return i == 4000 ? kBuffer + 5000 : 1 + (i * 37) % 300;
}

// A new empty file, out.log in a folder of its own (path); its descriptor.
int createFile(const std::string& folder, std::string& path)
{
    path = kxlogtest::makeFolder(folder) + "out.log";
    int error = 0;
    const int file = logfs::createExclusive(path, error);
    EXPECT_GE(file, 0) << error;
    return file;
}

// Each block its own report, in two pieces (as a header and a row); the
// stream's news taken after each block, as a log writer takes them.
Outcome run(bool aside, const Disk& r, uint64_t& reports)
{
    std::string path;
    const int file = createFile("stream", path);
    Outcome outcome;
    {
        kxlogtest::WriteBudget limit(r.budget);
        limit.slowDown(r.write);
        if (r.recovers)
            limit.recoverAfterFailure();
        LogFileStream stream;
        stream.setWritesAside(aside);
        stream.setUnwrittenLimit(r.unwrittenLimit);
        stream.attach(file);
        if (!r.holdBack)
            stream.endHold();
        reports = 0;
        int retries = 0;
        const auto retry = [&] {
            if (!r.holdBack || retries == 3 || !stream.isWaiting())
                return false;
            ++retries;
            RetryClock::advance(LogFileStream::kRetryInterval);
            stream.flush();
            return true;
        };
        for (uint32_t i = 0; i < r.blocks; ++i) {
            retry();
            const std::string block = blockText(r, i);
            stream.append(block.data(), block.size() / 2);
            stream.append(block.data() + block.size() / 2, block.size() - block.size() / 2);
            stream.endBlock(true);
            ++reports;
            if (stream.hasNews())
                outcome.lost += stream.takeLost();
        }
        // A running writer's turns go on after the retries of a file that
        // holds back.
        stream.flush();
        while (retry()) {
        }
        outcome.lost += stream.takeLost();
        outcome.onDisk = stream.bytesOnDisk();
        outcome.reportsOnDisk = stream.reportsOnDisk();
        outcome.failing = stream.isFailing();
        stream.close();
        EXPECT_EQ(stream.bytesUnwritten(), 0u) << "the close tried them";
        outcome.lost += stream.takeLost();
        outcome.onDisk = stream.bytesOnDisk();
        outcome.reportsOnDisk = stream.reportsOnDisk();
    }
    outcome.file = kxlogtest::readFile(path);
    return outcome;
}

// The file the disk leaves: every block when it has room again (but those
// of the failed write beyond the unwritten limit, from, lost), else the
// blocks that fit in it whole.
std::string expectedFile(const Disk& r, uint32_t lostFrom = 0, uint32_t lostTo = 0)
{
    std::string file;
    for (uint32_t i = 0; i < r.blocks; ++i) {
        const std::string block = blockText(r, i);
        if (!r.recovers && r.budget >= 0 && file.size() + block.size() > static_cast<uint64_t>(r.budget))
            break;
        if (i < lostFrom || i >= lostTo)
            file += block;
    }
    return file;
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
// file, counts and failing state; the file holds every block when the disk
// has room again, else those that fit.
void expectWritesAsideAsInPlace(std::initializer_list<Case> cases, bool holdBack)
{
    const RetryClock clock;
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
        EXPECT_TRUE(inPlace.file == expectedFile(r)) << inPlace.file.size() << " bytes";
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
    // A stopping writer ends the hold and hands everything over, each write
    // tried at once: a disk that is full once loses nothing, one that stays
    // full everything past what fits.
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
    // has room again after its first refusal, however long each write takes
    // and wherever it is made: the failed write's blocks wait for the retry
    // with what came meanwhile, and nothing is lost; with an unwritten limit
    // of 50,000 bytes the first 500 of its 1,863 lines wait and the rest are
    // lost. (A buffer holds 2,621 lines; the third fails at line 6,000.)
    const RetryClock clock;
    Disk r;
    r.blocks = 12000;
    r.size = &lineSize;
    r.budget = 600000;
    r.recovers = true;
    for (const uint64_t unwrittenLimit : {UINT64_MAX, uint64_t{50000}}) {
        SCOPED_TRACE("unwritten limit " + std::to_string(unwrittenLimit));
        r.unwrittenLimit = unwrittenLimit;
        r.write = std::chrono::milliseconds(0);
        uint64_t reports = 0;
        const Outcome inPlace = run(false, r, reports);
        expectAccounted(inPlace, reports);
        const bool limited = unwrittenLimit != UINT64_MAX;
        EXPECT_EQ(inPlace.lost, limited ? 1363u : 0u);
        EXPECT_TRUE(inPlace.file == (limited ? expectedFile(r, 6500, 7863) : expectedFile(r)));
        for (const auto write :
             {std::chrono::milliseconds(0), std::chrono::milliseconds(3), std::chrono::milliseconds(30)}) {
            SCOPED_TRACE(std::to_string(write.count()) + " ms a write");
            r.write = write;
            const Outcome aside = run(true, r, reports);
            expectSame(aside, inPlace);
            expectAccounted(aside, reports);
        }
    }
}

TEST(LogFileStreamThreaded, KeptBuffersReachTheFileInOrderOverRetriesThatTakePartOfThem)
{
    // 2,000 blocks of 1,000 bytes (about 7.6 buffers) into a disk that is
    // full at first: they wait as a chain of buffers. Then each retry finds
    // room for 400,000 bytes, a buffer and part of the next, whose rest
    // waits for the retry after: every block reaches the file once, in
    // order, and none is lost.
    const RetryClock clock;
    std::string path;
    const int file = createFile("chain", path);
    ASSERT_GE(file, 0);
    kxlogtest::WriteBudget limit(0);
    std::string expected;
    {
        LogFileStream stream;
        stream.attach(file);
        for (uint32_t i = 0; i < 2000; ++i) {
            std::string block(1000, static_cast<char>('A' + i % 26));
            block.back() = '\n';
            stream.append(block.data(), block.size());
            stream.endBlock(true);
            expected += block;
        }
        EXPECT_TRUE(stream.isWaiting());
        EXPECT_GT(stream.bytesUnwritten(), 4 * kBuffer);
        int retries = 0;
        while (stream.bytesOnDisk() < expected.size() && retries++ < 40) {
            limit.set(400000);
            RetryClock::advance(LogFileStream::kRetryInterval);
            stream.flush();
        }
        EXPECT_EQ(retries, 5) << "400,000 bytes at each retry";
        EXPECT_EQ(stream.takeLost(), 0u);
        EXPECT_EQ(stream.reportsOnDisk(), 2000u);
        EXPECT_EQ(stream.bytesUnwritten(), 0u);
        limit.set(-1);
        stream.close();
        EXPECT_EQ(stream.takeLost(), 0u);
    }
    EXPECT_TRUE(kxlogtest::readFile(path) == expected);
}

TEST(LogFileStreamThreaded, KeptBuffersOfADiskThatStaysFullAreNotCopiedAgain)
{
    // 80 MiB of blocks of 4 KiB into a disk that is full from the start and
    // never retried, with an unwritten limit of 64 MiB: the failed write's
    // blocks and then every full buffer wait within the limit, the rest is
    // lost. The buffers never take more than the limit and four buffers,
    // and no more bytes are copied than were appended.
    constexpr uint64_t kLimit = uint64_t{64} << 20;
    constexpr size_t kBlock = 4096;
    constexpr uint32_t kBlocks = 80 * 256;
    // No log writer's stream runs beside it and touches the figures.
    ASSERT_TRUE(kxlogtest::waitFor([] { return LogTargetThread::instance().getWriterCount() == 0; }));
    const RetryClock clock;
    std::string path;
    const int file = createFile("kept", path);
    ASSERT_GE(file, 0);
    kxlogtest::WriteBudget limit(0);
    LogFileStream::BufferFigures figures;
    LogFileStream::setBufferFigures(&figures);
    {
        LogFileStream stream;
        stream.setUnwrittenLimit(kLimit);
        stream.attach(file);
        std::string block(kBlock, 'k');
        block.back() = '\n';
        uint64_t lost = 0;
        for (uint32_t i = 0; i < kBlocks; ++i) {
            stream.append(block.data(), block.size());
            stream.endBlock(true);
            lost += stream.takeLost();
        }
        EXPECT_TRUE(stream.isWaiting());
        EXPECT_EQ(stream.bytesUnwritten(), kLimit);
        EXPECT_EQ(lost, kBlocks - kLimit / kBlock - 3 * (kBuffer / kBlock));
        EXPECT_LE(figures.peak.load(), kLimit + 4 * kBuffer);
        EXPECT_LE(figures.copied.load(), uint64_t{kBlocks} * kBlock);
        // The disk is still full at the close: the rest is lost, counted.
        stream.close();
        EXPECT_EQ(lost + stream.takeLost(), kBlocks);
        EXPECT_EQ(stream.bytesOnDisk(), 0u);
        EXPECT_EQ(stream.bytesUnwritten(), 0u);
    }
    EXPECT_EQ(figures.held.load(), 0u) << "all given back";
    LogFileStream::setBufferFigures(nullptr);
    EXPECT_TRUE(kxlogtest::readFile(path).empty());
}

} // namespace
