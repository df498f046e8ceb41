// Logs whose file fails: a disk that fills up (a write that lets a number
// of bytes through and then fails, and, as root, a small tmpfs), a folder
// in which no file can be created, and what reaches the user. For every
// log: frames in the file + dropped = frames taken, the byte count is the
// file's size, and the file ends with a whole record.

#include "channel/Channel.h"
#include "core/SharedObject.h"
#include "device/Connection.h"
#include "device/SimFixture.h"
#include "kestrix/kestrix.h"
#include "log/FormatRun.h"
#include "log/LineFormat.h"
#include "log/LogFileSystem.h"
#include "log/LogTargetThread.h"
#include "log/LogTestSupport.h"
#include "simdevice/SimCatalog.h"
#include "simdevice/SimReports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace kestrix;
using kxlogtest::waitFor;

using kxlogtest::WriteBudget;

// A small tmpfs mounted over a new folder, when the test runs as root.
class SmallDisk {
public:
    SmallDisk(const char* options, unsigned long flags = 0) : folder(kxlogtest::makeFolder("tmpfs"))
    {
        if (::geteuid() != 0) {
            why = "not running as root";
            return;
        }
        mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", flags, options) == 0;
        if (!mounted)
            why = std::string("mount: ") + std::strerror(errno);
    }
    ~SmallDisk()
    {
        if (mounted)
            ::umount2(folder.c_str(), MNT_DETACH);
    }

    const std::string folder;
    bool mounted = false;
    std::string why;
};

#define SKIP_UNLESS_MOUNTED(disk)                                                                   \
    if (!(disk).mounted)                                                                            \
    GTEST_SKIP() << "a small tmpfs is needed (" << (disk).why << "); the write seam covers the rest"

// How one format shows its frames: the count of frames in a file, and
// whether the file ends with a whole record.
struct Format {
    const char* name;
    uint32_t format;
    size_t (*frames)(const std::string& file);
    bool (*whole)(const std::string& file);
};

// Lines that hold the mark (at their start, with atStart).
size_t countLines(const std::string& file, const std::string& end, const std::string& mark, bool atStart = false)
{
    size_t count = 0;
    for (const std::string& line : kxlogtest::splitAt(file, end))
        if (atStart ? line.rfind(mark, 0) == 0 : line.find(mark) != std::string::npos)
            ++count;
    return count;
}

bool endsWith(const std::string& file, const std::string& end)
{
    return file.size() >= end.size() && file.compare(file.size() - end.size(), end.size(), end) == 0;
}

// Binary messages: after the format message, frame messages of one length.
constexpr char kFrameMessage[] = "\x80\x91x";

size_t countMessages(const std::string& file)
{
    size_t count = 0;
    for (size_t at = file.find(kFrameMessage); at != std::string::npos; at = file.find(kFrameMessage, at + 1))
        ++count;
    return count;
}

bool wholeMessages(const std::string& file)
{
    const size_t first = file.find(kFrameMessage);
    if (first == std::string::npos)
        return file.empty() || file.back() == '\x8F';
    const size_t length = file.find('\x8F', first) + 1 - first;
    return (file.size() - first) % length == 0 && (file.size() - first) / length == countMessages(file);
}

const Format kFormats[] = {
    {"ASCII", LogFormatAscii, [](const std::string& f) { return countLines(f, "\r\n", " Rx "); },
     [](const std::string& f) { return f.empty() || endsWith(f, "\r\n"); }},
    {"CSV", LogFormatCsv, [](const std::string& f) { return countLines(f, "\n", "simple; ", true); },
     [](const std::string& f) { return f.empty() || endsWith(f, "\n"); }},
    {"binary", LogFormatBinary, &countMessages, &wholeMessages},
};

struct Outcome {
    std::string file;
    uint64_t taken = 0;
    uint64_t dropped = 0;
    uint64_t bytes = 0;
};

// Frames through a writer of the format into folder + "trace.log", up to
// the writer's end.
Outcome writeFrames(uint32_t format, const std::string& folder, uint32_t frames)
{
    LogConfig config;
    config.filePath = folder;
    config.logFormat = format;
    config.blockOnDestruction = true;
    LogTargetAbstract* writer = LogTargetAbstract::create(config);
    writer->registerChannel(2, 0, {});
    writer->updateClock();
    writer->enableAllReportTypes();
    writer->setFileName(folder + "trace.log");
    for (uint32_t i = 0; i < frames; ++i)
        writer->queueFrame(kxlogtest::makeFrame(0x21, 16 * i, 4, 0x11), 2);
    writer->stop();
    EXPECT_TRUE(waitFor([&] { return writer->getState() == LogTargetClearToDelete; }, std::chrono::seconds(20)));
    Outcome out{kxlogtest::readFile(folder + "trace.log"), writer->getReportCount(LogReportFrame),
                writer->getCountDropped(), writer->getBytesWritten()};
    delete writer;
    return out;
}

void expectAccounted(const Format& format, const Outcome& out)
{
    EXPECT_EQ(format.frames(out.file) + out.dropped, out.taken) << format.name;
    EXPECT_EQ(out.bytes, out.file.size()) << format.name;
    EXPECT_TRUE(format.whole(out.file)) << format.name << " ends with a cut record";
}

class LogFileFault : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(waitFor([] { return LogTargetThread::instance().getWriterCount() == 0; })); }
};

TEST_F(LogFileFault, AWriteCutShortKeepsTheFileWholeAndCountsTheRest)
{
    // Byte budgets that end inside a header, inside a record and far on.
    for (const Format& format : kFormats) {
        for (const int64_t budget : {10, 5000, 12000}) {
            WriteBudget limit(budget);
            const Outcome out = writeFrames(format.format, kxlogtest::makeFolder("cut"), 700);
            SCOPED_TRACE(budget);
            expectAccounted(format, out);
            EXPECT_EQ(out.taken, 700u);
            EXPECT_GT(out.dropped, 0u);
            EXPECT_LE(out.bytes, static_cast<uint64_t>(budget));
        }
    }
}

