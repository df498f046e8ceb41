// The device log commands on a connection without a transport: what each
// debug text reports, which log files it leaves and where their files go.

#include "channel/Channel.h"
#include "channel/ReportQueueThread.h"
#include "core/SharedObject.h"
#include "device/Connection.h"
#include "device/LogCommand.h"
#include "device/LogParser.h"
#include "kestrix/kestrix.h"
#include "log/LineFormat.h"
#include "log/LogConfig.h"
#include "log/LogTargetThread.h"
#include "log/LogTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace kestrix;
using Reports = std::vector<std::pair<int, int64_t>>;  // (0 error status | event code, value)

// Feeds debug text to the log parser of a connection with no transport and reads the answers from
// the connection's report queues. Writers run on the LogTargetThread, so tests that look at files
// or at the writer's reports wait for them first. The global file path and the factory override
// are process-wide: SetUp sets them and TearDown clears them again.
class DeviceLogCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With this override the log files write through LineFormat whatever log_format says, so
        // the tests can change formats without the real writers.
        LogTargetAbstract::setFactoryOverride(
            [](const LogConfig& config) -> LogTargetAbstract* { return new kxlogtest::LineFormat(config); });
        fixed = kxlogtest::makeFolder("fixed");
        LogConfig::setGlobalFilePath(fixed);
        connection = std::make_shared<Connection>(nullptr);
        // Channel 0 is the device itself, 1 and 2 are LIN channels. run() uses 2 unless told
        // otherwise, and "assign 1 9" fails because no channel 9 is added.
        for (auto [number, kind] : {std::pair<uint32_t, uint32_t>{0, ChannelDevice}, {1, ChannelLIN}, {2, ChannelLIN}})
            connection->addChannel(std::make_shared<Channel>(connection.get(), number, kind));
    }
    void TearDown() override
    {
        // Closing the log files ends their writers, and the wait below lets them finish while path
        // and override still apply.
        connection->getLogParser().closeAllLogFiles();
        connection.reset();
        // Writers name their files when they open them: all done before the folder changes.
        EXPECT_TRUE(kxlogtest::waitFor([] { return LogTargetThread::instance().getWriterCount() == 0; }));
        LogConfig::setGlobalFilePath("");
        LogTargetAbstract::setFactoryOverride(nullptr);
    }

    LogParser& parser() { return connection->getLogParser(); }
    Channel& channel(uint32_t number) { return *connection->findChannelByNumber(number); }

    // Runs the text on a channel; the error statuses (as {status, -1}) and
    // events ({code, value}) it reported, in order.
    Reports run(const std::string& text, uint32_t number = 2)
    {
        // The queues are not emptied between runs, so the sizes before the call mark where this
        // run's reports begin.
        const size_t errorsBefore = count(ReportError);
        const size_t eventsBefore = count(ReportEvent);
        parser().parseDebugMessage(&channel(number), text);
        Reports out;
        for (const auto& [type, status] : records<_KXC_ERROR>(ReportError, errorsBefore)) {
            EXPECT_EQ(type.type, 32);
            out.emplace_back(status, -1);
        }
        for (const auto& [event, unused] : records<_KXC_EVENT>(ReportEvent, eventsBefore)) {
            EXPECT_EQ(event.hostTime, 0u);
            out.emplace_back(event.event, event.data);
        }
        return out;
    }

    size_t count(ReportType kind)
    {
        auto& queue = connection->getReportQueues().getQueue(kind);
        std::lock_guard<std::mutex> guard(queue.mutex);
        return queue.reports.size();
    }

    // Copies the records, starting at position from, while the lock is held, so the caller keeps
    // no pointer into the queue. A report of another type in that queue fails the test and is left
    // out.
    template <class Record>
    std::vector<std::pair<Record, int>> records(ReportType kind, size_t from)
    {
        auto& queue = connection->getReportQueues().getQueue(kind);
        std::lock_guard<std::mutex> guard(queue.mutex);
        std::vector<std::pair<Record, int>> out;
        size_t index = 0;
        for (const ReceivedReportBase* report : queue.reports) {
            if (index++ < from)
                continue;
            const auto* typed = report->as<Record>();
            EXPECT_NE(typed, nullptr);
            if (typed) {
                const Record& record = typed->getRecord();
                if constexpr (std::is_same_v<Record, _KXC_ERROR>)
                    out.emplace_back(record, record.status);
                else
                    out.emplace_back(record, 0);
            }
        }
        return out;
    }

    KXC_HANDLE logOf(int32_t id) { return reinterpret_cast<KXC_HANDLE>(parser().getLogFileHandle(id)); }

    std::string text(int32_t id, const char* property)
    {
        // length goes in as the buffer's size. The zeroed buffer ends the string even if the call
        // writes no terminator, as long as the value is shorter than 1024 bytes.
        char buffer[1024] = {};
        uint32_t length = sizeof(buffer);
        EXPECT_EQ(KXC_getBinary(logOf(id), property, reinterpret_cast<uint8_t*>(buffer), &length), 0);
        return buffer;
    }

    std::string fixed;
    std::shared_ptr<Connection> connection;
};

