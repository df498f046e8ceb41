/*
 * Drives the log writers without a device: a test queues reports into a writer, gives it a file
 * name and reads back the file, the counters or the error-stream lines. Queueing happens on the
 * test's thread, while opening, writing and retiring run on the shared LogTargetThread, so results
 * from that side are awaited with waitFor. A writer counts reports once their types are enabled,
 * holds them until it has a file, and reaches ClearToDelete after stop(). Most tests use
 * LineFormat, whose text line per report makes contents easy to compare.
 */
#include "core/MessageHandler.h"
#include "log/LineFormat.h"
#include "log/LogTargetCSV.h"
#include "log/LogTargetCSVSignal.h"
#include "log/LogTargetDpMsgBinary.h"
#include "log/LogTargetLegacyASCII.h"
#include "log/LogTargetLegacyBinary.h"
#include "log/LogTargetThread.h"
#include "log/LogTargetVectorASCII.h"
#include "log/LogTestSupport.h"

#include <gtest/gtest.h>

#include <mutex>
#include <sstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <thread>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

using namespace kestrix;
using kxlogtest::LineFormat;
using kxlogtest::makeFrame;
using kxlogtest::waitFor;

constexpr uint64_t kMay17 = 1715954589ull * 1000000u; // 2024-05-17 14:03:09 UTC

// Collects the error-stream lines of category "log".
class LogLines {
public:
    // The callback holds this and runs on whichever thread logs, so the vector is guarded by a
    // lock and the destructor puts an empty callback in place before the members go.
    LogLines()
    {
        debug::getMessageHandler().registerCallback(
            [this](int, const std::string&, int, const std::string&, const std::string& category,
                   const std::string& text) {
                if (category != "log")
                    return;
                std::lock_guard<std::mutex> guard(lock_);
                lines_.push_back(text);
            });
    }
    ~LogLines() { debug::getMessageHandler().registerCallback({}); }
    std::vector<std::string> lines()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return lines_;
    }

private:
    std::mutex lock_;
    std::vector<std::string> lines_;
};

class LogTarget : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Writers of earlier tests are retired first, so that shares and
        // counts are this test's own.
        ASSERT_TRUE(waitFor([] { return LogTargetThread::instance().getWriterCount() == 0; }));
        folder = kxlogtest::makeFolder("target");
    }

    // With block set, a finished writer stays in ClearToDelete until its owner deletes it. Without
    // it the thread deletes the writer itself, and the pointer must not be used after the stop.
    LogConfig config(bool block = true)
    {
        LogConfig c = kxlogtest::testConfig(folder);
        c.blockOnDestruction = block;
        return c;
    }

    // Starts a writer as the log file does.
    template <class Writer = LineFormat>
    Writer* started(const LogConfig& c)
    {
        // Reports queued before enableAllReportTypes are not counted, so it must run before a test
        // queues anything.
        auto* writer = new Writer(c);
        writer->updateClock();
        writer->enableAllReportTypes();
        return writer;
    }

    // Finishes a blocking writer and gives its drop count.
    uint64_t finishCountingDrops(LogTargetAbstract* writer)
    {
        // Needs a blocking configuration: the writer has to outlive its stop for the drop count to
        // be read. At ClearToDelete the count also includes the queued reports that reached no
        // file.
        writer->stop();
        EXPECT_TRUE(waitFor([&] { return writer->getState() == LogTargetClearToDelete; }));
        const uint64_t dropped = writer->getCountDropped();
        delete writer;
        return dropped;
    }

    std::vector<std::string> files() { return kxlogtest::listFiles(folder); }
    std::vector<std::string> lines(const std::string& name) { return kxlogtest::readLines(folder + name); }

    std::string folder;
};

