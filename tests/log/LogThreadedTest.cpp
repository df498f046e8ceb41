/*
 * Runs the log writers against real threads: first use of the shared writer thread, several
 * producers, destruction during delivery, a changed name and a removed file, and unloading. A
 * writer made directly is given its clock, report types and file name, then fed from producer
 * threads while LogTargetThread serves it. Afterwards the tests compare the counters with the
 * lines on disk, where each file holds a header and a trailer around its reports. Where timing
 * decides, they poll with waitFor instead of relying on a fixed delay.
 */
#include "channel/Channel.h"
#include "core/SharedObject.h"
#include "log/LineFormat.h"
#include "log/LogFile.h"
#include "log/LogFilePaths.h"
#include "log/LogTargetThread.h"
#include "log/LogTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace kestrix;
using kxlogtest::makeFrame;
using kxlogtest::waitFor;

LogTargetAbstract* makeLineFormat(const LogConfig& config)
{
    return new kxlogtest::LineFormat(config);
}

utils::PropertyTokenList tokens(std::initializer_list<std::pair<const char*, std::string>> pairs)
{
    utils::PropertyTokenList list;
    for (const auto& [key, value] : pairs)
        list.push_back({key, value, utils::PropertyToken::Text});
    return list;
}

TEST(LogThreaded, ConcurrentFirstInstance)
{
    std::vector<LogTargetThread*> seen(8, nullptr);
    std::vector<std::thread> threads;
    std::atomic<bool> go{false};
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] {
            // Spinning holds the threads back until all are created, so their calls to instance()
            // fall close together.
            while (!go.load()) {
            }
            seen[i] = &LogTargetThread::instance();
        });
    go.store(true);
    for (std::thread& thread : threads)
        thread.join();
    for (LogTargetThread* thread : seen)
        EXPECT_EQ(thread, seen[0]);
}

TEST(LogThreaded, ProducersAgainstTheWriterThreadWithRotation)
{
    const std::string folder = kxlogtest::makeFolder("producers");
    LogConfig config = kxlogtest::testConfig(folder);
    config.blockOnDestruction = true;
    // The limit is small against 4 * 2000 = 8000 reports, so the writer has to change files
    // several times.
    config.maxFilesize = 10240;
    auto* writer = new kxlogtest::LineFormat(config);
    writer->updateClock();
    writer->enableAllReportTypes();
    writer->setFileName(folder + "busy.txt");
    constexpr int kProducers = 4;
    constexpr int kReports = 2000;
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([writer, p] {
            for (int i = 0; i < kReports; ++i) {
                if (i % 3 == 0)
                    writer->queueDebug("text", p);
                else
                    writer->queueFrame(makeFrame(static_cast<uint32_t>(i), static_cast<uint32_t>(i)), p);
            }
        });
    // The owner reads counters meanwhile.
    uint64_t seen = 0;
    for (int i = 0; i < 100; ++i)
        seen += writer->getReportCount(0) + writer->getBytesWritten() + writer->getTimestampStart();
    for (std::thread& producer : producers)
        producer.join();
    writer->stop();
    // A failed ASSERT returns before the delete, so a writer that is not yet done is not
    // destroyed.
    ASSERT_TRUE(waitFor([&] { return writer->getState() == LogTargetClearToDelete; }));
    EXPECT_EQ(writer->getCountDropped(), 0u);
    delete writer;

    const std::vector<std::string> files = kxlogtest::listFiles(folder);
    EXPECT_GT(files.size(), 2u) << "the files rotated";
    size_t reports = 0;
    for (const std::string& name : files) {
        const std::vector<std::string> lines = kxlogtest::readLines(folder + name);
        ASSERT_GE(lines.size(), 2u) << name;
        EXPECT_EQ(lines.front(), "header");
        EXPECT_EQ(lines.back(), "trailer");
        // Header and trailer come off per file: a file of 100 lines adds 98 reports. The sum must
        // be exactly 8000, so a report lost or written twice at a rotation shows up.
        reports += lines.size() - 2;
    }
    EXPECT_EQ(reports, static_cast<size_t>(kProducers * kReports));
    EXPECT_GE(seen, 0u);
}

