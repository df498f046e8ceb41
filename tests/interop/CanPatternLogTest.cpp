// The simulated device's built-in CAN pattern logged through the handle API
// into an ASCII log, read back frame by frame (read_can_log.py) by
// python-can and by can-utils' asc2log: every frame the library delivered,
// with its id, kind of id and bytes, in order, and a log that spans the time
// the frames took to come.

#include "api/ApiFixture.h"
#include "kestrix/kestrix.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string hex(const _KXC_FRAME& frame)
{
    std::string out;
    char byte[3];
    for (int i = 0; i < frame.length && i < 8; ++i) {
        std::snprintf(byte, sizeof byte, "%02x", frame.data[i]);
        out += byte;
    }
    return out;
}

class CanPatternLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::access("/usr/bin/python3", X_OK) != 0)
            GTEST_SKIP() << "no /usr/bin/python3 to read the log back";
        char pattern[] = "/tmp/kx_canlog_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        ASSERT_NE(api.can, nullptr);
        ASSERT_EQ(KXC_createHandle(nullptr, "", &root), 0);
    }
    void TearDown() override
    {
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }

    // A started ASCII log of the CAN channel writing folder/pattern.asc,
    // with the keys of the path and then the text keys.
    KXC_HANDLE startLog(const std::string& keys, const std::vector<std::pair<const char*, std::string>>& texts)
    {
        KXC_HANDLE log = nullptr;
        KXC_HANDLE can = nullptr;
        EXPECT_EQ(KXC_createHandle(root, ("new_logfile=can log_format=1 " + keys).c_str(), &log), 0);
        for (const auto& [key, text] : texts)
            EXPECT_EQ(KXC_setBinary(log, key, reinterpret_cast<const uint8_t*>(text.data()),
                                    static_cast<uint32_t>(text.size())),
                      0)
                << key;
        EXPECT_EQ(KXC_createHandle(api.connection, "channel=2", &can), 0);
        EXPECT_EQ(
            KXC_execute(log, ("assign_channel handle=" + std::to_string(reinterpret_cast<uintptr_t>(can))).c_str()),
            0);
        EXPECT_EQ(KXC_execute(log, "start"), 0);
        EXPECT_EQ(KXC_execute(log, ("write filename=\"" + folder + "/pattern.asc\"").c_str()), 0);
        return log;
    }

    // Runs the pattern for two seconds with the commands that switch its
    // reports on, polls every frame, ends the log once it took them all, and
    // writes them to folder/expected.csv.
    void capture(KXC_HANDLE log, const char* reportsOn)
    {
        ASSERT_EQ(KXC_sendCommand(api.can, reportsOn), 0) << reportsOn;
        ASSERT_EQ(KXC_sendCommand(api.can, "start"), 0);
        std::vector<_KXC_FRAME> frames;
        _KXC_FRAME frame;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline &&
               (frames.empty() || frames.back().hostTime - frames.front().hostTime < 2000)) {
            if (KXC_getNextFrameTimeout(api.can, &frame, 50) == 0)
                frames.push_back(frame);
        }
        ASSERT_EQ(KXC_sendCommand(api.can, "stop"), 0);
        // What was on its way when the bus stopped.
        while (KXC_getNextFrameTimeout(api.can, &frame, 300) == 0)
            frames.push_back(frame);
        ASSERT_TRUE(kxtest::waitFor(
            [&] {
                uint64_t count = 0;
                return KXC_getUnsignedNumber(log, "count_frame", &count) == 0 && count == frames.size();
            },
            5000));
        uint64_t dropped = 1;
        EXPECT_EQ(KXC_getUnsignedNumber(log, "count_dropped", &dropped), 0);
        EXPECT_EQ(dropped, 0u);
        ASSERT_EQ(KXC_execute(log, "stop"), 0);
        KXC_destroy(log);

        // The pattern has both kinds of id and every length.
        std::set<std::pair<bool, int>> kinds;
        for (const _KXC_FRAME& f : frames)
            kinds.insert({(f.busFlags & 1) != 0, f.length});
        EXPECT_EQ(kinds.size(), 18u);

        std::ofstream out(folder + "/expected.csv");
        out << "span," << frames.back().hostTime - frames.front().hostTime << "\n";
        for (const _KXC_FRAME& f : frames)
            out << f.frameId << "," << (f.busFlags & 1) << "," << int(f.length) << "," << hex(f) << "\n";
    }

    // Reads the log with the reader; false when the reader is missing.
    bool readBack(const char* reader)
    {
        const std::string script = std::string(KX_SOURCE_DIR) + "/tests/interop/read_can_log.py";
        const std::string command = "/usr/bin/python3 '" + script + "' '" + folder + "/pattern.asc' '" + folder +
                                    "/expected.csv' " + reader;
        const int status = std::system(command.c_str());
        if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
            return false;
        EXPECT_EQ(status, 0) << command;
        return true;
    }

    kxtest::ApiDevice api{kxsim::LinkKind::Udp, [](kxsim::DeviceConfig& config) { config.canPattern = true; }};
    KXC_HANDLE root = nullptr;
    std::string folder;
};

TEST_F(CanPatternLog, TwoSecondsOfThePatternReadBackByPythonCan)
{
    // python-can reads the channel-mapped form with its direction column.
    KXC_HANDLE log = startLog("d_column_enabled=1", {{"channel_mapping", "1\n2\n3"}});
    ASSERT_NO_FATAL_FAILURE(capture(log, "disframe 0x80000000 1"));
    if (!readBack("python-can"))
        GTEST_SKIP() << "no python-can";
}

TEST_F(CanPatternLog, TheGuidesKeysAndMonitorGiveALogBothToolsRead)
{
    // The keys and commands docs/logging.md gives for python-can and
    // can-utils.
    KXC_HANDLE log = startLog("d_column_enabled=1 frame_id_enabled=0", {{"channel_mapping", "1,2,3,4"}});
    ASSERT_NO_FATAL_FAILURE(capture(log, "mon_init 1; mon_on -1"));
    std::vector<std::string> missing;
    for (const char* reader : {"python-can", "asc2log"})
        if (!readBack(reader))
            missing.push_back(reader);
    if (missing.size() == 2)
        GTEST_SKIP() << "neither python-can nor asc2log";
    for (const std::string& reader : missing)
        std::printf("[ SKIPPED  ] %s: not installed\n", reader.c_str());
}

} // namespace