TEST_F(LogTarget, FactoryGivesTheNullWriterThatOpensAnEmptyFile)
{
    // Formats without a writer of their own, 6 and 99 here, get the null writer. typeid of the
    // dereferenced pointer gives the dynamic type, so a subclass in place of the expected class
    // fails.
    const std::pair<uint32_t, const std::type_info*> kinds[] = {
        {0u, &typeid(LogTargetDpMsgBinary)}, {1u, &typeid(LogTargetVectorASCII)}, {2u, &typeid(LogTargetLegacyBinary)},
        {3u, &typeid(LogTargetLegacyASCII)}, {4u, &typeid(LogTargetCSV)},        {5u, &typeid(LogTargetCSVSignal)},
        {6u, &typeid(LogTargetNull)},        {99u, &typeid(LogTargetNull)}};
    for (const auto& [format, kind] : kinds) {
        LogConfig c = config();
        c.logFormat = format;
        LogTargetAbstract* writer = LogTargetAbstract::create(c);
        ASSERT_EQ(typeid(*writer), *kind) << format;
        EXPECT_EQ(writer->getState(), LogTargetManaged);
        kxlogtest::finishWriter(writer);
    }
    EXPECT_TRUE(files().empty()) << "no name, no file";

    LogConfig c = config();
    c.logFormat = 6;
    LogTargetAbstract* writer = LogTargetAbstract::create(c);
    writer->enableAllReportTypes();
    writer->queueFrame(makeFrame(1, 10), 1);
    // An empty name lets the writer choose one. The null writer opens that file but writes nothing
    // into it, not even for the queued frame.
    writer->setFileName("");
    kxlogtest::finishWriter(writer);
    ASSERT_EQ(files().size(), 1u);
    EXPECT_EQ(kxlogtest::readFile(folder + files()[0]), "");

    EXPECT_STREQ(LogTargetAbstract::getStateName(3), "Writing");
    EXPECT_STREQ(LogTargetAbstract::getStateName(6), "ClearToDelete");
    EXPECT_STREQ(LogTargetAbstract::getStateName(7), "Unknown");
}

TEST_F(LogTarget, ReportsQueuedBeforeTheNameAreWrittenFirstInOrder)
{
    kxlogtest::FixedClock clock(kMay17);
    LogConfig c = config();
    // The first device timestamp, 1500, is tied to the fixed clock. With milliseconds, 1501 then
    // lies 1000 microseconds later and 1502 lies 2000 later. Debug texts and comments are queued
    // without a device time and get the clock's.
    c.timestampInMilliseconds = true;
    LineFormat* writer = started(c);
    writer->queueFrame(makeFrame(1, 1500, 3, 0xA1), 2);
    _KXC_JUMBO_FRAME jumbo{};
    jumbo.frameId = 2;
    jumbo.timestamp = 1501;
    jumbo.length = 300;
    jumbo.data[0] = 7;
    writer->queueJumboFrame(jumbo, 2);
    writer->queueDebug("some text", 3);
    // The length is given, so the string really holds a zero byte; the text is cut there and the
    // file shows "cut".
    writer->queueComment(std::string("cut\0here", 8), -1);
    _KXC_ERROR error{};
    error.timestamp = 1502;
    error.status = 5;
    writer->queueError(error, 1);
    // Counting happens at queueing, before any file exists. The frame and the jumbo frame share
    // one type, hence the 2 below.
    EXPECT_EQ(writer->getReportCount(0), 5u);
    EXPECT_EQ(writer->getReportCount(LogReportFrame), 2u);
    EXPECT_EQ(writer->getLastReportTime(LogReportError), kMay17 + 2000);
    writer->setFileName(folder + "first.txt");
    ASSERT_TRUE(waitFor([&] { return writer->getState() == LogTargetWriting; }));
    EXPECT_EQ(writer->getReportCount(0), 5u) << "the first file holds what was queued before it opened";
    kxlogtest::finishWriter(writer);

    const std::string T = std::to_string(kMay17);
    EXPECT_EQ(lines("first.txt"),
              (std::vector<std::string>{"header", "frame 2 " + T + " 1 3 161",
                                        "frame 2 " + std::to_string(kMay17 + 1000) + " 2 300 7",
                                        "debug 3 " + T + " some text", "comment -1 " + T + " cut",
                                        "error 1 " + std::to_string(kMay17 + 2000) + " 5", "trailer"}));
}