TEST_F(LogFileFault, AFullSmallDiskKeepsEveryFrameAccounted)
{
    for (const Format& format : kFormats) {
        SmallDisk disk("size=1m");
        SKIP_UNLESS_MOUNTED(disk);
        const Outcome out = writeFrames(format.format, disk.folder, 60000);
        expectAccounted(format, out);
        EXPECT_GT(out.dropped, 0u) << format.name << ": the disk filled up";
        EXPECT_GT(format.frames(out.file), 0u) << format.name;
    }
}

// The statuses a writer reported.
class RecordingSink final : public LogFaultSink {
public:
    void reportFault(uint16_t status) override
    {
        std::lock_guard<std::mutex> guard(lock_);
        statuses_.push_back(status);
    }
    std::vector<uint16_t> statuses()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return statuses_;
    }

private:
    std::mutex lock_;
    std::vector<uint16_t> statuses_;
};

// A started, blocking writer of the test format with the configuration
// that reports to the sink and writes the file at path.
kxlogtest::LineFormat* startWriter(LogConfig config, const std::shared_ptr<LogFaultSink>& sink,
                                   const std::string& path)
{
    config.blockOnDestruction = true;
    auto* writer = new kxlogtest::LineFormat(config);
    writer->setFaultSink(sink);
    writer->updateClock();
    writer->enableAllReportTypes();
    writer->setFileName(path);
    return writer;
}

kxlogtest::LineFormat* startWriter(const std::string& folder, const std::shared_ptr<LogFaultSink>& sink,
                                   const std::string& path)
{
    return startWriter(kxlogtest::testConfig(folder), sink, path);
}

// The numbers that the debug lines of a LineFormat file carry ("debug
// <channel> <time> <number>...."), in the order of the file.
std::vector<uint64_t> debugNumbers(const std::string& path)
{
    std::vector<uint64_t> numbers;
    for (const std::string& line : kxlogtest::readLines(path))
        if (line.rfind("debug ", 0) == 0)
            numbers.push_back(std::stoull(line.substr(line.find(' ', line.find(' ', 6) + 1) + 1)));
    return numbers;
}

// Queues the debug lines first..last-1, each carrying its number.
void queueNumbers(LogTargetAbstract* writer, uint64_t first, uint64_t last)
{
    for (uint64_t i = first; i < last; ++i)
        writer->queueDebug(std::to_string(i).c_str(), 1);
}

// Moves the retry clock on while it waits for the condition: a retry that
// fails sets its next one from the clock it meets.
bool retryUntil(const std::function<bool()>& condition)
{
    return waitFor([&] {
        kxlogtest::RetryClock::advance(LogFileStream::kRetryInterval);
        return condition();
    });
}

bool isSequence(const std::vector<uint64_t>& numbers, uint64_t count)
{
    if (numbers.size() != count)
        return false;
    for (uint64_t i = 0; i < count; ++i)
        if (numbers[i] != i)
            return false;
    return true;
}

TEST_F(LogFileFault, AFailingDiskIsTriedAgainAndReportedOncePerBurst)
{
    const kxlogtest::RetryClock clock;
    WriteBudget limit(-1);
    const std::string folder = kxlogtest::makeFolder("burst");
    const std::string path = folder + "burst.txt";
    auto sink = std::make_shared<RecordingSink>();
    kxlogtest::LineFormat* writer = startWriter(folder, sink, path);
    ASSERT_TRUE(waitFor([&] { return writer->getBytesWritten() == 7; })) << "the header";

    // A full disk: the failed write's lines wait for the retry, and so does
    // what comes meanwhile; a retry that fails again is no new burst.
    limit.set(0);
    queueNumbers(writer, 0, 50);
    ASSERT_TRUE(waitFor([&] { return !sink->statuses().empty(); }));
    queueNumbers(writer, 50, 100);
    ASSERT_TRUE(retryUntil([&] { return limit.refusals() >= 2; })) << "tried again";
    EXPECT_EQ(sink->statuses(), std::vector<uint16_t>{LogFaultSink::kWriteFailed});
    EXPECT_EQ(writer->getCountDropped(), 0u);

    // Space again: the next retry writes them all, in order.
    limit.set(-1);
    ASSERT_TRUE(retryUntil([&] { return debugNumbers(path).size() == 100; })) << kxlogtest::readFile(path);
    limit.set(0);
    queueNumbers(writer, 100, 101);
    ASSERT_TRUE(waitFor([&] { return sink->statuses().size() == 2; }));
    EXPECT_EQ(sink->statuses()[1], LogFaultSink::kWriteFailed) << "a new burst";
    // The stop ends the hold: with room again, its last line and the
    // trailer go at once.
    limit.set(-1);
    writer->stop();
    ASSERT_TRUE(waitFor([&] { return writer->getState() == LogTargetClearToDelete; }));
    EXPECT_EQ(writer->getCountDropped(), 0u);
    EXPECT_EQ(kxlogtest::readFile(path).size(), writer->getBytesWritten());
    delete writer;
    EXPECT_TRUE(isSequence(debugNumbers(path), 101));
    const std::vector<std::string> lines = kxlogtest::readLines(path);
    EXPECT_EQ(lines.front(), "header");
    EXPECT_EQ(lines.back(), "trailer");
}

