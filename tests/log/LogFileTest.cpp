/*
 * Drives LogFile through its token-list actions and compares return codes, counters and the text
 * that reaches the disk. Reports fed to a channel's subscribers are counted at once by a started
 * log file, while the LogTargetThread instance writes them later, so the tests poll with waitFor
 * or destroy the log file before they read. Start subscribes the channels assigned by then, write
 * names the output file and may come before or after start, and destruction unsubscribes and
 * completes the file. The thread and the format factory are shared between tests, which is why the
 * fixture waits for old writers and restores the factory.
 */
#include "channel/Channel.h"
#include "core/SharedObject.h"
#include "log/LineFormat.h"
#include "log/LogFile.h"
#include "log/LogFilePaths.h"
#include "log/LogTargetThread.h"
#include "log/LogTestSupport.h"
#include "support/ChildProcess.h"

#include "kestrix/kestrix.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kestrix;
using kxlogtest::makeFrame;
using kxlogtest::waitFor;

// Every token is of type Text, so handles, modes and flags reach an action as strings that it has
// to parse itself.
utils::PropertyTokenList tokens(std::initializer_list<std::pair<const char*, std::string>> pairs)
{
    utils::PropertyTokenList list;
    for (const auto& [key, value] : pairs)
        list.push_back({key, value, utils::PropertyToken::Text});
    return list;
}

LogTargetAbstract* makeLineFormat(const LogConfig& config)
{
    return new kxlogtest::LineFormat(config);
}

// Gives each test a folder, two LIN channels with their handles, and a log file that writes plain
// lines through the factory override.
class LogFileObject : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writer from an earlier test may still be finishing, for example after a destruction
        // that did not block. The factory override is static, so it is changed once no writer is
        // left.
        ASSERT_TRUE(waitFor([] { return LogTargetThread::instance().getWriterCount() == 0; }));
        LogTargetAbstract::setFactoryOverride(&makeLineFormat);
        folder = kxlogtest::makeFolder("logfile");
        // Channel numbers start at 1 while the vectors start at 0: channels[1] has number 2 and
        // shows up as "2" in the written lines.
        for (uint32_t number = 1; number <= 2; ++number) {
            channels.push_back(std::make_shared<Channel>(nullptr, number, ChannelLIN));
            handles.push_back(handleOf(channels.back()));
        }
        file = newLogFile();
    }
    void TearDown() override
    {
        // Gives back the handles taken in SetUp. The log file goes before the override is cleared;
        // resetting it is a no-op in tests that have already destroyed it.
        for (SharedObject::Handle handle : handles)
            SharedObject::release(handle);
        file.reset();
        LogTargetAbstract::setFactoryOverride(nullptr);
    }

    std::shared_ptr<LogFile> newLogFile(bool block = true)
    {
        auto made = std::make_shared<LogFile>("test");
        // The configuration is replaced as a whole first and blockOnDestruction set afterwards, as
        // the assignment would otherwise overwrite it.
        made->changeConfig([&](LogConfig& config) {
            config = kxlogtest::testConfig(folder);
            config.blockOnDestruction = block;
        });
        return made;
    }
    // The handle belongs to the channel's property manager, not to the Channel object. It has to
    // be given back with SharedObject::release, as TearDown does.
    static SharedObject::Handle handleOf(const std::shared_ptr<Channel>& channel)
    {
        return SharedObject::getHandle(channel->getPropertyManager());
    }
    // Handles travel through the token interface as the decimal text of their pointer value.
    std::string handleText(size_t index) const
    {
        return std::to_string(reinterpret_cast<uintptr_t>(handles[index]));
    }
    // Takes the action as a pointer to member, so that a table can hold actions as data. The list
    // is built anew for each call because the actions take it by non-const reference.
    int run(int (LogFile::*action)(utils::PropertyTokenList&),
            std::initializer_list<std::pair<const char*, std::string>> arguments = {})
    {
        utils::PropertyTokenList list = tokens(arguments);
        return ((*file).*action)(list);
    }
    // Calls the subscribers directly on the test's thread, in place of a device. Counters can
    // therefore be checked right after it, without waiting; a channel without subscribers ignores
    // the frame.
    void feedFrame(size_t channel, uint32_t id)
    {
        channels[channel]->subscribers<ReportFrame>().call(makeFrame(id, id));
    }

    // Ends with a separator, so file names are appended to it directly.
    std::string folder;
    // Runs parallel to handles: the same index means the same channel in both.
    std::vector<std::shared_ptr<Channel>> channels;
    std::vector<SharedObject::Handle> handles;
    std::shared_ptr<LogFile> file;
};