constexpr int64_t kError = -1;

TEST_F(DeviceLogCommands, EachTextReportsWhatItShould)
{
    struct Case {
        const char* text;
        Reports reports;
    };
    // The rows share one connection, so each starts from what the earlier ones left. The event
    // values follow the number of open log files: the second "create" closes the first log (12
    // with 0) and opens it again (11 with 1), "create 7" makes it 2, and "close" drops the default
    // log and leaves 1. Moving or inserting a row can shift these numbers.
    const Case cases[] = {
        {"create", {{11, 1}}},
        {"create", {{12, 0}, {11, 1}}},
        {"create 7\nassign 1 0 7\nstart 7\nwrite \"trace one.asc\" 7", {{11, 2}}},
        // A lone argument is the file name: the default id 65538 has no log file.
        {"close", {{12, 1}}},
        {"write 7", {{4, kError}}},
        {"create", {{11, 2}}},
        {"CREATE", {{1, kError}}},
        {"createx", {{10, kError}}},
        {"bogus words", {{1, kError}}},
        {"assign 2", {{14, kError}}},
        {"assign |1", {{12, kError}}},
        {"assign 1 9", {{24, kError}}},
        {"assign 1 1", {}},
        // Past 32 bits the number names no channel, not the one its low bits name.
        {"assign 1 4294967297", {{24, kError}}},
        {"config file_prefix", {{10, kError}}},
        {"config \"\" x", {{2, kError}}},
        {"config file_prefix \"my pre\"", {}},
        {"config no_such_key 1", {{24, kError}}},
        {"config log_format abc", {{24, kError}}},
        // The handle API refuses 7; a device's configuration stores the default.
        {"config log_format 7", {}},
        {"start 99", {{4, kError}}},
        {"close 99", {{101, kError}}},
        {"create 2147483648", {{10, kError}}},
        {"create -2147483649", {{10, kError}}},
        {"stop", {}},
        {"\n  \n   start  \n", {}},
        {"close 7", {{12, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Reports got = run(c.text);
        Reports want = c.reports;
        // Errors and events come from separate queues: compare each kind in order.
        std::stable_partition(got.begin(), got.end(), [](const auto& r) { return r.second == kError; });
        // want is split the same way, so a row may list errors and events in either order.
        std::stable_partition(want.begin(), want.end(), [](const auto& r) { return r.second == kError; });
        EXPECT_EQ(got, want);
    }
    EXPECT_EQ(parser().getLogFileCount(), 1u);
    EXPECT_EQ(text(65538, "file_prefix"), "my pre");
    uint64_t format = 1;
    ASSERT_EQ(KXC_getUnsignedNumber(logOf(65538), "log_format", &format), 0);
    EXPECT_EQ(format, 0u);
    uint64_t source = 0;
    ASSERT_EQ(KXC_getUnsignedNumber(logOf(65538), "logfile_source", &source), 0);
    EXPECT_EQ(source, 1u);
}

TEST_F(DeviceLogCommands, DeviceChosenPathsAndKeysAreRefused)
{
    ASSERT_EQ(run("create"), (Reports{{11, 1}}));
    struct Case {
        const char* text;
        Reports reports;
    };
    // Status 24 answers a protected key, in whatever case it is written, and a name part with a
    // slash, a backslash or a tab. file_path is taken and stored without an error, though it
    // doesn't move the files, as the next test shows. A write name whose last part is "." or ".."
    // fails with 106.
    const Case cases[] = {
        {"config logfile_source 0", {{24, kError}}},
        {"config block_on_destruction 1", {{24, kError}}},
        {"config LogFile_Source 0", {{24, kError}}},
        {"config file_prefix ../../x", {{24, kError}}},
        {"config file_prefix a/b", {{24, kError}}},
        {"config file_extension \"a\\\\b\"", {{24, kError}}},
        {"config file_postfix \"a\tb\"", {{24, kError}}},
        {"config file/path x", {{24, kError}}},
        {"config file_path /x", {}},
        {"config file_postfix %D", {}},
        {"write ..", {{106, kError}}},
        {"write \"a/.\"", {{106, kError}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(run(c.text), c.reports);
    }
    // The refused prefixes left nothing behind: the value still equals that of a default
    // configuration.
    EXPECT_EQ(text(65538, "file_prefix"), LogConfig().filePrefix);
    uint64_t value = 0;
    ASSERT_EQ(KXC_getUnsignedNumber(logOf(65538), "logfile_source", &value), 0);
    EXPECT_EQ(value, 1u);
    EXPECT_EQ(text(65538, "file_path"), "/x");
}

TEST_F(DeviceLogCommands, EveryDeviceFileLiesInTheFixedFolder)
{
    const std::string folder = fixed;
    // A write without a name lets the writer build its own, starting with Log_, while file_path /x
    // has no effect on the folder. In the two commands below just the last part of the given path
    // is kept, so ../../x.asc becomes x.asc.
    ASSERT_EQ(run("create\nassign\nconfig file_path /x\nconfig file_postfix %D\nstart\nwrite"), (Reports{{11, 1}}));
    ASSERT_EQ(run("create 2\nassign 1 0 2\nstart 2\nwrite ../../x.asc 2"), (Reports{{11, 2}}));
    ASSERT_EQ(run("create 3\nassign 1 0 3\nstart 3\nwrite \"/tmp/abs name.asc\" 3"), (Reports{{11, 3}}));
    connection->getLogParser().closeAllLogFiles();
    // The files are created on the writer thread, so the folder is listed after the last writer
    // has gone.
    ASSERT_TRUE(kxlogtest::waitFor([] { return LogTargetThread::instance().getWriterCount() == 0; }));
    std::vector<std::string> files = kxlogtest::listFiles(folder);
    // In byte order the capital L of Log_ comes before the small letters, which gives fixed
    // positions.
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 3u);
    // The "%D" date's slashes became part of the name, not folders.
    EXPECT_EQ(files[0].rfind("Log_", 0), 0u) << files[0];
    EXPECT_EQ(files[1], "abs name.asc");
    EXPECT_EQ(files[2], "x.asc");
}

TEST_F(DeviceLogCommands, AFileThatCannotBeCreatedIsReportedOnceByItsLogFile)
{
    std::ofstream(fixed + "plain") << "a file, not a folder";
    // A path below a regular file can't be opened, whatever rights the test runs with, root
    // included.
    LogConfig::setGlobalFilePath(fixed + "plain/");
    const size_t before = count(ReportError);
    parser().parseDebugMessage(&channel(2), "create\nassign\nstart\nwrite trace.asc");
    // The command's own failures are reported before it returns; the log
    // file's report comes from the writer thread.
    ASSERT_TRUE(kxlogtest::waitFor([&] { return count(ReportError) == before + 1; }));
    const auto errors = records<_KXC_ERROR>(ReportError, before);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].second, 100) << "Could not create log file.";
    EXPECT_EQ(errors[0].first.type, 32);
}

TEST_F(DeviceLogCommands, AtMostSixtyFourLogFiles)
{
    std::string text;
    for (int id = 1; id <= 64; ++id)
        text += "create " + std::to_string(id) + "\n";
    ASSERT_EQ(run(text).size(), 64u);
    EXPECT_EQ(run("create 65"), (Reports{{100, kError}}));
    // Creating an existing id works at the limit because the old log closes first: 63 remain, then
    // 64 again.
    EXPECT_EQ(run("create 64"), (Reports{{12, 63}, {11, 64}}));
    EXPECT_EQ(parser().getLogFileCount(), 64u);
}

TEST_F(DeviceLogCommands, CommentsReachEveryDeviceLogFileWhole)
{
    ASSERT_EQ(run("create 1\nassign 1 0 1\nstart 1\ncreate 2\nassign 1 0 2\nstart 2").size(), 2u);
    KXC_HANDLE root = nullptr;
    ASSERT_EQ(KXC_createHandle(nullptr, "", &root), 0);
    // Stored as a handle of the registry: the root's "add" reaches this connection.
    ASSERT_NE(SharedObject::getHandle(connection->getPropertyManager()), nullptr);
    // The text holds an escaped quote and an escaped newline, and must still count as one comment
    // in each log file. No file name has been given, so the count comes from queueing and not from
    // writing.
    EXPECT_EQ(KXC_execute(root, "add comment=\"a \\\" quoted\\nline\""), 0);
    for (int32_t id : {1, 2}) {
        uint64_t comments = 0;
        EXPECT_TRUE(kxlogtest::waitFor([&] {
            return KXC_getUnsignedNumber(logOf(id), "count_comment", &comments) == 0 && comments == 1;
        }));
    }
    SharedObject::release(SharedObject::getHandle(connection->getPropertyManager()));
}

// The scanner takes exactly the lines the expressions take, with their groups.
TEST(LogCommandScanner, AgreesWithTheRegularExpressions)
{
    const std::vector<std::string> lines = {
        "create", "create 7", "create  7  ", "create7", "createx", "assign 1 0 7", "assign +1 |2", "assign 1 0 +7",
        "assign -1", "config a b", "config a", "config \"a b\" \"c\\\" d\" 5", "config \"a\\\" b", "config \"\" x",
        "config a\"b c", "config \"x\"y z", "config \"\\\\\" z", "config \"a\\\"\" \"b\" 1", "write", "write 7",
        "write a 7", "write \"a\" \"b\"", "write \"\\\"", "start 1 2", "stop\t3\v", "close \"1\"", "CREATE 1",
        "config \"a\\\n\" b", "write \"a\\\\\\\"b\\\" c\" 2",
    };
    // Each line is tried against each keyword, so the scanner must also refuse what the expression
    // refuses.
    for (const LogCommandRow& row : logCommandTable()) {
        const LogCommandScanner scanner(row.keyword, row.parameters.data(), row.parameters.size());
        // icase makes the comparison demand that the scanner ignores case too, though the parser
        // answers a bare "CREATE" with status 1.
        const std::regex expression(scanner.expression(), std::regex::ECMAScript | std::regex::icase);
        for (const std::string& line : lines) {
            SCOPED_TRACE(std::string(row.keyword) + ": " + line);
            std::smatch groups;
            const bool expected = std::regex_match(line, groups, expression);
            LogCommandScanner::Captures captures;
            ASSERT_EQ(scanner.match(line, captures), expected);
            if (!expected)
                continue;
            for (size_t i = 0; i < row.parameters.size(); ++i) {
                // An offset of npos marks a parameter that was not given; passing it to substr
                // would throw, hence the check before the comparison. Group 0 is the whole match,
                // so parameter i is group i + 1.
                const bool took = captures[i].offset != std::string_view::npos;
                EXPECT_EQ(took, groups[i + 1].matched) << i;
                if (took) {
                    EXPECT_EQ(line.substr(captures[i].offset, captures[i].length), groups[i + 1].str()) << i;
                }
            }
        }
    }
}

} // namespace
