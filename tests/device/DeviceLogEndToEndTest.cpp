// Device log commands and an application's log file end to end: the
// simulated device sends "[LOG]" debug texts and frames over a
// pseudo-terminal, both log files count the frames, the events arrive on
// channel 0, and closing the connection closes the device's log files.

#include "DebugLogFolder.h"
#include "SimFixture.h"
#include "core/LogsFolderCache.h"
#include "core/SharedObject.h"
#include "kestrix/kestrix.h"
#include "log/LogConfig.h"
#include "simdevice/SimCatalog.h"
#include "simdevice/SimReports.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kxtest {
namespace {

using kxsim::LinkKind;

// Events (code, value) queued on channel 0.
std::vector<std::pair<int, int64_t>> events(kestrix::Connection& connection)
{
    auto& queue = connection.getReportQueues().getQueue(kestrix::ReportEvent);
    // The receiver's thread fills this queue while the test reads it. The reports are only looked
    // at, not taken, so repeated calls from waitFor see the earlier events again and the count
    // adds up over a test.
    std::lock_guard<std::mutex> guard(queue.mutex);
    std::vector<std::pair<int, int64_t>> out;
    for (const kestrix::ReceivedReportBase* report : queue.reports) {
        if (const auto* event = report->as<_KXC_EVENT>(); event && report->getChannel() == 0)
            out.emplace_back(event->getRecord().event, event->getRecord().data);
    }
    return out;
}

uint64_t counter(KXC_HANDLE log, const char* name)
{
    uint64_t count = 0;
    // A counter that cannot be read gives 0, the same as a counter that stands at zero.
    return KXC_getUnsignedNumber(log, name, &count) == 0 ? count : 0;
}

uint64_t frames(KXC_HANDLE log)
{
    return counter(log, "count_frame");
}

// Every frame the ASCII log took is in its file or counted as dropped, and
// the byte count is the file's size.
bool accounted(KXC_HANDLE log, const std::string& path)
{
    // Opened in binary mode so that the length of the text equals the byte count. A file that does
    // not exist yet reads as empty.
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    uint64_t inFile = 0;
    // Each frame line holds this marker once, so the markers give the number of frames written.
    for (size_t at = file.find(" ID = "); at != std::string::npos; at = file.find(" ID = ", at + 1))
        ++inFile;
    // With 5 frames taken, 5 markers and none dropped fit, and so do 4 markers and 1 dropped. The
    // log may still be writing, so callers poll this instead of checking it once.
    return inFile + counter(log, "count_dropped") == frames(log) && counter(log, "count_bytes_written") == file.size();
}

class DeviceLogEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name into its argument, so this has to be a writable array.
        char pattern[] = "/tmp/kx_devicelog_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        // The tests append file names directly, which needs the trailing slash.
        folder = std::string(pattern) + "/";
        // Both folder settings are process-wide. They are made before the device opens, and
        // TearDown takes them back so that later tests do not write here.
        utils::setLogsFolderOverride(folder);
        kestrix::LogConfig::setGlobalFilePath(folder);
        kxsim::DeviceConfig config;
        kxsim::configureForProtocolVersion(config, 6);
        config.channels = {{0, 99, "DEVICE"}, {1, 0, "LIN1"}, {2, 0, "LIN2"}, {3, 1, "CAN1"}};
        open = std::make_unique<OpenedDevice>(LinkKind::Pty, config, logs.place());
        ASSERT_TRUE(open->connection);
        handle = SharedObject::getHandle(open->connection->getPropertyManager());
    }
    void TearDown() override
    {
        // The registry's hold would keep the connection, and its threads,
        // beyond the device.
        SharedObject::release(handle);
        // Ends the connection and the device before the folder their log files are in is removed.
        open.reset();
        kestrix::LogConfig::setGlobalFilePath("");
        utils::setLogsFolderOverride("");
        std::filesystem::remove_all(folder);
    }

    void sendLog(int32_t chid, const std::string& text) { open->device->send(kxsim::reports::drep(chid, text)); }
    void sendFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            open->device->send(kxsim::reports::frep(1, 1000 + i, 0, {0x10, static_cast<uint8_t>(i), 0x55}));
    }
    kestrix::LogParser& parser() { return open->connection->getLogParser(); }

    DebugLogFolder logs;
    std::string folder;
    // Held by pointer so that SetUp can open it after the folders are set and TearDown can end it
    // at a chosen point.
    std::unique_ptr<OpenedDevice> open;
    KXC_HANDLE handle = nullptr;
};

