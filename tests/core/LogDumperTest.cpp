#include "core/DurationMeasurement.h"
#include "core/LogDumper.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using kestrix::DebugLogPlace;
using kestrix::LogDumper;

namespace {

// A private folder of this test (mode 0700) inside a scratch folder of its own.
class LogDumperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "kx-logdumper-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        scratch_ = pattern;
        folder_ = scratch_ / "debug_com_data";
        ASSERT_EQ(::mkdir(folder_.c_str(), 0700), 0);
        place_.folder = folder_.string();
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::permissions(folder_, fs::perms::owner_all, ignored);
        fs::remove_all(scratch_, ignored);
    }

    static std::vector<std::string> lines(const fs::path& file)
    {
        std::ifstream in(file);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) {
            out.push_back(line);
        }
        return out;
    }
    // The text of a line after its time columns and level letter.
    static std::string text(const std::string& line)
    {
        const size_t ms = line.find("ms ");
        return ms == std::string::npos ? line : line.substr(ms + 5);
    }
    static char level(const std::string& line)
    {
        const size_t ms = line.find("ms ");
        return ms == std::string::npos ? '\0' : line[ms + 3];
    }

    fs::path scratch_;
    fs::path folder_;
    DebugLogPlace place_;
};

TEST_F(LogDumperTest, FileNamesOfPortsAndDevicesStayInTheFolder)
{
    struct Case {
        std::function<std::unique_ptr<LogDumper>(const DebugLogPlace&)> make;
        const char* file;
    };
    const Case cases[] = {
        {[](const DebugLogPlace& p) { return std::make_unique<LogDumper>(3u, p); }, "debug_port3.log"},
        {[](const DebugLogPlace& p) { return std::make_unique<LogDumper>(std::string("/dev/ttyUSB0"), p); }, "ttyUSB0.log"},
        {[](const DebugLogPlace& p) { return std::make_unique<LogDumper>(std::string("x/dev/pts/4"), p); }, "pts_4.log"},
        {[](const DebugLogPlace& p) { return std::make_unique<LogDumper>(std::string("COM7"), p); }, "COM7.log"},
        {[](const DebugLogPlace& p) { return std::make_unique<LogDumper>(std::string("127.0.0.1"), 30004, p); },
         "127.0.0.1_30004.log"},
        {[](const DebugLogPlace& p) { return std::make_unique<LogDumper>(std::string("../../escape"), p); },
         ".._.._escape.log"},
        {[](const DebugLogPlace& p) { return std::make_unique<LogDumper>(std::string("..\\up"), 1, p); },
         ".._up_1.log"},
    };
    for (const Case& tc : cases) {
        auto logger = tc.make(place_);
        EXPECT_TRUE(logger->isOpen()) << tc.file;
        EXPECT_EQ(logger->getPath(), (folder_ / tc.file).string());
        EXPECT_TRUE(fs::is_regular_file(folder_ / tc.file)) << tc.file;
    }
    EXPECT_FALSE(fs::exists(scratch_ / "escape.log"));
    EXPECT_FALSE(fs::exists(scratch_.parent_path() / "escape.log"));
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch_), fs::directory_iterator()), 1)
        << "nothing but the log folder in the scratch folder";
}