TEST_F(LogFileObject, ActionFailures)
{
    const std::string existing = folder + "existing.cfg";
    std::ofstream(existing) << "configName=x\n";
    // A valid handle of the wrong kind: it leads to a log file, not a channel, and must be refused
    // with the same code as an unknown handle.
    const std::string fileHandle = std::to_string(reinterpret_cast<uintptr_t>(SharedObject::getHandle(file->getPropertyManager())));
    using Action = int (LogFile::*)(utils::PropertyTokenList&);
    // Mostly, -100094 answers a wrong number of tokens, -100008 a missing or wrong key or a
    // refused configuration path, -100002 a handle that leads to no usable channel, and -100096 a
    // mode other than 0 or 1. Assigning with no token at all is the exception to the first: it
    // gives -100002, like handle 0.
    const struct {
        const char* what;
        Action action;
        std::initializer_list<std::pair<const char*, std::string>> arguments;
        int expected;
    } cases[] = {
        {"assign: three tokens", &LogFile::assignChannel, {{"handle", handleText(0)}, {"mode", "1"}, {"x", "1"}}, -100094},
        {"assign: mode only", &LogFile::assignChannel, {{"mode", "1"}}, -100008},
        {"assign: handle and another key", &LogFile::assignChannel, {{"handle", handleText(0)}, {"x", "1"}}, -100008},
        {"assign: no token", &LogFile::assignChannel, {}, -100002},
        {"assign: handle 0", &LogFile::assignChannel, {{"handle", "0"}}, -100002},
        {"assign: unknown handle", &LogFile::assignChannel, {{"handle", "12345"}}, -100002},
        {"assign: a log file's handle", &LogFile::assignChannel, {{"handle", fileHandle}}, -100002},
        {"assign: mode 2", &LogFile::assignChannel, {{"handle", handleText(0)}, {"mode", "2"}}, -100096},
        {"assign: mode -1", &LogFile::assignChannel, {{"handle", handleText(0)}, {"mode", "-1"}}, -100096},
        {"start: a token", &LogFile::start, {{"x", "1"}}, -100094},
        {"stop: a token", &LogFile::stop, {{"x", "1"}}, -100094},
        {"add: no token", &LogFile::addComment, {}, -100094},
        {"add: three tokens", &LogFile::addComment, {{"comment", "c"}, {"channel", "0"}, {"x", "1"}}, -100094},
        {"add: no comment", &LogFile::addComment, {{"channel", "0"}}, -100008},
        {"add: channel not assigned", &LogFile::addComment, {{"comment", "c"}, {"channel", handleText(1)}}, -100002},
        {"add: unknown channel", &LogFile::addComment, {{"comment", "c"}, {"channel", "999"}}, -100002},
        {"add: no writer", &LogFile::addComment, {{"comment", "c"}}, -100007},
        {"write: two tokens", &LogFile::write, {{"filename", "a"}, {"x", "1"}}, -100094},
        {"save: no token", &LogFile::saveConfig, {}, -100094},
        {"save: three tokens", &LogFile::saveConfig, {{"config", "a"}, {"overwrite", "1"}, {"x", "1"}}, -100094},
        {"save: no config", &LogFile::saveConfig, {{"overwrite", "1"}}, -100008},
        {"save: other second token", &LogFile::saveConfig, {{"config", folder + "n.cfg"}, {"x", "1"}}, -100008},
        {"save: existing file", &LogFile::saveConfig, {{"config", existing}}, -100008},
        {"save: existing file, overwrite 0", &LogFile::saveConfig, {{"config", existing}, {"overwrite", "0"}}, -100008},
        {"save: no such folder", &LogFile::saveConfig, {{"config", folder + "no/such.cfg"}}, -100007},
        {"load: no token", &LogFile::loadConfig, {}, -100094},
        {"load: two tokens", &LogFile::loadConfig, {{"config", existing}, {"x", "1"}}, -100094},
        {"load: other token", &LogFile::loadConfig, {{"x", existing}}, -100008},
        {"load: no file", &LogFile::loadConfig, {{"config", folder + "missing.cfg"}}, -100008},
        {"load: a folder", &LogFile::loadConfig, {{"config", folder}}, -100007},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.action, c.arguments), c.expected) << c.what;
    EXPECT_TRUE(file->getChannels().empty()) << "failing actions change nothing";
    EXPECT_FALSE(file->hasWriter());
    // The existing file holds configName=x, so the default name here shows that the refused loads
    // took nothing from it.
    EXPECT_EQ(file->getConfig().configName, "Log config");
    // The handle was kept as text for the table, so it is parsed back into a pointer to be
    // released.
    SharedObject::release(reinterpret_cast<SharedObject::Handle>(std::stoull(fileHandle)));

    // The same unknown channel 999 gave -100002 in the table; with comments switched off that
    // check comes first and gives -100027.
    file->changeConfig([](LogConfig& config) { config.enableComments = false; });
    EXPECT_EQ(run(&LogFile::addComment, {{"comment", "c"}, {"channel", "999"}}), -100027) << "whatever the channel";
    EXPECT_EQ(run(&LogFile::write, {{"filename", folder + "a.txt"}}), 0);
    EXPECT_EQ(run(&LogFile::write, {}), -100093);
}