TEST_F(LogTarget, ChargesOfTheCopies)
{
    // What each report holds while queued: its entry of one cache line and,
    // for a copy, the copy's allocation (its members, 16 bytes before a
    // record, 48 with a text) and a long text's own, each rounded up as the
    // allocator takes it (8 bytes more, to 16).
    LineFormat* writer = started(config());
    // Two rows worked out: a debug text of 100 takes 64 for the entry, 48 + 8 rounded up to 64 for
    // the copy, and 100 + 1 + 8 = 109 rounded up to 112 for the text. With 16 characters the last
    // part is 25 rounded up to 32. Up to 15 characters fit inside the string object of libstdc++
    // and cost no extra allocation.
    const struct {
        const char* what;
        std::function<void()> queue;
        uint64_t charge;
    } cases[] = {
        {"frame", [&] { writer->queueFrame(makeFrame(1, 1), 1); }, 64},
        {"jumbo frame", [&] { writer->queueJumboFrame(_KXC_JUMBO_FRAME{}, 1); }, 64 + 1088},
        {"signal", [&] { writer->queueSignal(_KXC_SIGNAL{}, 1); }, 64},
        {"error", [&] { writer->queueError(_KXC_ERROR{}, 1); }, 64},
        {"event", [&] { writer->queueEvent(_KXC_EVENT{}, 1); }, 64},
        {"macro state", [&] { writer->queueMacroState(_KXC_MACROSTATE{}, 1); }, 64},
        {"debug text of 100", [&] { writer->queueDebug(std::string(100, 'd').c_str(), 1); }, 64 + 64 + 112},
        {"debug text of 15, in its text object", [&] { writer->queueDebug(std::string(15, 'd').c_str(), 1); }, 128},
        {"debug text of 16", [&] { writer->queueDebug(std::string(16, 'd').c_str(), 1); }, 128 + 32},
        {"debug text abc", [&] { writer->queueDebug("abc", 1); }, 128},
        {"comment abc", [&] { writer->queueComment("abc", 1); }, 128},
        {"comment of 45", [&] { writer->queueComment(std::string(45, 'c'), 1); }, 128 + 64},
        {"comment with a zero byte", [&] { writer->queueComment(std::string("a\0c", 3), 1); }, 128},
        {"DTL request", [&] { writer->queueDtlRequest(_KXC_DTL{}, 1); }, 64 + 4144},
        {"DTL response", [&] { writer->queueDtlResponse(_KXC_DTL{}, 1); }, 64 + 4144},
    };
    for (const auto& c : cases) {
        const uint64_t before = writer->getQueuedBytes();
        c.queue();
        EXPECT_EQ(writer->getQueuedBytes() - before, c.charge) << c.what;
    }
    EXPECT_EQ(writer->getReportCount(0), std::size(cases));
    EXPECT_EQ(finishCountingDrops(writer), std::size(cases)) << "stopped without a name: all lost, all counted";
}