TEST_F(LogDumperTest, LineLayoutStatusLinesAndDumps)
{
    {
        LogDumper logger(3u, place_);
        logger.log(3, "hello");
        logger.dumpBytes(0, reinterpret_cast<const uint8_t*>("\x80\x93nop\x8f"), 6);
        logger.dumpBytes(1, nullptr, 0);
        const uint8_t nop[] = {0x80, 0x93, 'n', 'o', 'p', 0x8F};
        logger.dumpMessages(0, nop, sizeof nop);
        const uint8_t notAMessage[] = {0x81, 0x00};
        logger.dumpMessages(0, notAMessage, sizeof notAMessage);
        logger.dumpMessages(0, nop, 1);
        logger.logf(6, "value %d of %s", 42, "x");
        for (uint32_t l = 0; l < 10; ++l) {
            logger.log(l, "level");
        }
    }
    const auto all = lines(folder_ / "debug_port3.log");
    ASSERT_EQ(all.size(), 19u);
    const std::regex layout(R"(^\d{13} [ \d]{5}\d\.\d{3}s [ \d]{3}\d\.\d{3}ms . .*$)");
    for (const std::string& line : all) {
        EXPECT_TRUE(std::regex_match(line, layout)) << line;
    }
    const std::regex created(
        R"(Log file created, File #1, First \d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d, Current \d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d)");
    EXPECT_TRUE(std::regex_match(text(all[0]), created)) << all[0];
    EXPECT_EQ(level(all[0]), 'L');
    EXPECT_EQ(text(all[1]), "hello");
    EXPECT_EQ(text(all[2]), "BIN 80 93 6e 6f 70 8f");
    EXPECT_EQ(level(all[2]), '<');
    EXPECT_EQ(text(all[3]), "BIN");
    EXPECT_EQ(level(all[3]), '>');
    EXPECT_EQ(text(all[4]), "[006] nop");
    EXPECT_EQ(text(all[5]), "[???] Could not parse message");
    EXPECT_EQ(text(all[6]), "[???] Could not parse message");
    EXPECT_EQ(text(all[7]), "value 42 of x");
    EXPECT_EQ(level(all[7]), 'E');
    std::string letters;
    for (size_t i = 8; i < 18; ++i) {
        letters += level(all[i]);
    }
    EXPECT_EQ(letters, "<>{LACED??");
    EXPECT_EQ(text(all[18]), "Log file closed");
    EXPECT_EQ(level(all[18]), 'L');
}

TEST_F(LogDumperTest, LongTextsAreCutOnlyWhereTheBufferEnds)
{
    const std::string longText(20000, 'z');
    const std::vector<uint8_t> manyBytes(7000, 0xAB);
    {
        LogDumper logger(std::string("long"), place_);
        logger.logf(3, "%s", longText.c_str());
        logger.log(3, longText.c_str());
        logger.dumpBytes(3, manyBytes.data(), static_cast<uint32_t>(manyBytes.size()));
    }
    const auto all = lines(folder_ / "long.log");
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(text(all[1]).size(), 16383u);
    EXPECT_EQ(text(all[2]).size(), 20000u);
    EXPECT_EQ(text(all[3]).size(), 3u + 3u * 7000u) << "a dump is never cut";
}

TEST_F(LogDumperTest, RotationKeepsNumberedFiles)
{
    place_.rotationSize = 300;
    std::ofstream(folder_ / "dev_1.log") << "from an earlier run\n";
    const std::string text100(100, 'r');
    {
        LogDumper logger(std::string("dev"), place_);
        // The status line counts 119 bytes of the estimate, each of these lines 138.
        logger.log(3, text100.c_str());
        logger.log(3, text100.c_str());
        ASSERT_TRUE(fs::exists(folder_ / "dev_1.log"));
        ASSERT_FALSE(fs::exists(folder_ / "dev_2.log"));
        logger.log(3, text100.c_str());
        logger.log(3, text100.c_str());
        ASSERT_TRUE(fs::exists(folder_ / "dev_2.log"));
        logger.log(3, "last");
    }
    const auto first = lines(folder_ / "dev_1.log");
    ASSERT_GE(first.size(), 3u);
    EXPECT_NE(text(first[0]).find("Log file created, File #1,"), std::string::npos) << first[0];
    EXPECT_NE(text(first.back()).find("Log file closed, File #1, First "), std::string::npos) << first.back();
    const auto second = lines(folder_ / "dev_2.log");
    ASSERT_GE(second.size(), 2u);
    EXPECT_NE(text(second[0]).find("Log file created, File #2,"), std::string::npos) << second[0];
    EXPECT_NE(text(second.back()).find("Log file closed, File #2,"), std::string::npos) << second.back();
    const auto current = lines(folder_ / "dev.log");
    ASSERT_EQ(current.size(), 3u);
    EXPECT_NE(text(current[0]).find("Log file created, File #3,"), std::string::npos) << current[0];
    EXPECT_EQ(text(current[1]), "last");
    EXPECT_EQ(text(current[2]), "Log file closed");
    EXPECT_EQ(first.size(), 4u) << "the file of an earlier run was replaced";
    // A later file goes on counting from the first file's creation.
    const auto firstTime = [](const std::string& line) { return line.substr(line.find("First "), 25); };
    EXPECT_EQ(firstTime(current[0]), firstTime(first[0]));
}