// A disk full for a while, over several retries, then freed: the failed
// write's lines and what came meanwhile were held within the budget and
// reach the file, each once and in order; nothing is dropped.
TEST_F(LogFileFault, ADiskFullForAWhileLosesNothingThatTheBudgetHolds)
{
    const kxlogtest::RetryClock clock;
    WriteBudget limit(-1);
    const std::string folder = kxlogtest::makeFolder("while");
    const std::string path = folder + "while.txt";
    auto sink = std::make_shared<RecordingSink>();
    kxlogtest::LineFormat* writer = startWriter(folder, sink, path);
    writer->lineLength = 100;
    ASSERT_TRUE(waitFor([&] { return writer->getBytesWritten() == 7; })) << "the header";
    limit.set(200000);
    queueNumbers(writer, 0, 3000);
    ASSERT_TRUE(waitFor([&] { return !sink->statuses().empty(); })) << "the disk filled up";
    for (uint64_t retry = 1; retry <= 3; ++retry) {
        queueNumbers(writer, 3000 * retry, 3000 * (retry + 1));
        const uint64_t refused = limit.refusals();
        ASSERT_TRUE(retryUntil([&] { return limit.refusals() > refused; })) << "retry " << retry;
    }
    EXPECT_EQ(writer->getCountDropped(), 0u);
    EXPECT_LE(writer->getBytesWritten(), 200007u);
    limit.set(-1);
    ASSERT_TRUE(retryUntil([&] { return debugNumbers(path).size() == 12000; })) << debugNumbers(path).size();
    EXPECT_EQ(writer->getCountDropped(), 0u);
    EXPECT_TRUE(isSequence(debugNumbers(path), 12000));
    EXPECT_EQ(sink->statuses(), std::vector<uint16_t>{LogFaultSink::kWriteFailed}) << "one burst";
    kxlogtest::finishWriter(writer);
}

// The same on a small tmpfs that a filler file has filled but for 200 KB,
// freed by removing the filler while the log holds its lines.
TEST_F(LogFileFault, ASmallDiskFullForAWhileLosesNothingThatTheBudgetHolds)
{
    SmallDisk disk("size=1m");
    SKIP_UNLESS_MOUNTED(disk);
    const kxlogtest::RetryClock clock;
    const std::string filler = disk.folder + "filler";
    {
        const int file = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(file, 0);
        const std::vector<char> page(4096, 'f');
        while (::write(file, page.data(), page.size()) > 0) {
        }
        struct stat status {};
        ASSERT_EQ(::fstat(file, &status), 0);
        ASSERT_EQ(::ftruncate(file, status.st_size - 200 * 1024), 0);
        ::close(file);
    }
    const std::string path = disk.folder + "small.txt";
    auto sink = std::make_shared<RecordingSink>();
    kxlogtest::LineFormat* writer = startWriter(disk.folder, sink, path);
    writer->lineLength = 100;
    queueNumbers(writer, 0, 3000);
    ASSERT_TRUE(waitFor([&] { return !sink->statuses().empty(); })) << "the disk filled up";
    queueNumbers(writer, 3000, 6000);
    ASSERT_EQ(::unlink(filler.c_str()), 0);
    ASSERT_TRUE(retryUntil([&] { return debugNumbers(path).size() == 6000; })) << debugNumbers(path).size();
    EXPECT_EQ(writer->getCountDropped(), 0u);
    EXPECT_TRUE(isSequence(debugNumbers(path), 6000));
    EXPECT_EQ(writer->getBytesWritten(), kxlogtest::readFile(path).size());
    kxlogtest::finishWriter(writer);
}

// The failed write's lines wait within the log's memory budget: with a
// budget of 20,000 bytes at most 200 lines of 100 bytes, and while they
// wait the queue has only what they leave (an entry takes 64 bytes at
// least); the rest is dropped, counted.
TEST_F(LogFileFault, AFailedWriteWaitsWithinTheLogsBudget)
{
    const kxlogtest::RetryClock clock;
    WriteBudget limit(-1);
    const std::string folder = kxlogtest::makeFolder("budget");
    const std::string path = folder + "budget.txt";
    LogConfig config = kxlogtest::testConfig(folder);
    config.setMaxMemorysize(20000);
    auto sink = std::make_shared<RecordingSink>();
    kxlogtest::LineFormat* writer = startWriter(config, sink, path);
    writer->lineLength = 100;
    ASSERT_TRUE(waitFor([&] { return writer->getBytesWritten() == 7; })) << "the header";
    limit.set(0);
    queueNumbers(writer, 0, 1000);
    ASSERT_TRUE(waitFor([&] { return !sink->statuses().empty(); }));
    queueNumbers(writer, 1000, 2000);
    limit.set(-1);
    ASSERT_TRUE(retryUntil([&] { return writer->getBytesWritten() > 7; })) << "the retry";
    writer->stop();
    ASSERT_TRUE(waitFor([&] { return writer->getState() == LogTargetClearToDelete; }));
    const uint64_t dropped = writer->getCountDropped();
    delete writer;
    const std::vector<uint64_t> numbers = debugNumbers(path);
    EXPECT_EQ(numbers.size() + dropped, 2000u);
    EXPECT_GT(numbers.size(), 0u);
    EXPECT_LE(numbers.size(), 200u);
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
    const auto failed =
        static_cast<uint64_t>(std::count_if(numbers.begin(), numbers.end(), [](uint64_t n) { return n < 1000; }));
    EXPECT_LE(failed * 100 + (numbers.size() - failed) * 64, 20000u) << failed << " lines of the failed write";
}

