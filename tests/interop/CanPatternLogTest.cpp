// The simulated device's built-in CAN pattern, and a LIN schedule of frames
// of 2, 4 and 8 bytes, logged through the handle API into ASCII logs, read
// back frame by frame (read_can_log.py) by python-can and by can-utils'
// asc2log: every frame the library delivered, with its id, kind of id and
// bytes, in order, and a log that spans the time the frames took to come.

#include "api/ApiFixture.h"
#include "kestrix/kestrix.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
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

    // A started ASCII log of channel number channel (the CAN channel unless
    // named) writing folder/NAME.asc, with the keys of the path and then the
    // text keys.
    KXC_HANDLE startLog(const std::string& keys, const std::vector<std::pair<const char*, std::string>>& texts,
                        int channel = 2, const std::string& name = "pattern")
    {
        KXC_HANDLE log = nullptr;
        KXC_HANDLE can = nullptr;
        EXPECT_EQ(KXC_createHandle(root, ("new_logfile=" + name + " log_format=1 " + keys).c_str(), &log), 0);
        for (const auto& [key, text] : texts)
            EXPECT_EQ(KXC_setBinary(log, key, reinterpret_cast<const uint8_t*>(text.data()),
                                    static_cast<uint32_t>(text.size())),
                      0)
                << key;
        EXPECT_EQ(KXC_createHandle(api.connection, ("channel=" + std::to_string(channel)).c_str(), &can), 0);
        EXPECT_EQ(
            KXC_execute(log, ("assign_channel handle=" + std::to_string(reinterpret_cast<uintptr_t>(can))).c_str()),
            0);
        EXPECT_EQ(KXC_execute(log, "start"), 0);
        EXPECT_EQ(KXC_execute(log, ("write filename=\"" + folder + "/" + name + ".asc\"").c_str()), 0);
        return log;
    }

    // Runs the channel for two seconds with the commands that switch its
    // reports on, polls every frame, ends the logs once each took them all,
    // and returns them.
    std::vector<_KXC_FRAME> capture(KXC_HANDLE channel, const std::vector<KXC_HANDLE>& logs, const char* reportsOn)
    {
        std::vector<_KXC_FRAME> frames;
        EXPECT_EQ(KXC_sendCommand(channel, reportsOn), 0) << reportsOn;
        EXPECT_EQ(KXC_sendCommand(channel, "start"), 0);
        _KXC_FRAME frame;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline &&
               (frames.empty() || frames.back().hostTime - frames.front().hostTime < 2000)) {
            if (KXC_getNextFrameTimeout(channel, &frame, 50) == 0)
                frames.push_back(frame);
        }
        EXPECT_EQ(KXC_sendCommand(channel, "stop"), 0);
        // What was on its way when the bus stopped.
        while (KXC_getNextFrameTimeout(channel, &frame, 300) == 0)
            frames.push_back(frame);
        for (KXC_HANDLE log : logs) {
            EXPECT_TRUE(kxtest::waitFor(
                [&] {
                    uint64_t count = 0;
                    return KXC_getUnsignedNumber(log, "count_frame", &count) == 0 && count == frames.size();
                },
                5000));
            uint64_t dropped = 1;
            EXPECT_EQ(KXC_getUnsignedNumber(log, "count_dropped", &dropped), 0);
            EXPECT_EQ(dropped, 0u);
            EXPECT_EQ(KXC_execute(log, "stop"), 0);
            KXC_destroy(log);
        }
        return frames;
    }

    // Writes the frames that pass keep to folder/NAME.csv, as read_can_log.py
    // reads them, with their direction; a LIN frame's bus flags carry no kind
    // of id.
    void expect(const std::string& name, const std::vector<_KXC_FRAME>& frames, bool lin,
                const std::function<bool(const _KXC_FRAME&)>& keep = {})
    {
        ASSERT_FALSE(frames.empty());
        std::ofstream out(folder + "/" + name + ".csv");
        out << "span," << frames.back().hostTime - frames.front().hostTime << "\n";
        for (const _KXC_FRAME& f : frames) {
            if (!keep || keep(f))
                out << f.frameId << "," << (lin ? 0 : f.busFlags & 1) << "," << int(f.length) << "," << hex(f)
                    << "," << ((f.frameFlags & 2) ? 1 : 0) << "\n";
        }
    }

    // The CAN pattern's frames, with both kinds of id and every length, in
    // folder/expected.csv.
    void capturePattern(KXC_HANDLE log, const char* reportsOn)
    {
        const std::vector<_KXC_FRAME> frames = capture(api.can, {log}, reportsOn);
        std::set<std::pair<bool, int>> kinds;
        for (const _KXC_FRAME& f : frames)
            kinds.insert({(f.busFlags & 1) != 0, f.length});
        EXPECT_EQ(kinds.size(), 18u);
        ASSERT_NO_FATAL_FAILURE(expect("expected", frames, false));
    }

    // Reads folder/LOG.asc with the reader against folder/EXPECTED.csv;
    // false when the reader is missing.
    bool readBack(const char* reader, const std::string& log = "pattern", const std::string& expected = "expected")
    {
        const std::string script = std::string(KX_SOURCE_DIR) + "/tests/interop/read_can_log.py";
        const std::string command = "/usr/bin/python3 '" + script + "' '" + folder + "/" + log + ".asc' '" + folder +
                                    "/" + expected + ".csv' " + reader;
        const int status = std::system(command.c_str());
        if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
            return false;
        EXPECT_EQ(status, 0) << command;
        return true;
    }

    // LIN1 plays frames of 2, 4 and 8 bytes once started.
    kxtest::ApiDevice api{kxsim::LinkKind::Udp, [](kxsim::DeviceConfig& config) {
                              config.canPattern = true;
                              config.schedule = {{1, 0x12, {0xA0, 0xB1}, 10},
                                                 {1, 0x21, {0x01, 0x02, 0x03, 0x04}, 10},
                                                 {1, 0x30, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80}, 10}};
                          }};
    KXC_HANDLE root = nullptr;
    std::string folder;
};