TEST_F(LogTarget, TypesOffInTheConfigurationOrAtRunTimeAreNotCounted)
{
    LogConfig c = config();
    c.enableErrors = false;
    c.enableFrames = false;
    // Created without started(), which would enable the types before the first text is queued.
    LineFormat* writer = new LineFormat(c);
    writer->queueDebug("before enable", 1);
    writer->enableAllReportTypes();
    writer->queueError(_KXC_ERROR{}, 1);
    writer->queueFrame(makeFrame(1, 1), 1);
    writer->queueDebug("counted", 1);
    writer->disableAllReportTypes();
    writer->queueDebug("after disable", 1);
    EXPECT_EQ(writer->getReportCount(0), 1u);
    // Enabled again so that the refusal below comes from stop() and not from the earlier disable.
    writer->enableAllReportTypes();
    writer->stop();
    writer->queueDebug("after stop", 1);
    EXPECT_EQ(writer->getReportCount(0), 1u);
    ASSERT_TRUE(waitFor([&] { return writer->getState() == LogTargetClearToDelete; }));
    delete writer;

    LogConfig signalLog = config();
    signalLog.enableFrames = false;
    signalLog.logFormat = 5;
    LineFormat* csv = started(signalLog);
    csv->queueFrame(makeFrame(1, 1), 1);
    EXPECT_EQ(csv->getReportCount(LogReportFrame), 1u) << "the CSV signal log takes frames whatever the flag";
    kxlogtest::finishWriter(csv);
}

TEST_F(LogTarget, FramesAreConvertedWithinTheirRecord)
{
    _KXC_FRAME frame = makeFrame(0x3C, 77, 3, 0x11);
    frame.data[1] = 0x22;
    frame.data[2] = 0x33;
    frame.frameFlags = 2;
    frame.busFlags = 0x201;
    frame.checksum = 0x5A;
    frame.hostTime = 1234;
    _KXC_JUMBO_FRAME jumbo = LogTargetThread::convertFrame(frame);
    EXPECT_EQ(jumbo.channel, 1u);
    EXPECT_EQ(jumbo.timestamp, 77u);
    EXPECT_EQ(jumbo.hostTime, 1234u);
    EXPECT_EQ(jumbo.frameId, 0x3Cu);
    EXPECT_EQ(jumbo.length, 3u);
    EXPECT_EQ(jumbo.data[2], 0x33);
    EXPECT_EQ(jumbo.data[3], 0);
    EXPECT_EQ(jumbo.frameFlags, 2);
    EXPECT_EQ(jumbo.busFlags, 0x201);
    EXPECT_EQ(jumbo.checksum, 0x5A);

    // length claims 200 bytes but a frame record holds 8. Copying by length would read past the
    // record, so the bytes after the eighth must stay 0 while the length is passed on.
    frame.length = 200;
    for (uint8_t& byte : frame.data)
        byte = 0xEE;
    jumbo = LogTargetThread::convertFrame(frame);
    EXPECT_EQ(jumbo.length, 200u) << "the length is kept";
    EXPECT_EQ(jumbo.data[7], 0xEE);
    EXPECT_EQ(jumbo.data[8], 0) << "never more than the record's 8 bytes";

    // validDataLength limits the stated length to the record's capacity: 200 becomes 8, 5000
    // becomes 1024 or 4096, and a negative DTL length becomes 0.
    EXPECT_EQ(validDataLength(frame), 8u);
    _KXC_JUMBO_FRAME big{};
    big.length = 5000;
    EXPECT_EQ(validDataLength(big), 1024u);
    _KXC_DTL message{};
    message.length = -5;
    EXPECT_EQ(validDataLength(message), 0u);
    message.length = 5000;
    EXPECT_EQ(validDataLength(message), 4096u);
    message.length = 12;
    EXPECT_EQ(validDataLength(message), 12u);
}