// 40,000 lines of 100 bytes, the disk full once at 600,000 bytes and then
// with room: a stop within the hold that followed the failure ends it and
// writes everything at once, as a stop after the retry does.
TEST_F(LogFileFault, AStopDuringTheHoldLosesNoMoreThanAStopAfterTheRetry)
{
    for (const bool afterRetry : {false, true}) {
        SCOPED_TRACE(afterRetry ? "after the retry" : "within the hold");
        const kxlogtest::RetryClock clock;
        WriteBudget limit(600000);
        limit.recoverAfterFailure();
        const std::string folder = kxlogtest::makeFolder("stop");
        const std::string path = folder + "stop.txt";
        auto sink = std::make_shared<RecordingSink>();
        kxlogtest::LineFormat* writer = startWriter(folder, sink, path);
        writer->lineLength = 100;
        queueNumbers(writer, 0, 40000);
        ASSERT_TRUE(waitFor([&] { return !sink->statuses().empty(); })) << "the disk filled up";
        EXPECT_LE(writer->getBytesWritten(), 600000u);
        if (afterRetry) {
            ASSERT_TRUE(retryUntil([&] { return writer->getBytesWritten() > 600000; })) << "the retry";
        }
        writer->stop();
        ASSERT_TRUE(waitFor([&] { return writer->getState() == LogTargetClearToDelete; }, std::chrono::seconds(20)));
        EXPECT_EQ(writer->getCountDropped(), 0u);
        EXPECT_EQ(writer->getReportCount(0), 40000u);
        EXPECT_EQ(kxlogtest::readFile(path).size(), writer->getBytesWritten());
        delete writer;
        EXPECT_TRUE(isSequence(debugNumbers(path), 40000)) << debugNumbers(path).size() << " lines";
    }
}

// A slow disk (100 ms a write) full for two tries: the write at 300,000
// bytes fails, and so does its retry, during which the log writer fills the
// buffer behind the two that wait. That buffer takes the place of the
// oldest waiting one, whose lines wait with the failed write's within the
// budget; a file that reaches its size limit meanwhile is not closed (its
// close would try them once more and lose them) but rotates once a write
// succeeds. When the disk has room, every line reaches the files, in order.
TEST_F(LogFileFault, ASlowDiskFullPastItsRetryLosesNothingThatTheBudgetHolds)
{
    for (const uint64_t maxFilesize : {uint64_t{0}, uint64_t{400000}}) {
        SCOPED_TRACE(maxFilesize == 0 ? "one file" : "files of 400,000 bytes");
        const kxlogtest::RetryClock clock;
        WriteBudget limit(300000);
        limit.slowDown(std::chrono::milliseconds(100));
        limit.recoverAfterFailure(2);
        const std::string folder = kxlogtest::makeFolder("slowfull");
        LogConfig config = kxlogtest::testConfig(folder);
        if (maxFilesize != 0)
            config.setMaxFilesize(maxFilesize);
        auto sink = std::make_shared<RecordingSink>();
        kxlogtest::LineFormat* writer = startWriter(config, sink, folder + "slow.txt");
        writer->lineLength = 100;
        // The lines of the log's files, in the order of the files.
        const auto lines = [&] {
            std::vector<uint64_t> all = debugNumbers(folder + "slow.txt");
            for (int next = 1; kxlogtest::fileExists(folder + "slow_" + std::to_string(next) + ".txt"); ++next) {
                const std::vector<uint64_t> more = debugNumbers(folder + "slow_" + std::to_string(next) + ".txt");
                all.insert(all.end(), more.begin(), more.end());
            }
            return all;
        };
        // Six buffers of 2,621 lines.
        constexpr uint64_t kLines = 16000;
        queueNumbers(writer, 0, kLines);
        ASSERT_TRUE(waitFor([&] { return !sink->statuses().empty(); })) << "the disk filled up";
        ASSERT_TRUE(retryUntil([&] { return limit.refusals() == 2; })) << "the retry failed";
        EXPECT_EQ(writer->getCountDropped(), 0u);
        ASSERT_TRUE(retryUntil([&] { return lines().size() == kLines; }))
            << lines().size() << " lines, " << writer->getCountDropped() << " dropped";
        EXPECT_EQ(writer->getCountDropped(), 0u);
        EXPECT_TRUE(isSequence(lines(), kLines));
        EXPECT_EQ(kxlogtest::listFiles(folder).size() > 1, maxFilesize != 0);
        EXPECT_EQ(sink->statuses(), std::vector<uint16_t>{LogFaultSink::kWriteFailed}) << "one burst";
        kxlogtest::finishWriter(writer);
    }
}

// A new name handed over while a failed write waits for its retry: the open
// file keeps what waits until the disk takes it (its close would lose it on
// a full disk), and the next file starts after that.
TEST_F(LogFileFault, ANewNameWaitsForTheRetryOfTheOpenFile)
{
    const kxlogtest::RetryClock clock;
    WriteBudget limit(-1);
    const std::string folder = kxlogtest::makeFolder("renamed");
    const std::string first = folder + "first.txt";
    const std::string second = folder + "second.txt";
    auto sink = std::make_shared<RecordingSink>();
    kxlogtest::LineFormat* writer = startWriter(folder, sink, first);
    ASSERT_TRUE(waitFor([&] { return writer->getBytesWritten() == 7; })) << "the header";
    limit.set(0);
    queueNumbers(writer, 0, 100);
    ASSERT_TRUE(waitFor([&] { return !sink->statuses().empty(); })) << "the disk is full";
    writer->setFileName(second);
    ASSERT_TRUE(retryUntil([&] { return limit.refusals() >= 3; })) << "tried again";
    EXPECT_EQ(writer->getCountDropped(), 0u);
    EXPECT_FALSE(kxlogtest::fileExists(second));
    limit.set(-1);
    ASSERT_TRUE(retryUntil([&] { return kxlogtest::fileExists(second); }));
    queueNumbers(writer, 100, 150);
    ASSERT_TRUE(waitFor([&] { return debugNumbers(second).size() == 50; }));
    EXPECT_EQ(writer->getCountDropped(), 0u);
    kxlogtest::finishWriter(writer);
    EXPECT_TRUE(isSequence(debugNumbers(first), 100)) << debugNumbers(first).size() << " lines";
    EXPECT_EQ(kxlogtest::readLines(first).back(), "trailer");
    const std::vector<uint64_t> next = debugNumbers(second);
    EXPECT_TRUE(next.size() == 50 && next.front() == 100 && next.back() == 149);
}