TEST_F(LogFileObject, AssignmentEditsTheList)
{
    // Without a mode the channel is added, just as with mode 1. Adding it again succeeds but
    // leaves a single entry, as the list below shows.
    EXPECT_EQ(run(&LogFile::assignChannel, {{"handle", handleText(0)}}), 0);
    EXPECT_EQ(run(&LogFile::assignChannel, {{"handle", handleText(0)}, {"mode", "1"}}), 0);
    // The mode is accepted in hexadecimal as well.
    EXPECT_EQ(run(&LogFile::assignChannel, {{"handle", handleText(1)}, {"mode", "0x1"}}), 0);
    EXPECT_EQ(file->getChannels(), (std::vector<std::shared_ptr<Channel>>{channels[0], channels[1]}));
    EXPECT_EQ(run(&LogFile::assignChannel, {{"handle", handleText(0)}, {"mode", "0"}}), 0);
    // Removing a channel that is no longer in the list still returns 0.
    EXPECT_EQ(run(&LogFile::assignChannel, {{"handle", handleText(0)}, {"mode", "0"}}), 0);
    EXPECT_EQ(file->getChannels(), (std::vector<std::shared_ptr<Channel>>{channels[1]}));
}

TEST_F(LogFileObject, StartSubscribesOnceAndRecords)
{
    EXPECT_EQ(file->getCountReport(), 0u);
    EXPECT_EQ(file->getTimestampStart(), 0u);
    EXPECT_EQ(file->getCountDropped(), 0u);
    ASSERT_EQ(run(&LogFile::assignChannel, {{"handle", handleText(0)}}), 0);
    ASSERT_EQ(run(&LogFile::start), 0);
    // A second start succeeds without subscribing again; two subscriptions would record each
    // report twice.
    ASSERT_EQ(run(&LogFile::start), 0);
    EXPECT_EQ(channels[0]->subscribers<ReportFrame>().size(), 1u);
    EXPECT_EQ(channels[0]->subscribers<ReportDTLResponse>().size(), 1u);
    EXPECT_NE(file->getTimestampStart(), 0u);

    // Assigned after the start: never subscribed.
    ASSERT_EQ(run(&LogFile::assignChannel, {{"handle", handleText(1)}}), 0);
    EXPECT_EQ(channels[1]->subscribers<ReportFrame>().size(), 0u);
    feedFrame(0, 1);
    feedFrame(1, 2);
    channels[0]->subscribers<ReportDebug>().call(DebugValue(std::string("text")));
    channels[0]->subscribers<ReportDTLRequest>().call(DTLRequestValue(_KXC_DTL{}));
    EXPECT_EQ(file->getCountFrame(), 1u);
    EXPECT_EQ(file->getCountDebug(), 1u);
    EXPECT_EQ(file->getCountDTLRequest(), 1u);
    // One frame, one debug text and one request. The frame fed to the second channel is missing
    // from the sum because that channel has no subscription.
    EXPECT_EQ(file->getCountReport(), 3u);
    EXPECT_EQ(file->getCountBytesWritten(), 0u) << "no name, no file";
    EXPECT_TRUE(kxlogtest::listFiles(folder).empty());

    // The comment holds a backslash followed by n as well as a real CR and LF. All of them are
    // taken out, leaving "onetwothree", so a comment cannot break its line. Channel "0" means no
    // channel and is written as -1.
    ASSERT_EQ(run(&LogFile::addComment, {{"comment", "one\\ntwo\r\nthree"}, {"channel", "0"}}), 0);
    // Being in the list is enough for a comment: this channel was assigned after the start and has
    // no subscription.
    ASSERT_EQ(run(&LogFile::addComment, {{"comment", "on channel"}, {"channel", handleText(1)}}), 0);
    ASSERT_EQ(run(&LogFile::write, {{"filename", folder + "recorded.txt"}}), 0);
    // Every report taken is in the file (after its header) or dropped; the
    // byte count is the file's size.
    EXPECT_TRUE(waitFor([&] {
        // With nothing dropped, the wait ends at six lines: the header, three reports and two
        // comments, so 6 - 1 equals the count of 5. While there is no line yet, size() - 1 wraps
        // round to a huge unsigned value, which does not match, and polling goes on.
        const std::string written = kxlogtest::readFile(folder + "recorded.txt");
        return kxlogtest::readLines(folder + "recorded.txt").size() - 1 + file->getCountDropped() ==
                   file->getCountReport() &&
               file->getCountBytesWritten() == written.size();
    }));
    ASSERT_EQ(run(&LogFile::stop), 0);
    ASSERT_EQ(run(&LogFile::start), 0) << "a stopped log file does not start again";
    const uint64_t before = file->getCountReport();
    feedFrame(0, 3);
    EXPECT_EQ(file->getCountReport(), before) << "nothing is recorded after the stop";
    // Unsubscribes and, as this log file blocks on destruction, lets the trailer reach the disk
    // before the lines are read.
    file.reset();
    EXPECT_EQ(channels[0]->subscribers<ReportFrame>().size(), 0u);

    const std::vector<std::string> lines = kxlogtest::readLines(folder + "recorded.txt");
    // The header, three reports, two comments and the trailer.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1].substr(0, 8), "frame 1 ");
    EXPECT_EQ(lines[2].substr(0, 8), "debug 1 ");
    EXPECT_EQ(lines[3].substr(0, 10), "request 1 ");
    EXPECT_EQ(lines[4].substr(lines[4].size() - 11), "onetwothree");
    EXPECT_EQ(lines[4].substr(0, 11), "comment -1 ");
    EXPECT_EQ(lines[5].substr(0, 10), "comment 2 ");
    EXPECT_EQ(lines[6], "trailer");
}