TEST_F(LogTarget, RotationAfterTheBlockThatCrossesTheLimit)
{
    LogConfig c = config();
    c.maxFilesize = 10240;
    LineFormat* writer = new LineFormat(c);
    // 39 characters and a newline make 40 bytes. Header and line length are set before the name,
    // because the header is written when the file opens.
    const std::string header(39, 'h');
    writer->headerText = header + "\n";
    writer->lineLength = 100;
    writer->updateClock();
    writer->enableAllReportTypes();
    writer->setFileName(folder + "rotate.txt");
    ASSERT_TRUE(waitFor([&] { return writer->getState() == LogTargetWriting; }));
    // 40 + 102 * 100 = 10240 ends exactly at the limit: no new file yet.
    for (int i = 0; i < 102; ++i)
        writer->queueDebug("r", 1);
    ASSERT_TRUE(waitFor([&] { return writer->getBytesWritten() == 10240; }));
    EXPECT_EQ(files(), (std::vector<std::string>{"rotate.txt"}));
    // The 103rd line crosses it: it is the first file's last, and the next
    // file begins with its header at once.
    writer->queueDebug("r", 1);
    ASSERT_TRUE(waitFor([&] { return files().size() == 2; }));
    // 40 is the new file's header alone. Counts and last times belong to one file and start again
    // at 0 with the next.
    ASSERT_TRUE(waitFor([&] { return writer->getBytesWritten() == 40; }));
    EXPECT_EQ(writer->getReportCount(0), 0u);
    EXPECT_EQ(writer->getLastReportTime(0), 0u);
    writer->queueDebug("next", 1);
    kxlogtest::finishWriter(writer);

    const std::vector<std::string> first = lines("rotate.txt");
    ASSERT_EQ(first.size(), 105u);
    EXPECT_EQ(first[104], "trailer");
    const std::vector<std::string> second = lines("rotate_1.txt");
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[0], header);
    EXPECT_EQ(second[1].substr(0, 6), "debug ");
    EXPECT_EQ(second[2], "trailer");
}

TEST_F(LogTarget, AHeaderBeyondAStoredTinyLimitDoesNotRotateWithoutEnd)
{
    LogConfig c = config();
    // The stored text is taken as it stands, so the configuration keeps 100, and the lower bound
    // takes effect in writing. With 100 in force, the 500-byte header would cross the limit in
    // each new file.
    ASSERT_TRUE(c.fromText("maxFilesize=100\nfilePath=" + folder + "\nfileExtension=txt"));
    EXPECT_EQ(c.maxFilesize, 100u);
    c.blockOnDestruction = true;
    LineFormat* writer = new LineFormat(c);
    writer->headerText = std::string(499, 'h') + "\n";
    writer->updateClock();
    writer->enableAllReportTypes();
    for (int i = 0; i < 5; ++i)
        writer->queueDebug("small", 1);
    writer->setFileName(folder + "tiny.txt");
    kxlogtest::finishWriter(writer);
    EXPECT_EQ(files(), (std::vector<std::string>{"tiny.txt"})) << "the limit is at least 10240";
    EXPECT_EQ(lines("tiny.txt").size(), 7u);
}

TEST_F(LogTarget, ThreeWritersInOneSecondGetNumberedNames)
{
    // The fixed clock gives the three the same second, so the time alone can't tell their names
    // apart and a number is added: _1, then _2.
    kxlogtest::FixedClock clock(kMay17);
    std::vector<LineFormat*> writers;
    for (int i = 0; i < 3; ++i) {
        writers.push_back(started(config()));
        writers.back()->setFileName("");
    }
    for (LineFormat* writer : writers)
        kxlogtest::finishWriter(writer);
    EXPECT_EQ(files(), (std::vector<std::string>{"Log_2024_05_17_14_03_09.txt", "Log_2024_05_17_14_03_09_1.txt",
                                                 "Log_2024_05_17_14_03_09_2.txt"}));
}

TEST_F(LogTarget, NameAndStopTogetherWriteTheWholeQueue)
{
    LineFormat* writer = started(config());
    for (int i = 0; i < 50; ++i)
        writer->queueDebug(std::to_string(i).c_str(), 1);
    writer->setFileName(folder + "both.txt");
    // The stop comes right after the name, possibly before the file is open; the queue must still
    // be written.
    kxlogtest::finishWriter(writer);
    const std::vector<std::string> written = lines("both.txt");
    // 50 lines plus header and trailer. Index 0 is the header, so the text "49" stands at index
    // 50.
    ASSERT_EQ(written.size(), 52u);
    EXPECT_EQ(written[50].substr(written[50].rfind(' ') + 1), "49");
}