TEST_F(LogFileFault, AFileThatCannotBeCreatedIsReportedOncePerBurst)
{
    const std::string folder = kxlogtest::makeFolder("nofolder");
    std::ofstream(folder + "plain") << "a file, not a folder";
    auto sink = std::make_shared<RecordingSink>();
    kxlogtest::LineFormat* writer = startWriter(folder, sink, folder + "plain/x.txt");
    ASSERT_TRUE(waitFor([&] { return writer->getOpenAttempts() >= 2; }, std::chrono::seconds(5))) << "tried again";
    EXPECT_EQ(sink->statuses(), std::vector<uint16_t>{LogFaultSink::kCreateFailed});
    kxlogtest::finishWriter(writer);
}

// Log files through the handle API on two connections without a device:
// the error reports reach channel 0 of each connection.
class LogFileFaultOnConnections : public LogFileFault {
protected:
    void SetUp() override
    {
        LogFileFault::SetUp();
        for (int i = 0; i < 2; ++i) {
            connections.push_back(std::make_shared<Connection>(nullptr));
            for (auto [number, kind] : {std::pair<uint32_t, uint32_t>{0, ChannelDevice}, {1, ChannelLIN}})
                connections.back()->addChannel(std::make_shared<Channel>(connections.back().get(), number, kind));
            lins.push_back(SharedObject::getHandle(connections.back()->findChannelByNumber(1)->getPropertyManager()));
        }
        ASSERT_EQ(KXC_createHandle(nullptr, "", &root), 0);
    }
    void TearDown() override
    {
        for (SharedObject::Handle lin : lins)
            SharedObject::release(lin);
        connections.clear();
    }

    KXC_HANDLE newLog(const std::string& folder)
    {
        KXC_HANDLE log = nullptr;
        const std::string path = "new_logfile=faults log_format=1 block_on_destruction=1 file_path=" + folder;
        EXPECT_EQ(KXC_createHandle(root, path.c_str(), &log), 0);
        for (SharedObject::Handle lin : lins) {
            const std::string assign = "assign_channel handle=" + std::to_string(reinterpret_cast<uintptr_t>(lin));
            EXPECT_EQ(KXC_execute(log, assign.c_str()), 0);
        }
        return log;
    }
    void feed(int frames)
    {
        for (auto& connection : connections)
            for (int i = 0; i < frames; ++i)
                connection->findChannelByNumber(1)->subscribers<ReportFrame>().call(
                    kxlogtest::makeFrame(0x21, static_cast<uint32_t>(i)));
    }
    static std::string lastError()
    {
        char text[1024] = {};
        KXC_getLastError(nullptr, text, sizeof text);
        return text;
    }
    static uint64_t counter(KXC_HANDLE log, const char* name)
    {
        uint64_t value = 0;
        EXPECT_EQ(KXC_getUnsignedNumber(log, name, &value), 0);
        return value;
    }
    // The error statuses of type 32 on channel 0 of the connection.
    static std::vector<int> errors(Connection& connection)
    {
        auto& queue = connection.getReportQueues().getQueue(ReportError);
        std::lock_guard<std::mutex> guard(queue.mutex);
        std::vector<int> out;
        for (const ReceivedReportBase* report : queue.reports)
            if (const auto* error = report->as<_KXC_ERROR>(); error && report->getChannel() == 0)
                out.push_back(error->getRecord().type == 32 ? error->getRecord().status : -1);
        return out;
    }

    std::vector<std::shared_ptr<Connection>> connections;
    std::vector<SharedObject::Handle> lins;
    KXC_HANDLE root = nullptr;
};

TEST_F(LogFileFaultOnConnections, AFolderThatCannotBeWrittenFailsWriteAndReportsOnEachConnection)
{
    const std::string folder = kxlogtest::makeFolder("unwritable");
    std::ofstream(folder + "plain") << "a file, not a folder";
    SmallDisk readOnly("size=64k", MS_RDONLY);
    struct Case {
        const char* what;
        std::string folder;
        bool available;
    };
    const Case cases[] = {{"a path through a file", folder + "plain/", true},
                          {"a read-only tmpfs", readOnly.folder, readOnly.mounted}};
    for (const Case& c : cases) {
        if (!c.available) {
            std::printf("[ SKIPPED  ] %s: a small tmpfs is needed (%s)\n", c.what, readOnly.why.c_str());
            continue;
        }
        SCOPED_TRACE(c.what);
        const size_t before = errors(*connections[0]).size();
        KXC_HANDLE log = newLog(c.folder);
        ASSERT_EQ(KXC_execute(log, "start"), 0);
        feed(20);
        EXPECT_EQ(KXC_execute(log, "write"), -100007) << "The file could not be opened.";
        EXPECT_EQ(KXC_execute(log, "write"), -100007) << "a new name after a failure is taken and tried at once";
        feed(30);
        EXPECT_EQ(counter(log, "count_frame"), 100u);
        EXPECT_EQ(counter(log, "count_dropped"), 0u) << "held for a file to come";
        EXPECT_EQ(counter(log, "count_bytes_written"), 0u);
        for (auto& connection : connections)
            EXPECT_TRUE(waitFor([&] { return errors(*connection).size() == before + 2; })) << "one per name";
        for (auto& connection : connections)
            EXPECT_EQ(errors(*connection).back(), 100) << "Could not create log file.";
        EXPECT_EQ(KXC_destroy(log), 0);
        // The last text gives the true total, not the count of the first drop,
        // and why they were dropped.
        EXPECT_NE(lastError().find("dropped in all: 100"), std::string::npos) << lastError();
        EXPECT_NE(lastError().find("could not be opened"), std::string::npos) << lastError();
    }
    EXPECT_TRUE(kxlogtest::listFiles(folder).size() == 1u);

    // Named before the start, the open comes later: "write" answers 0 and
    // the report still comes.
    const size_t before = errors(*connections[1]).size();
    KXC_HANDLE log = newLog(folder + "plain/");
    EXPECT_EQ(KXC_execute(log, "write"), 0);
    EXPECT_EQ(KXC_execute(log, "start"), 0);
    EXPECT_TRUE(waitFor([&] { return errors(*connections[1]).size() == before + 1; }));
    EXPECT_EQ(KXC_destroy(log), 0);
}