TEST(LogThreaded, DestructorRacingADelivery)
{
    LogTargetAbstract::setFactoryOverride(&makeLineFormat);
    const std::string folder = kxlogtest::makeFolder("racing");
    auto channel = std::make_shared<Channel>(nullptr, 1, ChannelLIN);
    const SharedObject::Handle handle = SharedObject::getHandle(channel->getPropertyManager());
    for (int round = 0; round < 20; ++round) {
        auto file = std::make_shared<LogFile>("race");
        file->changeConfig([&](LogConfig& config) {
            config = kxlogtest::testConfig(folder);
            // Set after the whole config is replaced, or the assignment would overwrite it. Even
            // rounds block, odd ones do not.
            config.blockOnDestruction = round % 2 == 0;
        });
        utils::PropertyTokenList assign = tokens({{"handle", std::to_string(reinterpret_cast<uintptr_t>(handle))}});
        ASSERT_EQ(file->assignChannel(assign), 0);
        utils::PropertyTokenList none;
        ASSERT_EQ(file->start(none), 0);
        utils::PropertyTokenList name = tokens({{"filename", folder + "race.txt"}});
        ASSERT_EQ(file->write(name), 0);
        std::atomic<bool> running{true};
        std::thread delivery([&] {
            uint32_t id = 0;
            while (running.load()) {
                channel->subscribers<ReportFrame>().call(makeFrame(id, id));
                channel->subscribers<ReportDebug>().call(DebugValue(std::string("d")));
                ++id;
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Drops the test's only reference while the other thread is still delivering. Clearing
        // running before this would let the deliveries end early, and the destructor would have
        // nothing to race.
        file.reset();
        running.store(false);
        delivery.join();
    }
    EXPECT_FALSE(channel->hasSubscribers(ReportFrame));
    SharedObject::release(handle);
    LogTargetAbstract::setFactoryOverride(nullptr);
    // The LogFile objects are gone, but their writers may still be finishing, so the count is
    // waited for and not checked just once.
    ASSERT_TRUE(waitFor([] { return LogTargetThread::instance().getWriterCount() == 0; }));
}

// A producer queues frames while the owner mends a failed name and while
// the open file is removed: when the writer is done, every frame taken is
// in the last file or counted as dropped.
TEST(LogThreaded, ANewNameAndARemovedFileWhileFramesStream)
{
    const std::string folder = kxlogtest::makeFolder("streaming");
    LogConfig config = kxlogtest::testConfig(folder);
    config.blockOnDestruction = true;
    auto* writer = new kxlogtest::LineFormat(config);
    writer->updateClock();
    writer->enableAllReportTypes();
    std::atomic<bool> running{true};
    std::thread producer([&] {
        for (uint32_t i = 0; running.load(); ++i) {
            writer->queueFrame(makeFrame(i, i), 1);
            if (i % 64 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // The folder missing/ was never made, so this open fails and counts as the first attempt.
    writer->setFileName(folder + "missing/x.txt");
    ASSERT_TRUE(waitFor([&] { return writer->getOpenAttempts() == 1; }));
    EXPECT_FALSE(writer->lastOpenSucceeded());
    writer->setFileName(folder + "good.txt");
    ASSERT_TRUE(waitFor([&] { return writer->getOpenAttempts() == 2; })) << "tried at once, not a second later";
    EXPECT_TRUE(writer->lastOpenSucceeded());
    // Gets content into the file first, so that removing it loses frames and the dropped count at
    // the end is above 0.
    ASSERT_TRUE(waitFor([&] { return writer->getBytesWritten() > 1000; }));
    ASSERT_EQ(::unlink((folder + "good.txt").c_str()), 0);
    ASSERT_TRUE(waitFor([&] { return kxlogtest::fileExists(folder + "good.txt"); })) << "opened again";
    running.store(false);
    producer.join();
    // Read after the join, when no more frames are added, so the total is final.
    const uint64_t taken = writer->getReportCount(LogReportFrame);
    writer->stop();
    // The stop writes what the queue holds (up to its budget) first.
    ASSERT_TRUE(waitFor([&] { return writer->getState() == LogTargetClearToDelete; }, std::chrono::seconds(60)));
    const uint64_t dropped = writer->getCountDropped();
    delete writer;
    const std::vector<std::string> lines = kxlogtest::readLines(folder + "good.txt");
    ASSERT_GE(lines.size(), 2u);
    // The new good.txt holds only what was written since it was opened again. If 1000 frames were
    // taken and 300 dropped, it has 702 lines: 700 frames, the header and the trailer.
    EXPECT_EQ(lines.size() - 2 + dropped, taken);
    EXPECT_GT(dropped, 0u) << "the removed file's frames";
}

TEST(LogThreaded, UnloadWithAFileOpen)
{
    const std::string folder = kxlogtest::makeFolder("unload");
    LogConfig config = kxlogtest::testConfig(folder);
    config.blockOnDestruction = true;
    auto* writer = new kxlogtest::LineFormat(config);
    writer->updateClock();
    writer->enableAllReportTypes();
    writer->setFileName(folder + "open.txt");
    ASSERT_TRUE(waitFor([&] { return writer->getState() == LogTargetWriting; }));
    std::thread producer([writer] {
        for (uint32_t i = 0; i < 500; ++i)
            writer->queueFrame(makeFrame(i, i), 1);
    });
    producer.join();
    // The file is read right after this call without a wait, so the 500 frames and the trailer
    // must be on disk when it returns. The environment's TearDown calls it once more at the end of
    // the program, so it has to bear a second call.
    LogTargetThread::instance().finishAtUnload();
    const std::vector<std::string> lines = kxlogtest::readLines(folder + "open.txt");
    ASSERT_EQ(lines.size(), 502u);
    EXPECT_EQ(lines.back(), "trailer");
    EXPECT_FALSE(LogFilePaths::instance().isHeld(folder + "open.txt"));
    writer->stop();
    // With the writer thread finished, the writer is handed to disposeInactive before the delete,
    // in place of the wait for LogTargetClearToDelete that the other tests use.
    LogTargetThread::instance().disposeInactive(writer);
    delete writer;
}

} // namespace