TEST_F(LogTarget, TheBoundDropsTheOldestAndCountsThem)
{
    LogConfig c = config();
    c.setMaxMemorysize(10240); // 10240 / 64 bytes per frame: 160 frames kept
    LineFormat* writer = started(c);
    for (uint32_t i = 0; i < 1000; ++i)
        writer->queueFrame(makeFrame(i, i), 1);
    // 1000 queued less 160 kept makes 840 dropped, so the survivors are the frames 840 to 999. The
    // drop count stays 840 after writing, since those kept reach the file.
    EXPECT_EQ(writer->getQueuedCount(), 160u);
    EXPECT_EQ(writer->getCountDropped(), 840u);
    EXPECT_EQ(writer->getReportCount(0), 1000u) << "dropped reports were counted when queued";
    writer->setFileName(folder + "bound.txt");
    EXPECT_EQ(finishCountingDrops(writer), 840u);
    const std::vector<std::string> written = lines("bound.txt");
    ASSERT_EQ(written.size(), 162u);
    for (uint32_t i = 0; i < 160; ++i) {
        std::istringstream fields(written[i + 1]);
        std::string type, channel, time, id;
        fields >> type >> channel >> time >> id;
        EXPECT_EQ(id, std::to_string(840 + i));
    }
}

TEST_F(LogTarget, OneDropLinePerBurst)
{
    LogLines log;
    // The interval belongs to the class, not to one writer, so it is set again at the end of the
    // test.
    LogTargetAbstract::setDropReportInterval(std::chrono::milliseconds(300));
    LogConfig c = config();
    c.setMaxMemorysize(10240);
    LineFormat* writer = started(c);
    // 400 frames exceed the 160 that fit. The first burst drops 240 and the second 400, so before
    // is 640 and the third burst's first drop is announced as number 641.
    auto burst = [&] {
        for (uint32_t i = 0; i < 400; ++i)
            writer->queueFrame(makeFrame(i, i), 1);
    };
    burst();
    EXPECT_EQ(log.lines().size(), 1u);
    burst();
    EXPECT_EQ(log.lines().size(), 1u) << "drops follow each other within the quiet time";
    // Longer than the 300 ms interval, so the next drop starts a new line.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const uint64_t before = writer->getCountDropped();
    burst();
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("dropped so far: " + std::to_string(before + 1)), std::string::npos) << lines[1];
    burst();
    LogTargetAbstract::setDropReportInterval(std::chrono::nanoseconds(0));
    // The drops since the last line (and the queue never written) are in
    // the writer's last line, before its owner gets it back.
    const uint64_t total = finishCountingDrops(writer);
    // Four bursts of 400 frames and no file name: 1440 dropped by the bound and 160 left in the
    // queue at the stop make 1600 in the last line.
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_NE(log.lines().back().find("dropped in all: " + std::to_string(total)), std::string::npos)
        << log.lines().back();
}