TEST_F(LogFileFaultOnConnections, AFailedWriteIsMendedByTheNextOne)
{
    const std::string folder = kxlogtest::makeFolder("mended");
    std::ofstream(folder + "plain") << "a file, not a folder";
    struct Case {
        const char* what;
        std::string bad;
        std::string text; // in the last error after the failed "write"
        int before;       // frames fed before it: held for the next "write"
        int between;      // frames fed between the two writes
    };
    const Case cases[] = {
        {"a missing folder", folder + "missing/bus.asc", "the folder \"" + folder + "missing/\" does not exist", 0, 0},
        {"a path through a file", folder + "plain/bus.asc", "Not a directory", 0, 0},
        {"frames before the failed write", folder + "missing/bus.asc", "does not exist", 20, 0},
        {"frames between the writes", folder + "missing/bus.asc", "does not exist", 0, 40},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string good = folder + "good" + std::to_string(run++) + ".asc";
        const size_t before = errors(*connections[0]).size();
        KXC_HANDLE log = newLog(folder);
        ASSERT_EQ(KXC_execute(log, "start"), 0);
        feed(c.before / 2);
        EXPECT_EQ(KXC_execute(log, ("write filename=" + c.bad).c_str()), -100007);
        // Nothing is dropped; the writer thread leaves the cause as the last
        // error, which may come after the call has answered.
        EXPECT_EQ(counter(log, "count_dropped"), 0u);
        EXPECT_TRUE(waitFor([&] { return lastError().find(c.text) != std::string::npos; })) << lastError();
        feed(c.between / 2);
        EXPECT_EQ(KXC_execute(log, ("write filename=" + good).c_str()), 0) << "the new name replaces the failed one";
        EXPECT_EQ(KXC_execute(log, ("write filename=" + good + "2").c_str()), -100093) << "a log file has its file";
        feed(60);
        EXPECT_TRUE(waitFor([&] {
            return countLines(kxlogtest::readFile(good), "\r\n", " Rx ") + counter(log, "count_dropped") ==
                   counter(log, "count_frame");
        }));
        EXPECT_EQ(counter(log, "count_frame"), 120u + c.before + c.between);
        if (c.between == 0) {
            EXPECT_EQ(counter(log, "count_dropped"), 0u) << "every frame is in the new file";
        }
        EXPECT_EQ(counter(log, "count_bytes_written"), kxlogtest::readFile(good).size());
        for (auto& connection : connections)
            EXPECT_TRUE(waitFor([&] { return errors(*connection).size() == before + 1; })) << "the failure only";
        EXPECT_EQ(KXC_destroy(log), 0);
        EXPECT_FALSE(kxlogtest::fileExists(good + "2"));
    }
}

TEST_F(LogFileFaultOnConnections, AFileRemovedWhileWrittenIsReportedAndEveryFrameAccounted)
{
    struct Case {
        const char* what;
        bool folder; // the folder goes, not only the file
    };
    for (const Case& c : {Case{"the file", false}, Case{"its folder", true}}) {
        SCOPED_TRACE(c.what);
        const std::string folder = kxlogtest::makeFolder(c.folder ? "gone" : "unlinked");
        const std::string path = folder + "bus.asc";
        const size_t before = errors(*connections[0]).size();
        KXC_HANDLE log = newLog(folder);
        ASSERT_EQ(KXC_execute(log, "start"), 0);
        ASSERT_EQ(KXC_execute(log, ("write filename=" + path).c_str()), 0);
        feed(50);
        ASSERT_TRUE(waitFor([&] { return countLines(kxlogtest::readFile(path), "\r\n", " Rx ") == 100; }));
        ASSERT_EQ(c.folder ? std::system(("rm -rf " + folder).c_str()) : ::unlink(path.c_str()), 0);
        // Frames stream on until the removal is noticed and reported.
        ASSERT_TRUE(waitFor(
            [&] {
                feed(5);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return errors(*connections[0]).size() == before + 1;
            },
            std::chrono::seconds(10)));
        for (auto& connection : connections)
            EXPECT_TRUE(waitFor([&] { return errors(*connection).size() == before + 1; }));
        EXPECT_EQ(errors(*connections[1]).back(), 106) << "Could not write to file.";
        feed(40);
        // What comes while the folder is missing is held for the file that
        // opens once it is back.
        if (c.folder) {
            ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        }
        EXPECT_TRUE(waitFor([&] {
            return countLines(kxlogtest::readFile(path), "\r\n", " Rx ") + counter(log, "count_dropped") ==
                   counter(log, "count_frame");
        })) << counter(log, "count_dropped") << " dropped of " << counter(log, "count_frame");
        EXPECT_GE(counter(log, "count_dropped"), 100u) << "the removed file's frames are lost";
        EXPECT_EQ(counter(log, "count_bytes_written"), kxlogtest::readFile(path).size()) << "a new file";
        EXPECT_GT(countLines(kxlogtest::readFile(path), "\r\n", " Rx "), 0u);
        EXPECT_EQ(KXC_destroy(log), 0);
        EXPECT_NE(lastError().find("was removed while it was written"), std::string::npos) << lastError();
    }
}