TEST_F(LogDumperTest, LogIsOffUnlessTheFolderIsPrivate)
{
    struct Case {
        const char* what;
        std::function<fs::path(const fs::path& scratch, const fs::path& folder)> prepare; // answers the folder to use
    };
    const Case cases[] = {
        {"missing", [](const fs::path& s, const fs::path&) { return s / "absent"; }},
        {"a plain file", [](const fs::path& s, const fs::path&) {
             std::ofstream(s / "file") << "x";
             return s / "file";
         }},
        {"group-writable", [](const fs::path&, const fs::path& f) {
             ::chmod(f.c_str(), 0770);
             return f;
         }},
        {"writable by others", [](const fs::path&, const fs::path& f) {
             ::chmod(f.c_str(), 0703);
             return f;
         }},
        {"a symbolic link to a private folder", [](const fs::path& s, const fs::path& f) {
             fs::create_directory_symlink(f, s / "link");
             return s / "link";
         }},
    };
    for (const Case& tc : cases) {
        ::chmod(folder_.c_str(), 0700);
        DebugLogPlace place;
        place.folder = tc.prepare(scratch_, folder_).string();
        LogDumper logger(7u, place);
        EXPECT_FALSE(logger.isOpen()) << tc.what;
        logger.log(3, "dropped");
        logger.dumpBytes(0, reinterpret_cast<const uint8_t*>("ab"), 2);
        logger.dumpMessages(0, reinterpret_cast<const uint8_t*>("\x80\x8f"), 2);
        logger.close();
        EXPECT_FALSE(fs::exists(folder_ / "debug_port7.log")) << tc.what;
    }
    if (::geteuid() == 0) { // only root can hand the folder to someone else
        ::chmod(folder_.c_str(), 0700);
        ASSERT_EQ(::chown(folder_.c_str(), 65534, 65534), 0);
        LogDumper logger(7u, place_);
        EXPECT_FALSE(logger.isOpen()) << "a folder of another user";
    }
}

TEST_F(LogDumperTest, ExistingLinkAtTheFileNameIsNotFollowed)
{
    const fs::path outside = scratch_ / "outside.txt";
    std::ofstream(outside) << "keep me\n";
    fs::create_symlink(outside, folder_ / "debug_port9.log");
    LogDumper logger(9u, place_);
    EXPECT_FALSE(logger.isOpen());
    logger.log(3, "must not reach the link's target");
    EXPECT_EQ(lines(outside), std::vector<std::string>{"keep me"});
}

TEST_F(LogDumperTest, AClosedLogStaysClosedAndRotationChecksTheFolderAgain)
{
    place_.rotationSize = 150;
    LogDumper logger(std::string("gone"), place_);
    ASSERT_TRUE(logger.isOpen());
    fs::rename(folder_, scratch_ / "moved"); // the folder disappears from its place
    logger.log(3, std::string(200, 'x').c_str());
    EXPECT_FALSE(logger.isOpen()) << "the reopening after rotation found no folder";
    fs::rename(scratch_ / "moved", folder_);
    logger.log(3, "dropped");
    EXPECT_FALSE(logger.isOpen());
    EXPECT_TRUE(fs::exists(folder_ / "gone_1.log")) << "the full file was renamed inside its own folder";
    EXPECT_FALSE(fs::exists(folder_ / "gone.log"));
}

TEST_F(LogDumperTest, AFullFileThatCannotBeRenamedKeepsItsLinesAndTheLogCloses)
{
    place_.rotationSize = 150;
    // A folder (with an entry) under the name of the completed file takes no file.
    ASSERT_TRUE(fs::create_directories(folder_ / "stuck_1.log" / "entry"));
    LogDumper logger(std::string("stuck"), place_);
    ASSERT_TRUE(logger.isOpen());
    logger.log(3, std::string(200, 'x').c_str());
    EXPECT_FALSE(logger.isOpen());
    logger.log(3, "dropped");
    const auto kept = lines(folder_ / "stuck.log");
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_NE(text(kept[0]).find("Log file created, File #1,"), std::string::npos) << kept[0];
    EXPECT_EQ(text(kept[1]), std::string(200, 'x'));
    EXPECT_NE(text(kept[2]).find("Log file closed, File #1,"), std::string::npos) << kept[2];
}

