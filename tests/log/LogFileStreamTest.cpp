// The log file stream with its full buffers written by its own thread and
// written in place: the same blocks give the same file, the same counts of
// reports on disk and lost, and the same cut-back after a write that fails
// part-way.

#include "log/LogFileStream.h"
#include "log/LogFileSystem.h"
#include "log/LogTestSupport.h"

#include <gtest/gtest.h>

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

// Blocks of 1 to 300 bytes, one of 70,000 (beyond the buffer), each block
// its own report; the stream's news taken after each block, as a log writer
// takes them.
Outcome run(bool aside, int64_t budget, uint64_t& reports)
{
    const std::string path = kxlogtest::makeFolder("stream") + "out.log";
    int error = 0;
    const int file = logfs::createExclusive(path, error);
    EXPECT_GE(file, 0) << error;
    Outcome outcome;
    {
        kxlogtest::WriteBudget limit(budget);
        LogFileStream stream;
        stream.setWritesAside(aside);
        stream.attach(file);
        std::string block;
        reports = 0;
        for (uint32_t i = 0; i < 3000; ++i) {
            const size_t size = i == 1500 ? 70000 : 1 + (i * 37) % 300;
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
    // at its end, inside the second and in the large block.
    for (const int64_t budget : {int64_t{-1}, int64_t{0}, int64_t{100}, int64_t{65535}, int64_t{65536},
                                 int64_t{100000}, int64_t{300000}, int64_t{350000}}) {
        SCOPED_TRACE("budget " + std::to_string(budget));
        uint64_t reports = 0;
        const Outcome inPlace = run(false, budget, reports);
        const Outcome aside = run(true, budget, reports);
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
        if (budget < 0) {
            EXPECT_EQ(aside.lost, 0u);
        }
    }
}

} // namespace