TEST_F(CanPatternLog, TwoSecondsOfThePatternReadBackByPythonCan)
{
    // python-can reads the channel-mapped form with its direction column.
    KXC_HANDLE log = startLog("d_column_enabled=1", {{"channel_mapping", "1\n2\n3"}});
    ASSERT_NO_FATAL_FAILURE(capturePattern(log, "disframe 0x80000000 1"));
    if (!readBack("python-can"))
        GTEST_SKIP() << "no python-can";
}

TEST_F(CanPatternLog, TheGuidesKeysAndMonitorGiveALogBothToolsRead)
{
    // The keys and commands docs/logging.md gives for python-can and
    // can-utils.
    KXC_HANDLE log = startLog("d_column_enabled=1 frame_id_enabled=0", {{"channel_mapping", "1,2,3,4"}});
    ASSERT_NO_FATAL_FAILURE(capturePattern(log, "mon_init 1; mon_on -1"));
    std::vector<std::string> missing;
    for (const char* reader : {"python-can", "asc2log"})
        if (!readBack(reader))
            missing.push_back(reader);
    if (missing.size() == 2)
        GTEST_SKIP() << "neither python-can nor asc2log";
    for (const std::string& reader : missing)
        std::printf("[ SKIPPED  ] %s: not installed\n", reader.c_str());
}

TEST_F(CanPatternLog, LinFramesShorterThanEightBytesReachAsc2logWithTheChecksumOff)
{
    if (::access("/usr/bin/asc2log", X_OK) != 0)
        GTEST_SKIP() << "no asc2log";
    // The guide's keys with checksum_enabled=0, and beside them the same
    // log with the checksum on: there asc2log skips the lines of the frames
    // of fewer than 8 bytes and reads only the 8-byte frames.
    const std::string keys = "d_column_enabled=1 frame_id_enabled=0";
    KXC_HANDLE whole = startLog(keys + " checksum_enabled=0", {{"channel_mapping", "1,2,3,4"}}, 1, "lin");
    KXC_HANDLE checksum = startLog(keys, {{"channel_mapping", "1,2,3,4"}}, 1, "lin_checksum");
    const std::vector<_KXC_FRAME> frames = capture(api.lin, {whole, checksum}, "disframe 0xff 1");
    std::set<int> lengths;
    for (const _KXC_FRAME& f : frames)
        lengths.insert(f.length);
    EXPECT_EQ(lengths, (std::set<int>{2, 4, 8}));
    ASSERT_NO_FATAL_FAILURE(expect("lin_expected", frames, true));
    ASSERT_NO_FATAL_FAILURE(expect("lin_eight", frames, true, [](const _KXC_FRAME& f) { return f.length == 8; }));
    EXPECT_TRUE(readBack("asc2log", "lin", "lin_expected"));
    EXPECT_TRUE(readBack("asc2log", "lin_checksum", "lin_eight"));
}

} // namespace
