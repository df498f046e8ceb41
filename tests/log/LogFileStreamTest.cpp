// The log file stream with its full buffers written by its own thread and
// written in place: the same blocks give the same file, the same counts of
// reports on disk and lost, and the same cut-back after a write that fails
// part-way.

#include "log/LogFileStream.h"
#include "log/LogFileSystem.h"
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

constexpr size_t kBuffer = LogFileStream::kBufferSize;
constexpr uint32_t kBlocks = 8000;  // about 1.2 MB: several buffers
constexpr uint32_t kLargeAt = 4000; // a block larger than the buffer

// Blocks of 1 to 300 bytes and a larger one, each block its own report; the
// stream's news taken after each block, as a log writer takes them. A slow
// disk makes the writes aside queue up behind each other.
Outcome run(bool aside, int64_t budget, bool recovers, uint64_t& reports, bool slow = false)
{
    const std::string path = kxlogtest::makeFolder("stream") + "out.log";
    int error = 0;
    const int file = logfs::createExclusive(path, error);
    EXPECT_GE(file, 0) << error;
    Outcome outcome;
    {
        kxlogtest::WriteBudget limit(budget);
        if (slow)
            limit.slowDown(std::chrono::milliseconds(3));
        if (recovers)
            limit.recoverAfterFailure();
        LogFileStream stream;
        stream.setWritesAside(aside);
        stream.attach(file);
        std::string block;
        reports = 0;
        for (uint32_t i = 0; i < kBlocks; ++i) {
            const size_t size = i == kLargeAt ? kBuffer + 5000 : 1 + (i * 37) % 300;
            block.assign(size, static_cast<char>('A' + i % 26));
            block.back() = '\n';
            // A block of two pieces, as a header and a row.
            stream.append(block.data(), size / 2);
            stream.append(block.data() + size / 2, size - size / 2);
            stream.endBlock(true);
            ++reports;
            if (stream.hasNews())
                outcome.lost += stream.takeLost();
        }
        stream.flush();
        stream.hasNews();
        outcome.lost += stream.takeLost();
        outcome.onDisk = stream.bytesOnDisk();
        outcome.reportsOnDisk = stream.reportsOnDisk();
        outcome.failing = stream.isFailing();
        stream.close();
    }
    outcome.file = kxlogtest::readFile(path);
    return outcome;
}

TEST(LogFileStreamThreaded, WritesAsideGiveTheFileAndCountsOfWritesInPlace)
{
    // No limit, a full disk from the start, cuts inside the first buffer,
    // at its end, inside the second, around the large block (about 600 KB
    // in) and near the end; a disk that is full once and then takes writes
    // again (the writes after the failure are dropped until the retry, the
    // close tries once more).
    constexpr int64_t kB = static_cast<int64_t>(kBuffer);
    struct Case {
        int64_t budget;
        bool recovers;
    };
    for (const Case c : std::initializer_list<Case>{{-1, false}, {0, false}, {100, false}, {kB - 1, false},
                                                    {kB, false}, {kB + 40000, false}, {600000, false},
                                                    {700000, false}, {900000, false}, {1150000, false},
                                                    {kB + 40000, true}, {600000, true}}) {
        SCOPED_TRACE("budget " + std::to_string(c.budget) + (c.recovers ? ", full once" : ""));
        uint64_t reports = 0;
        const Outcome inPlace = run(false, c.budget, c.recovers, reports);
        for (const bool slow : {false, true}) {
            SCOPED_TRACE(slow ? "slow disk" : "quick disk");
            const Outcome aside = run(true, c.budget, c.recovers, reports, slow);
            EXPECT_EQ(aside.file, inPlace.file);
            EXPECT_EQ(aside.onDisk, inPlace.onDisk);
            EXPECT_EQ(aside.reportsOnDisk, inPlace.reportsOnDisk);
            EXPECT_EQ(aside.lost, inPlace.lost);
            EXPECT_EQ(aside.failing, inPlace.failing);
            // Every report is in the file or counted as lost, and the file
            // holds what the count says, ending with a whole block.
            EXPECT_EQ(aside.reportsOnDisk + aside.lost, reports);
            EXPECT_EQ(aside.onDisk, aside.file.size());
            EXPECT_TRUE(aside.file.empty() || aside.file.back() == '\n');
            if (c.budget < 0) {
                EXPECT_EQ(aside.lost, 0u);
            }
        }
    }
}

} // namespace