struct TestChannel : kestrix::ChannelIdentity {
    TestChannel(uint16_t n, uint16_t k) : number(n), kind(k) {}
    uint16_t channelNumber() const override { return number; }
    uint16_t channelKind() const override { return kind; }
    uint16_t number;
    uint16_t kind;
};

TEST(LogDumper, ChannelIdPrefix)
{
    EXPECT_EQ(kestrix::makeChannelIdPrefix(std::make_shared<TestChannel>(2, 0)), "chid=2 ");
    EXPECT_EQ(kestrix::makeChannelIdPrefix(std::make_shared<TestChannel>(15, 1)), "chid=15 ");
    EXPECT_EQ(kestrix::makeChannelIdPrefix(std::make_shared<TestChannel>(0, 99)), "");
    EXPECT_EQ(kestrix::makeChannelIdPrefix(nullptr), "");
}

TEST(LogDumper, NullLoggerLivesForTheWholeProcess)
{
    LogDumper& library = LogDumper::nullLogger();
    EXPECT_EQ(&library, &LogDumper::nullLogger());
    EXPECT_EQ(library.getName(), "null");
}

TEST_F(LogDumperTest, DurationMeasurements)
{
    using namespace std::chrono_literals;
    {
        LogDumper logger(std::string("durations"), place_);
        {
            kestrix::DurationMeasurement m(&logger, "slow", 1, 50000);
            std::this_thread::sleep_for(60ms);
        }
        {
            kestrix::DurationMeasurement m(&logger, "info", 1, 0);
            std::this_thread::sleep_for(2ms);
        }
        { kestrix::DurationMeasurement m(&logger, "never below warning", 0, 10000000); }
        { kestrix::DurationMeasurement m(&logger, "under its limit", 10000000, 0); }
        {
            kestrix::DurationMeasurement m(&logger, "cancelled", -1, 1);
            m.cancel(true);
        }
        { kestrix::DurationMeasurement m(&logger, "always", -1, 0); }
        {
            kestrix::DurationMeasurement m(&logger, "always, warned", -1, 1);
            std::this_thread::sleep_for(2ms);
        }
        { kestrix::DurationMeasurement m(nullptr, "no logger", -1, 1); }
    }
    const auto all = lines(folder_ / "durations.log");
    const std::regex duration(R"re(Duration of "([^"]*)": (\d+) us)re");
    std::vector<std::string> seen;
    for (size_t i = 1; i + 1 < all.size(); ++i) {
        const std::string t = text(all[i]);
        std::smatch m;
        if (std::regex_match(t, m, duration)) {
            seen.push_back(std::string(1, level(all[i])) + " " + m[1].str());
            if (m[1] == "slow") {
                EXPECT_GE(std::stoll(m[2]), 60000);
            }
        } else {
            seen.push_back(std::string(1, level(all[i])) + " " + t);
        }
    }
    const std::vector<std::string> expected = {
        "E slow",
        "L info",
        "L Duration measurement start of \"cancelled\"",
        "L Duration measurement start of \"always\"",
        "L always",
        "L Duration measurement start of \"always, warned\"",
        "E always, warned",
    };
    EXPECT_EQ(seen, expected);
}

class LogDumperThreaded : public LogDumperTest {};

// Lines of several threads never interleave.
TEST_F(LogDumperThreaded, LinesOfThreadsStayWhole)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    {
        LogDumper logger(std::string("threads"), place_);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&logger, t] {
                const std::vector<uint8_t> bytes(50, static_cast<uint8_t>(t));
                for (int i = 0; i < kLines; ++i) {
                    logger.logf(3, "thread %d line %d %s", t, i, std::string(100, static_cast<char>('a' + t)).c_str());
                    logger.dumpBytes(0, bytes.data(), static_cast<uint32_t>(bytes.size()));
                }
            });
        }
        for (auto& th : threads) {
            th.join();
        }
    }
    const auto all = lines(folder_ / "threads.log");
    ASSERT_EQ(all.size(), 2u + 2u * kThreads * kLines);
    const std::regex logLine(R"(thread (\d) line \d+ ([a-d])\2{99})");
    const std::regex dumpLine(R"(BIN( 0[0-3]){50})");
    for (size_t i = 1; i + 1 < all.size(); ++i) {
        const std::string t = text(all[i]);
        EXPECT_TRUE(std::regex_match(t, logLine) || std::regex_match(t, dumpLine)) << t;
    }
}

} // namespace