TEST_F(DeviceLogEndToEnd, ApplicationAndDeviceLogTheDevicesFrames)
{
    KXC_HANDLE root = nullptr;
    ASSERT_EQ(KXC_createHandle(nullptr, "", &root), 0);
    KXC_HANDLE app = nullptr;
    ASSERT_EQ(KXC_createHandle(root, "new_logfile=a log_format=1", &app), 0);
    KXC_HANDLE lin = nullptr;
    ASSERT_EQ(KXC_createHandle(handle, "channel=1", &lin), 0);
    // The command takes the channel's handle as a decimal number in its text.
    const std::string assign = "assign_channel handle=" + std::to_string(reinterpret_cast<uintptr_t>(lin));
    ASSERT_EQ(KXC_execute(app, assign.c_str()), 0);
    ASSERT_EQ(KXC_execute(app, "start"), 0);
    ASSERT_EQ(KXC_execute(app, "write filename=\"app.asc\""), 0);
    // Frames without a section are reported only in this mode.
    open->connection->findChannelByNumber(1)->setUnknownFrameMode(kestrix::ReportModeEvery);

    // One debug text carries several commands, one on each line. They come from channel 2 but
    // assign channel 1, where the frames are sent.
    sendLog(2, "[LOG]create\nassign 1 1\nconfig log_format 1\nstart\nwrite trace.asc");
    ASSERT_TRUE(waitFor([&] { return parser().getLogFileCount() == 1; }, 5000));
    // Log files are looked up by number and sending channel together: 65538 is 1 * 65536 + 2, so
    // log 1 of channel 2.
    const auto device = reinterpret_cast<KXC_HANDLE>(parser().getLogFileHandle(65538));
    // The frames may only be sent once the script has taken effect, or the device's log would miss
    // some of the five.
    ASSERT_TRUE(waitFor([&] { return frames(device) == 0 && !events(*open->connection).empty(); }, 5000));
    sendFrames(5);
    EXPECT_TRUE(waitFor([&] { return frames(app) == 5 && frames(device) == 5; }, 5000))
        << frames(app) << " " << frames(device);
    // Waited for separately, because the frame counters can be ahead of what has reached the
    // files.
    EXPECT_TRUE(waitFor([&] { return accounted(app, folder + "app.asc") && accounted(device, folder + "trace.asc"); },
                        5000));

    sendLog(2, "[LOG]close");
    ASSERT_TRUE(waitFor([&] { return parser().getLogFileCount() == 0; }, 5000));
    // The event from "create" is still in the queue, so closing brings the count to 2.
    EXPECT_TRUE(waitFor([&] { return events(*open->connection).size() == 2; }, 5000));
    EXPECT_EQ(events(*open->connection), (std::vector<std::pair<int, int64_t>>{{11, 1}, {12, 0}}));
    KXC_destroy(app);
}

TEST_F(DeviceLogEndToEnd, ReservedMarkersAndTheSwitchRunNothing)
{
    sendLog(1, "[LOG]crash1 create");
    sendLog(1, "[LOG]crash2 create");
    kestrix::LogConfig::setGlobalSdfLogEnabled(false);
    sendLog(1, "[LOG]create");
    // The switch may only go back on after this line is logged; otherwise the text could be
    // handled with the switch already on and create a log.
    ASSERT_TRUE(waitFor([&] { return logs.contains("debug_port77", "Ignored due to GlobalSdfLog disabled"); }, 5000));
    kestrix::LogConfig::setGlobalSdfLogEnabled(true);
    sendLog(1, "[LOG]create 5");
    // Texts are handled in order, so once this log exists the three earlier ones are done. A count
    // of 1 shows that none of them created anything.
    ASSERT_TRUE(waitFor([&] { return parser().getLogFileCount() == 1; }, 5000));
    // 65537 is 1 * 65536 + 1, the log that a plain "create" from channel 1 would have made.
    EXPECT_EQ(parser().getLogFileHandle(65537), 0u);
    EXPECT_TRUE(errorReports(*open->connection).empty());
    auto& debug = open->connection->getReportQueues().getQueue(kestrix::ReportDebug);
    std::lock_guard<std::mutex> guard(debug.mutex);
    // The "[LOG]" texts do not reach the application as debug reports either, not even the ignored
    // ones.
    EXPECT_TRUE(debug.reports.empty());
}

TEST_F(DeviceLogEndToEnd, ClosingTheConnectionClosesTheDeviceLogs)
{
    sendLog(2, "[LOG]create 1\ncreate 2\ncreate 3");
    ASSERT_TRUE(waitFor([&] { return parser().getLogFileCount() == 3; }, 5000));
    EXPECT_TRUE(waitFor([&] { return events(*open->connection).size() == 3; }, 5000));
    KXC_destroy(handle);
    // The fixture still holds the connection, so it can be asked after its handle was destroyed.
    // There is no waiting here: the logs must be closed by the time KXC_destroy returns.
    EXPECT_TRUE(open->connection->isState(kestrix::ConnectionState::Closed));
    EXPECT_EQ(parser().getLogFileCount(), 0u);
    EXPECT_TRUE(logs.contains("debug_port77", "Forced log file close: Closed 3 log files on device"));
}

} // namespace
} // namespace kxtest