TEST_F(LogFileFaultOnConnections, ALogNeverNamedCountsWhatItsMemoryDrops)
{
    const std::string folder = kxlogtest::makeFolder("unnamed");
    KXC_HANDLE log = newLog(folder);
    ASSERT_EQ(KXC_setUnsignedNumber(log, "max_memorysize", 10240), 0);
    ASSERT_EQ(KXC_execute(log, "start"), 0);
    feed(500); // 10240 bytes hold 160 frames of 64
    EXPECT_EQ(counter(log, "count_frame"), 1000u);
    EXPECT_EQ(counter(log, "count_dropped"), 840u);
    EXPECT_EQ(counter(log, "count_bytes_written"), 0u);
    EXPECT_EQ(KXC_destroy(log), 0);
    EXPECT_TRUE(kxlogtest::listFiles(folder).empty());
}

TEST_F(LogFileFaultOnConnections, AFullDiskIsReportedAndTheCountersStayTrue)
{
    const std::string folder = kxlogtest::makeFolder("fulldisk");
    const std::string path = folder + "full.asc";
    KXC_HANDLE log = newLog(folder);
    ASSERT_EQ(KXC_execute(log, "start"), 0);
    ASSERT_EQ(KXC_execute(log, ("write filename=" + path).c_str()), 0);
    feed(50);
    ASSERT_TRUE(waitFor([&] { return counter(log, "count_bytes_written") == kxlogtest::readFile(path).size() &&
                                     countLines(kxlogtest::readFile(path), "\r\n", " Rx ") == 100; }));
    std::string file;
    {
        WriteBudget limit(3000);
        feed(100);
        for (auto& connection : connections)
            EXPECT_TRUE(waitFor([&] { return errors(*connection) == std::vector<int>{106}; }));
        // What did not reach the file waits for the retry within the
        // budget: nothing is dropped yet, and the file is whole.
        file = kxlogtest::readFile(path);
        EXPECT_EQ(counter(log, "count_bytes_written"), file.size());
        EXPECT_TRUE(endsWith(file, "\r\n"));
        EXPECT_EQ(counter(log, "count_frame"), 300u);
        EXPECT_EQ(counter(log, "count_dropped"), 0u);
        // The disk is still full when the log ends: its last try fails, and
        // what never reached the file is dropped, counted.
        EXPECT_EQ(KXC_destroy(log), 0);
    }
    EXPECT_EQ(kxlogtest::readFile(path), file);
    // The writer's last line names the cause of its drops beside their total.
    const std::string text = lastError();
    const size_t total = text.find("dropped in all: ");
    ASSERT_NE(total, std::string::npos) << text;
    EXPECT_EQ(countLines(file, "\r\n", " Rx ") + std::stoull(text.substr(total + 16)), 300u) << text;
    EXPECT_NE(text.find("No space left on device"), std::string::npos) << text;
}

// Log files of the simulated device's LIN frames, steered through the
// handle API as an application does.
class LogFileStopOnDevice : public LogFileFault {
protected:
    void SetUp() override
    {
        LogFileFault::SetUp();
        kxsim::DeviceConfig config;
        kxsim::configureForProtocolVersion(config, 6);
        config.channels = {{0, 99, "DEVICE"}, {1, 0, "LIN1"}};
        device = std::make_unique<kxtest::OpenedDevice>(kxsim::LinkKind::Pty, config);
        ASSERT_TRUE(device->connection);
        connection = SharedObject::getHandle(device->connection->getPropertyManager());
        // Frames without a section are reported only in this mode.
        device->connection->findChannelByNumber(1)->setUnknownFrameMode(ReportModeEvery);
        ASSERT_EQ(KXC_createHandle(connection, "channel=1", &lin), 0);
        ASSERT_EQ(KXC_createHandle(nullptr, "", &root), 0);
    }
    void TearDown() override
    {
        SharedObject::release(connection);
        device.reset();
    }

    // The frames the application polls.
    uint64_t pollFrames(uint64_t expected)
    {
        uint64_t polled = 0;
        _KXC_FRAME frame{};
        while (polled < expected && KXC_getNextFrameTimeout(lin, &frame, 2000) == 0)
            ++polled;
        return polled;
    }
    static uint64_t counter(KXC_HANDLE log, const char* name)
    {
        uint64_t value = 0;
        EXPECT_EQ(KXC_getUnsignedNumber(log, name, &value), 0);
        return value;
    }
    static std::string lastError()
    {
        char text[1024] = {};
        KXC_getLastError(nullptr, text, sizeof text);
        return text;
    }
    // Frames first..first+count-1, frame i carrying the byte i % 256, and
    // polled by the application.
    void sendFrames(uint64_t first, uint64_t count)
    {
        for (uint64_t i = first; i < first + count; ++i)
            device->device->send(
                kxsim::reports::frep(1, static_cast<int32_t>(1000 + i), 0, {0x10, static_cast<uint8_t>(i), 0x55}));
        EXPECT_EQ(pollFrames(count), count);
    }
    // The bytes that the first count frames carry, in order.
    static std::vector<uint8_t> sentBytes(uint64_t count)
    {
        std::vector<uint8_t> bytes;
        for (uint64_t i = 0; i < count; ++i)
            bytes.push_back(static_cast<uint8_t>(i));
        return bytes;
    }
    // The byte each frame of the file carries, in the order of the file.
    static std::vector<uint8_t> frameBytes(const Format& format, const std::string& file)
    {
        // An ASCII frame line has its one data byte after "Tx 1 ", a CSV row
        // after its time, length and identifier ("0x.." each).
        const bool ascii = format.format == LogFormatAscii;
        std::vector<uint8_t> bytes;
        for (const std::string& line : kxlogtest::splitAt(file, ascii ? "\r\n" : "\n")) {
            size_t at = std::string::npos;
            if (ascii && line.find(" ID = ") != std::string::npos && line.find("Tx 1 ") != std::string::npos)
                at = line.find("Tx 1 ") + 5;
            else if (!ascii && line.rfind("simple; ", 0) == 0)
                at = line.find("; 0x", line.find("; 0x") + 1) + 4;
            if (at != std::string::npos)
                bytes.push_back(static_cast<uint8_t>(std::stoul(line.substr(at, 2), nullptr, 16)));
        }
        return bytes;
    }