TEST_F(LogFileObject, WriteBeforeStartAndStartWithoutChannels)
{
    // Write is accepted before start, so the two may come in either order.
    ASSERT_EQ(run(&LogFile::write, {{"filename", folder + "early.txt"}}), 0);
    ASSERT_EQ(run(&LogFile::start), 0);
    ASSERT_EQ(run(&LogFile::addComment, {{"comment", "no channel"}}), 0);
    // The file is created by the writer's thread, not by the write action, so it may appear a
    // little later.
    ASSERT_TRUE(waitFor([&] { return kxlogtest::fileExists(folder + "early.txt"); }));
    file.reset();
    // The header, the comment and the trailer.
    EXPECT_EQ(kxlogtest::readLines(folder + "early.txt").size(), 3u);
}

TEST_F(LogFileObject, AChannelRemovedAfterTheStartIsStillUnsubscribed)
{
    ASSERT_EQ(run(&LogFile::assignChannel, {{"handle", handleText(0)}}), 0);
    ASSERT_EQ(run(&LogFile::start), 0);
    // Mode 0 edits the list but leaves the subscription made by start. Destruction must therefore
    // go by what was subscribed and not by getChannels(), which no longer names this channel.
    ASSERT_EQ(run(&LogFile::assignChannel, {{"handle", handleText(0)}, {"mode", "0"}}), 0);
    feedFrame(0, 1);
    EXPECT_EQ(file->getCountFrame(), 1u) << "it keeps delivering";
    file.reset();
    for (uint32_t kind = 0; kind < kReportKindCount; ++kind)
        EXPECT_FALSE(channels[0]->hasSubscribers(kind)) << kind;
    // A subscription left behind would call into the destroyed log file here.
    feedFrame(0, 2);
}

