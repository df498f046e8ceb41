// The simulated device's built-in CAN pattern logged through the handle API
// into an ASCII log for two seconds, read back by python-can frame by frame
// (read_can_log.py): every frame the library delivered, with its id, kind
// of id and bytes, and a log that spans the time the frames took to come.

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

TEST(CanPatternLog, TwoSecondsOfThePatternReadBackByPythonCan)
{
    if (::access("/usr/bin/python3", X_OK) != 0)
        GTEST_SKIP() << "no /usr/bin/python3 to read the log back";
    char pattern[] = "/tmp/kx_canlog_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string folder = pattern;

    kxtest::ApiDevice api(kxsim::LinkKind::Udp, [](kxsim::DeviceConfig& config) { config.canPattern = true; });
    ASSERT_NE(api.can, nullptr);
    KXC_HANDLE root = nullptr;
    KXC_HANDLE log = nullptr;
    KXC_HANDLE can = nullptr;
    ASSERT_EQ(KXC_createHandle(nullptr, "", &root), 0);
    ASSERT_EQ(KXC_createHandle(root, "new_logfile=can log_format=1", &log), 0);
    // python-can reads the channel-mapped form with its direction column.
    const std::string mapping = "1\n2\n3";
    ASSERT_EQ(KXC_setBinary(log, "channel_mapping", reinterpret_cast<const uint8_t*>(mapping.data()),
                            static_cast<uint32_t>(mapping.size())),
              0);
    ASSERT_EQ(KXC_setUnsignedNumber(log, "d_column_enabled", 1), 0);
    ASSERT_EQ(KXC_createHandle(api.connection, "channel=2", &can), 0);
    ASSERT_EQ(KXC_execute(log, ("assign_channel handle=" + std::to_string(reinterpret_cast<uintptr_t>(can))).c_str()),
              0);
    ASSERT_EQ(KXC_execute(log, "start"), 0);
    ASSERT_EQ(KXC_execute(log, ("write filename=\"" + folder + "/pattern.asc\"").c_str()), 0);

    ASSERT_EQ(KXC_sendCommand(api.can, "disframe 0x80000000 1"), 0);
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
    ASSERT_EQ(KXC_execute(log, "stop"), 0);
    KXC_destroy(log);

    // The pattern has both kinds of id and every length.
    std::set<std::pair<bool, int>> kinds;
    for (const _KXC_FRAME& f : frames)
        kinds.insert({(f.busFlags & 1) != 0, f.length});
    EXPECT_EQ(kinds.size(), 18u);

    const std::string expected = folder + "/expected.csv";
    {
        std::ofstream out(expected);
        out << "span," << frames.back().hostTime - frames.front().hostTime << "\n";
        for (const _KXC_FRAME& f : frames)
            out << f.frameId << "," << (f.busFlags & 1) << "," << int(f.length) << "," << hex(f) << "\n";
    }
    const std::string script = std::string(KX_SOURCE_DIR) + "/tests/interop/read_can_log.py";
    const std::string command =
        "/usr/bin/python3 '" + script + "' '" + folder + "/pattern.asc' '" + expected + "'";
    const int status = std::system(command.c_str());
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
        std::filesystem::remove_all(folder);
        GTEST_SKIP() << "no python-can";
    }
    EXPECT_EQ(status, 0) << command;
    std::filesystem::remove_all(folder);
}

} // namespace