TEST_F(LogTarget, AFileThatCannotBeOpenedIsRetriedAndWhatNoFileTakesIsCounted)
{
    LogLines log;
    // This folder doesn't exist yet; opening fails until the mkdir below.
    const std::string missing = folder + "later/";
    LogConfig c = config();
    LineFormat* writer = started(c);
    for (int i = 0; i < 10; ++i)
        writer->queueDebug("lost", 1);
    writer->setFileName(missing + "late.txt");
    const auto openLines = [&] {
        std::vector<std::string> found;
        for (const std::string& line : log.lines())
            if (line.rfind("Could not open", 0) == 0)
                found.push_back(line);
        return found;
    };
    ASSERT_TRUE(waitFor([&] { return !openLines().empty(); }));
    const std::vector<std::string> lines = openLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(missing + "late.txt"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("No such file or directory"), std::string::npos) << lines[0];
    EXPECT_EQ(writer->getOpenAttempts(), 1u);
    EXPECT_FALSE(writer->lastOpenSucceeded());
    EXPECT_EQ(writer->getCountDropped(), 0u) << "held for the file to come";
    EXPECT_EQ(writer->getQueuedCount(), 10u);
    EXPECT_EQ(writer->getBytesWritten(), 0u);
    EXPECT_EQ(writer->getState(), LogTargetOpening);
    // Reports that come while the next try waits are held the same way.
    writer->queueDebug("lost", 1);
    writer->queueDebug("lost", 1);
    EXPECT_EQ(writer->getQueuedCount(), 12u);

    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(openLines().size(), 1u) << "one line, not one per retry";
    ASSERT_EQ(::mkdir(missing.c_str(), 0700), 0);
    // The writer opens the file at its next attempt, not at the mkdir, hence the longer wait. The
    // 15 below are the 12 held reports and the 3 queued after opening.
    ASSERT_TRUE(waitFor([&] { return writer->getState() == LogTargetWriting; }, std::chrono::milliseconds(3000)));
    EXPECT_GE(writer->getOpenAttempts(), 2u);
    EXPECT_TRUE(writer->lastOpenSucceeded());
    for (int i = 0; i < 3; ++i)
        writer->queueDebug("kept", 1);
    EXPECT_EQ(writer->getReportCount(0), 15u);
    EXPECT_EQ(finishCountingDrops(writer), 0u);
    EXPECT_EQ(kxlogtest::readLines(missing + "late.txt").size(), 17u) << "header, the fifteen reports, trailer";

    // Stopped while no file could be opened: the queue is lost and counted.
    LineFormat* failing = started(c);
    failing->queueDebug("lost", 1);
    failing->queueDebug("lost", 1);
    failing->setFileName(folder + "never/x.txt");
    // Waits for Opening so that the stop meets a writer that has a name but no file.
    ASSERT_TRUE(waitFor([&] { return failing->getState() == LogTargetOpening; }));
    EXPECT_EQ(finishCountingDrops(failing), 2u);
}

TEST_F(LogTarget, MemorySharesFollowTheWriterCount)
{
    std::vector<LineFormat*> writers;
    for (int i = 0; i < 4; ++i)
        writers.push_back(started(config()));
    // Four shares of 26214400 and five of 20971520 both make 104857600 bytes: the total stays
    // fixed and is split evenly, also among writers that started earlier.
    for (LineFormat* writer : writers)
        EXPECT_EQ(writer->getMemoryShare(), 26214400u);
    writers.push_back(started(config()));
    for (LineFormat* writer : writers)
        EXPECT_EQ(writer->getMemoryShare(), 20971520u);
    kxlogtest::finishWriter(writers.back());
    writers.pop_back();
    // The shares grow back once the thread has retired the fifth writer, hence the wait.
    ASSERT_TRUE(waitFor([&] { return writers[0]->getMemoryShare() == 26214400u; }));
    for (LineFormat* writer : writers)
        kxlogtest::finishWriter(writer);
}

// What the queue of a large log held goes back to the system once no log
// has started for a while after a log ended, not at once: a log that starts
// meanwhile takes it again.
TEST_F(LogTarget, FreedMemoryGoesBackOnceNoLogHasStartedForAWhile)
{
    LogTargetThread& thread = LogTargetThread::instance();
    // An hour keeps the release from happening during the checks, which look at whether it is
    // pending.
    thread.setGiveBackDelay(std::chrono::hours(1));
    const uint64_t before = thread.getGiveBackCount();
    // No name: the queue holds 20,000 reports (more than kGiveBackBytes).
    LineFormat* large = started(config());
    // Each short text is charged 128 bytes, so the queue holds 2,560,000.
    for (int i = 0; i < 20000; ++i)
        large->queueDebug("held", 1);
    EXPECT_GE(large->getQueuedBytes(), LogTargetThread::kGiveBackBytes);
    EXPECT_EQ(finishCountingDrops(large), 20000u);
    EXPECT_TRUE(thread.isGiveBackPending());
    LineFormat* next = started(config());
    EXPECT_FALSE(thread.isGiveBackPending()) << "the next log may take it";
    // This log queued nothing, but its end starts the wait again for what the large one left.
    finishCountingDrops(next);
    EXPECT_TRUE(thread.isGiveBackPending()) << "a log ended again";
    // The end of the next log starts a wait with the new delay of 1 ms. The counter rises by
    // exactly 1, so the earlier ends gave nothing back by themselves.
    thread.setGiveBackDelay(std::chrono::milliseconds(1));
    finishCountingDrops(started(config()));
    EXPECT_TRUE(waitFor([&] { return thread.getGiveBackCount() == before + 1; }));
    EXPECT_FALSE(thread.isGiveBackPending());
    thread.setGiveBackDelay(std::chrono::milliseconds(0));
}