    std::unique_ptr<kxtest::OpenedDevice> device;
    SharedObject::Handle connection = nullptr;
    KXC_HANDLE lin = nullptr;
    KXC_HANDLE root = nullptr;
};

// 350 frames into a disk that fills after a few of them; the log holds the
// rest for the retry, and its "stop" keeps them: nothing new is taken, and
// nothing is dropped while the disk refuses them. A disk that has room
// 1.5 s after the stop gets every frame, in order, at the next retry; one
// that is still full when the log file is destroyed loses them then,
// counted, and the writer's last line names the total.
TEST_F(LogFileStopOnDevice, AStopKeepsWhatAFullDiskRefusesForTheRetry)
{
    constexpr uint64_t kFrames = 350;
    // The device's frames are sent ones ("Tx") in the ASCII log.
    const Format formats[] = {
        {"ASCII", LogFormatAscii, [](const std::string& f) { return countLines(f, "\r\n", " ID = "); },
         kFormats[0].whole},
        kFormats[1]};
    for (const Format& format : formats) {
        for (const bool room : {true, false}) {
            SCOPED_TRACE(std::string(format.name) + (room ? ": room 1.5 s after the stop" : ": full at the destroy"));
            const kxlogtest::RetryClock clock;
            WriteBudget limit(4000);
            const std::string path = kxlogtest::makeFolder("stopped") + "bus.log";
            KXC_HANDLE log = nullptr;
            const std::string make =
                "new_logfile=stopped block_on_destruction=1 log_format=" + std::to_string(format.format);
            ASSERT_EQ(KXC_createHandle(root, make.c_str(), &log), 0);
            const std::string assign = "assign_channel handle=" + std::to_string(reinterpret_cast<uintptr_t>(lin));
            ASSERT_EQ(KXC_execute(log, assign.c_str()), 0);
            ASSERT_EQ(KXC_execute(log, "start"), 0);
            ASSERT_EQ(KXC_execute(log, ("write filename=" + path).c_str()), 0);
            sendFrames(0, kFrames);
            ASSERT_TRUE(waitFor([&] { return counter(log, "count_frame") == kFrames && limit.refusals() != 0; }));
            const auto inFile = [&] { return format.frames(kxlogtest::readFile(path)); };
            const uint64_t before = inFile();
            EXPECT_GT(before, 0u);
            EXPECT_LT(before, kFrames / 2) << "the disk filled up early";

            ASSERT_EQ(KXC_execute(log, "stop"), 0);
            sendFrames(kFrames, 20);
            // The retry a second later meets the disk still full: the frames
            // wait on, none dropped.
            const uint64_t refused = limit.refusals();
            kxlogtest::RetryClock::advance(LogFileStream::kRetryInterval);
            ASSERT_TRUE(waitFor([&] { return limit.refusals() > refused; })) << "the retry after the stop";
            EXPECT_EQ(counter(log, "count_dropped"), 0u);
            EXPECT_EQ(counter(log, "count_frame"), kFrames) << "nothing is taken after the stop";
            EXPECT_EQ(inFile(), before);
            kxlogtest::RetryClock::advance(LogFileStream::kRetryInterval / 2);
            if (room) {
                limit.set(-1);
                ASSERT_TRUE(retryUntil([&] { return inFile() == kFrames; })) << inFile();
                EXPECT_EQ(counter(log, "count_dropped"), 0u);
                const std::string file = kxlogtest::readFile(path);
                EXPECT_EQ(frameBytes(format, file), sentBytes(kFrames)) << "every frame once, in order";
                EXPECT_EQ(counter(log, "count_bytes_written"), file.size());
                EXPECT_TRUE(format.whole(file));
                EXPECT_EQ(KXC_destroy(log), 0);
                if (format.format == LogFormatAscii) {
                    EXPECT_TRUE(endsWith(kxlogtest::readFile(path), "End TriggerBlock\r\n"));
                }
                EXPECT_EQ(lastError().find("dropped"), std::string::npos) << lastError();
                continue;
            }
            // Further retries fail too; the frames still wait.
            const uint64_t again = limit.refusals();
            ASSERT_TRUE(retryUntil([&] { return limit.refusals() > again; }));
            EXPECT_EQ(counter(log, "count_dropped"), 0u);
            const std::string file = kxlogtest::readFile(path);
            EXPECT_EQ(inFile(), before);
            EXPECT_EQ(KXC_destroy(log), 0);
            EXPECT_EQ(kxlogtest::readFile(path), file);
            EXPECT_TRUE(format.whole(file));
            EXPECT_NE(lastError().find("dropped in all: " + std::to_string(kFrames - before)), std::string::npos)
                << lastError();
            EXPECT_NE(lastError().find("No space left on device"), std::string::npos) << lastError();
        }
    }
}

} // namespace