TEST_F(LogFileObject, SaveAndLoad)
{
    const std::string path = folder + "saved.cfg";
    file->changeConfig([](LogConfig& config) {
        config.configName = "Saved";
        config.logFileSource = 1;
    });
    ASSERT_EQ(run(&LogFile::saveConfig, {{"config", path}}), 0);
    EXPECT_EQ(run(&LogFile::saveConfig, {{"config", path}}), -100008);
    ASSERT_EQ(run(&LogFile::saveConfig, {{"config", path}, {"overwrite", "1"}}), 0);
    EXPECT_EQ(kxlogtest::readFile(path), file->getConfig().toText());

    std::ofstream(folder + "newer.cfg") << "configName=Newer\nconfigVersion=2\n";
    EXPECT_EQ(run(&LogFile::loadConfig, {{"config", folder + "newer.cfg"}}), -100009);
    // The configName line comes before the refused version, yet the old name stays: a load takes
    // over either the whole file or nothing.
    EXPECT_EQ(file->getConfig().configName, "Saved");
    EXPECT_EQ(file->getConfig().logFileSource, 1u);

    // A file with no key of a configuration is refused as a whole.
    std::ofstream(folder + "empty.cfg").flush();
    EXPECT_EQ(run(&LogFile::loadConfig, {{"config", folder + "empty.cfg"}}), -100009);
    EXPECT_EQ(file->getConfig().configName, "Saved");
    EXPECT_EQ(file->getConfig().logFileSource, 1u);
    // One key loads: the other fields take their defaults.
    std::ofstream(folder + "one.cfg") << "maxFilesize=20000\n";
    ASSERT_EQ(run(&LogFile::loadConfig, {{"config", folder + "one.cfg"}}), 0);
    EXPECT_EQ(file->getConfig().configName, "Log config");
    EXPECT_EQ(file->getConfig().maxFilesize, 20000u);
    // This was 1 before the load. A load replaces the configuration and does not merge into it, so
    // a key missing from the file goes back to its default.
    EXPECT_EQ(file->getConfig().logFileSource, 0u);
    ASSERT_EQ(run(&LogFile::loadConfig, {{"config", path}}), 0);
    EXPECT_EQ(file->getConfig().configName, "Saved");
}

namespace {

// A save whose writes stop at a file-size limit of 200 bytes, in a child
// process (the limit holds for the whole process); the answer and the last
// error's text come back through a pipe. Empty when the child did not end
// within the wait.
std::string saveUnderAFileSizeLimit(const std::function<int()>& save)
{
    return kxtest::runInChild([&] {
        // Both the soft and the hard limit are 200 bytes. SIGXFSZ would end the process by
        // default; once it is ignored, the write that crosses the limit fails with EFBIG instead,
        // which the save can report.
        const rlimit limit{200, 200};
        ::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const int result = save();
        // The error text has to be fetched inside the child, whose memory the parent does not
        // share.
        char text[1024] = {};
        KXC_getLastError(nullptr, text, sizeof text);
        return std::to_string(result) + " " + text;
    });
}

} // namespace

TEST_F(LogFileObject, ASaveThatCannotWriteTheWholeTextKeepsTheOldFileAndSaysWhy)
{
    const std::string path = folder + "saved.cfg";
    file->changeConfig([](LogConfig& config) { config.configName = "Old"; });
    ASSERT_EQ(run(&LogFile::saveConfig, {{"config", path}}), 0);
    const std::string old = kxlogtest::readFile(path);
    // The text must be well beyond the 200-byte limit, so that the later save is sure to be cut
    // off part-way.
    ASSERT_GT(old.size(), 400u);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    // The new settings make the text differ from the old one, so comparing the file's content
    // tells which of the two is on disk.
    file->changeConfig([](LogConfig& config) {
        config.configName = "New";
        config.logFormat = 5;
        config.enableComments = false;
    });

    const std::string answer =
        saveUnderAFileSizeLimit([&] { return run(&LogFile::saveConfig, {{"config", path}, {"overwrite", "1"}}); });
    EXPECT_EQ(answer, "-100007 save: the configuration file \"" + path + "\" could not be written: File too large");
    EXPECT_EQ(kxlogtest::readFile(path), old);
    // A failed save leaves no partial or temporary file beside the old one.
    EXPECT_EQ(kxlogtest::listFiles(folder), std::vector<std::string>{"saved.cfg"});

    // Devices are written in place: a full one fails, the null device stays.
    EXPECT_EQ(run(&LogFile::saveConfig, {{"config", "/dev/full"}, {"overwrite", "1"}}), -100007);
    char text[1024] = {};
    KXC_getLastError(nullptr, text, sizeof text);
    EXPECT_STREQ(text, "save: the configuration file \"/dev/full\" could not be written: No space left on device");
    EXPECT_EQ(run(&LogFile::saveConfig, {{"config", "/dev/null"}, {"overwrite", "1"}}), 0);
    struct stat status {};
    ASSERT_EQ(::stat("/dev/null", &status), 0);
    // Had the save put a new file in its place, this would be a regular file and no longer a
    // character device.
    EXPECT_TRUE(S_ISCHR(status.st_mode));

    // Without the limit the new text replaces the old one, which keeps its
    // permission bits.
    ASSERT_EQ(run(&LogFile::saveConfig, {{"config", path}, {"overwrite", "1"}}), 0);
    EXPECT_EQ(kxlogtest::readFile(path), file->getConfig().toText());
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // The mask removes the file type from st_mode and leaves the permission, set-id and sticky
    // bits.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(kxlogtest::listFiles(folder), std::vector<std::string>{"saved.cfg"});
}

