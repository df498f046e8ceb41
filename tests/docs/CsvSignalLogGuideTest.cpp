// The logging guide's CSV signal log, on the simulated device with the demo
// LDF on its LIN channel: the configuration file of the guide turns it on
// with the trigger per frame, and an SDF made from an LDF gives it no
// signal column, so its file holds "time index" and rows of the time alone,
// while the ASCII log of the same reports writes each signal report.

#include "api/SdfApiFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace kxtest;

namespace {

uint64_t number(KXC_HANDLE log, const char* name)
{
    uint64_t value = 0;
    EXPECT_EQ(KXC_getUnsignedNumber(log, name, &value), 0) << name;
    return value;
}

std::vector<std::string> linesOf(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

KXC_HANDLE startedLog(KXC_HANDLE root, const std::string& creator, KXC_HANDLE channel, const std::string& file,
                      const std::string& config = "")
{
    KXC_HANDLE log = nullptr;
    EXPECT_EQ(KXC_createHandle(root, creator.c_str(), &log), 0) << creator;
    if (!config.empty()) {
        EXPECT_EQ(KXC_execute(log, ("load config=\"" + config + "\"").c_str()), 0);
    }
    const std::string assign = "assign_channel handle=" + std::to_string(reinterpret_cast<uintptr_t>(channel));
    EXPECT_EQ(KXC_execute(log, assign.c_str()), 0);
    EXPECT_EQ(KXC_execute(log, "start"), 0);
    EXPECT_EQ(KXC_execute(log, ("write filename=\"" + file + "\"").c_str()), 0);
    return log;
}

TEST(CsvSignalLogGuide, AnSdfMadeFromAnLdfGivesNoSignalColumn)
{
    LoadedDevice api;
    ASSERT_EQ(api.loaded, 0);
    ASSERT_TRUE(api.reportEverySignal());
    ASSERT_EQ(KXC_sendCommand(api.lin, "disframe 0xff 1"), 0);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kx_csv_guide_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string config = (folder / "signals.cfg").string();
    // The guide's lines, and the wait for the writer at KXC_destroy.
    std::ofstream(config) << "configVersion=1\nlogFormat=5\nenableSignals=1\nsignalTrigger=1\nfileExtension=csv\n"
                             "blockOnDestruction=1\n";

    KXC_HANDLE root = nullptr;
    ASSERT_EQ(KXC_createHandle(nullptr, "", &root), 0);
    KXC_HANDLE csv = startedLog(root, "new_logfile=csv_guide", api.lin, (folder / "signals.csv").string(), config);
    EXPECT_EQ(number(csv, "log_format"), 5u);
    EXPECT_EQ(number(csv, "enable_signals"), 1u);
    KXC_HANDLE ascii = startedLog(root, "new_logfile=ascii_guide log_format=1 enable_signals=1 block_on_destruction=1",
                                  api.lin, (folder / "signals.asc").string());

    const int frames = 3;
    for (int i = 0; i < frames; ++i)
        ASSERT_TRUE(api.receive(0x10, {uint8_t(i + 1), 0, 0x13}, 1000 + i));
    const auto taken = [&] {
        return number(csv, "count_frame") == frames && number(csv, "count_signal") > 0 &&
               number(ascii, "count_signal") > 0;
    };
    for (int i = 0; i < 1000 && !taken(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(taken());
    EXPECT_EQ(KXC_execute(csv, "stop"), 0);
    EXPECT_EQ(KXC_execute(ascii, "stop"), 0);
    EXPECT_GT(number(csv, "count_signal"), 0u);
    EXPECT_EQ(number(csv, "count_dropped"), 0u);
    EXPECT_EQ(KXC_destroy(csv), 0);
    EXPECT_EQ(KXC_destroy(ascii), 0);
    KXC_releaseHandle(root);

    const std::vector<std::string> table = linesOf(folder / "signals.csv");
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table.front(), "time index");
    // A row per frame, of the time alone.
    EXPECT_EQ(table.size(), std::size_t{frames + 1});
    for (std::size_t i = 1; i < table.size(); ++i)
        EXPECT_EQ(table[i].find_first_not_of("0123456789"), std::string::npos) << table[i];
    std::ostringstream text;
    text << std::ifstream(folder / "signals.asc").rdbuf();
    EXPECT_NE(text.str().find("SignalReport[0x0, 0x1] Value of signal #0 changed to 1"), std::string::npos)
        << text.str();
    std::filesystem::remove_all(folder);
}

} // namespace