TEST_F(LogTarget, ChannelTable)
{
    LineFormat* writer = started(config());
    writer->registerChannel(3, 1, "CAN A");
    // Registering a channel again replaces its kind, but an empty name leaves the known one in
    // place: the kind goes from 1 to 0 and "CAN A" stays.
    writer->registerChannel(3, 0, "");
    writer->registerChannel(-2, 99, "dev");
    writer->setCurrentChannel(3);
    EXPECT_EQ(writer->getCurrentChannelKind(), 0);
    EXPECT_EQ(writer->getCurrentChannelName(), "CAN A");
    // An unregistered channel gives kind 0 and an empty name rather than the values of channel 3
    // set before.
    writer->setCurrentChannel(4);
    EXPECT_EQ(writer->getCurrentChannelKind(), 0);
    EXPECT_EQ(writer->getCurrentChannelName(), "");
    writer->setCurrentChannel(-2);
    EXPECT_EQ(writer->getCurrentChannelKind(), 99);
    kxlogtest::finishWriter(writer);
}

TEST_F(LogTarget, WithoutABlockingOwnerTheThreadDeletesTheWriter)
{
    LineFormat* writer = started(config(false));
    writer->queueDebug("x", 1);
    writer->setFileName(folder + "background.txt");
    kxlogtest::finishWriter(writer);
    // The thread owns the writer here, so its end is seen by the writer count and not through the
    // pointer.
    ASSERT_TRUE(waitFor([] { return LogTargetThread::instance().getWriterCount() == 0; }));
    EXPECT_EQ(lines("background.txt").size(), 3u);
}

} // namespace

namespace {

// The descriptor of the open file at path, found among the process's own.
int descriptorOf(const std::string& path)
{
    // Reads the links in /proc/self/fd, which exist on Linux, and skips the three standard
    // streams. The path must match the link exactly, so a folder reached through a symbolic link
    // would not be found. Gives -1 if no descriptor matches.
    for (int fd = 3; fd < 1024; ++fd) {
        char target[4096];
        const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
        // readlink adds no terminating zero, so the returned length ends the string.
        if (length > 0 && std::string(target, static_cast<size_t>(length)) == path)
            return fd;
    }
    return -1;
}

TEST_F(LogTarget, ReportsWrittenIntoAFailedFileAreCountedAsDropped)
{
    LineFormat* writer = started(config());
    writer->lineLength = 100;
    writer->setFileName(folder + "full.txt");
    ASSERT_TRUE(waitFor([&] { return writer->getState() == LogTargetWriting; }));
    const int fd = descriptorOf(folder + "full.txt");
    ASSERT_GE(fd, 0);
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    // Puts /dev/full behind the writer's own descriptor number. The writer keeps using that number
    // without noticing, and its writes fail with ENOSPC as on a full disk.
    ASSERT_GE(::dup2(full, fd), 0); // every write of the file now fails
    ::close(full);
    for (int i = 0; i < 2000; ++i)
        writer->queueDebug("lost", 1);
    // The writer buffers whole reports and knows which reached the file:
    // none did, and each is counted.
    EXPECT_EQ(finishCountingDrops(writer), 2000u);
}

} // namespace