TEST_F(LogFileObject, DestructionWithoutBlockingReturnsAndTheFileCompletesLater)
{
    // Replaces the fixture's log file, which is destroyed by the assignment, with one that does
    // not block.
    file = newLogFile(false);
    ASSERT_EQ(run(&LogFile::start), 0);
    ASSERT_EQ(run(&LogFile::addComment, {{"comment", "later"}}), 0);
    ASSERT_EQ(run(&LogFile::write, {{"filename", folder + "later.txt"}}), 0);
    file.reset();
    // The LogFile object is already gone; the thread still adds the header, the comment and the
    // trailer, so the test polls for three lines.
    ASSERT_TRUE(waitFor([&] { return kxlogtest::readLines(folder + "later.txt").size() == 3; }));
}

TEST_F(LogFileObject, BlockingDestructionWithAThreadThatDoesNotRun)
{
    LogTargetThread& thread = LogTargetThread::instance();
    // The thread is stopped first and its start blocked afterwards, so that the actions below
    // cannot bring it up again.
    thread.finishAtUnload();
    ASSERT_FALSE(thread.isActive());
    thread.setStartBlocked(true);
    ASSERT_EQ(run(&LogFile::assignChannel, {{"handle", handleText(0)}}), 0);
    ASSERT_EQ(run(&LogFile::start), 0);
    feedFrame(0, 1);
    ASSERT_EQ(run(&LogFile::write, {{"filename", folder + "never.txt"}}), 0);
    // The frame was accepted and not dropped, so the blocking destruction has pending work that no
    // thread will ever do.
    EXPECT_EQ(file->getCountDropped(), 0u);
    file.reset(); // returns instead of waiting for ever
    // Lifted again because the thread instance is shared with the tests that follow.
    thread.setStartBlocked(false);
    // The writer is gone although its thread never ran. SetUp waits for this count to reach 0, so
    // a writer left over would fail the next test.
    EXPECT_EQ(thread.getWriterCount(), 0u);
    EXPECT_FALSE(kxlogtest::fileExists(folder + "never.txt"));
}

TEST_F(LogFileObject, UnloadCompletesOpenFiles)
{
    ASSERT_EQ(run(&LogFile::assignChannel, {{"handle", handleText(0)}}), 0);
    ASSERT_EQ(run(&LogFile::start), 0);
    ASSERT_EQ(run(&LogFile::write, {{"filename", folder + "unload.txt"}}), 0);
    // Waits until the file is there, so that the unload has to complete an open file and not one
    // still to be created.
    ASSERT_TRUE(waitFor([&] { return kxlogtest::fileExists(folder + "unload.txt"); }));
    for (uint32_t id = 0; id < 100; ++id)
        feedFrame(0, id);
    // Finishes the files before it returns, so the lines are read right after it without polling.
    LogTargetThread::instance().finishAtUnload();
    EXPECT_FALSE(LogTargetThread::instance().isActive());
    const std::vector<std::string> lines = kxlogtest::readLines(folder + "unload.txt");
    ASSERT_EQ(lines.size(), 102u) << "header, every frame and the trailer";
    EXPECT_EQ(file->getCountFrame(), 100u);
    EXPECT_EQ(file->getCountDropped(), 0u);
    EXPECT_EQ(file->getCountBytesWritten(), kxlogtest::readFile(folder + "unload.txt").size());
    EXPECT_EQ(lines.back(), "trailer");
    // Completing the file at unload also gives its path back, while the LogFile object still
    // exists.
    EXPECT_FALSE(LogFilePaths::instance().isHeld(folder + "unload.txt"));
    file.reset();
    // Destroying the log file after the unload adds nothing, in particular no second trailer.
    EXPECT_EQ(kxlogtest::readLines(folder + "unload.txt").size(), 102u);
}

} // namespace
