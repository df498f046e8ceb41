/*
 * Checks how a log file gets its path and how that path is then opened. LogConfig::makeFileName
 * builds the path from the configuration, the clock and an optional given name, and the first test
 * compares its results as text alone. The other tests hand paths to LogFilePaths::open, which
 * answers with a descriptor, the path it really took and a reason when it fails. The global file
 * path and the LogFilePaths instance outlive a test, so the tests clear the path at their end and
 * close and release the files they open.
 */
#include "log/LogConfig.h"
#include "log/LogFilePaths.h"
#include "log/LogTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using kestrix::LogConfig;
using kestrix::LogFilePaths;

// In microseconds: the seconds are multiplied by 1,000,000, so adding 42000 moves the clock on by
// 42 ms within the same second.
constexpr uint64_t kMay17 = 1715954589ull * 1000000u; // 2024-05-17 14:03:09 UTC
const std::string kStamp = "Log_2024_05_17_14_03_09";

// One row of the table. A null postfix leaves the configuration's own default in place, whereas a
// non-null one is assigned.
struct NameCase {
    const char* name;
    // With 0 a given path is used as it stands, and a bare name goes to the default folder. With 1
    // just the last part of the given path is kept and put into the fixed folder: "/e/x/trace.asc"
    // becomes "/f/fixed/trace.asc".
    uint32_t source;
    const char* filePath;
    const char* fixedFolder;
    const char* given;
    uint32_t format;
    const char* extension;
    const char* postfix;
    std::string expected; // "@" stands for the default log folder
};

TEST(LogFileName, MakeFileNameRules)
{
    kxlogtest::FixedClock clock(kMay17 + 42000);
    const std::string generated = kStamp + ".log";
    // A folder counts up to its last separator: "/d/logs/" is kept whole, "/d/logs" gives "/d/",
    // and "logs" has none. For source 0 that last case falls back to the default folder, but for
    // source 1 a fixed folder "logs" leaves the bare name "trace.asc".
    const NameCase cases[] = {
        {"folder without final separator", 0, "/d/logs", "", "", 1, "log", nullptr, "/d/" + generated},
        {"drive form without separator", 0, "D:\\logs", "", "", 1, "log", nullptr, "D:/" + generated},
        {"final slash", 0, "/d/logs/", "", "", 1, "log", nullptr, "/d/logs/" + generated},
        {"backslashes become slashes", 0, "D:\\logs\\", "", "", 1, "log", nullptr, "D:/logs/" + generated},
        {"empty folder", 0, "", "", "", 1, "log", nullptr, "@" + generated},
        {"folder without separator", 0, "logs", "", "", 1, "log", nullptr, "@" + generated},
        {"given name without extension", 0, "/d/logs/", "", "trace", 1, "log", nullptr, "@trace"},
        {"given path", 0, "/d/logs/", "", "/e/x/trace.asc", 1, "log", nullptr, "/e/x/trace.asc"},
        {"device file in the fixed folder", 1, "/d/logs/", "/f/fixed/", "/e/x/trace.asc", 1, "log", nullptr,
         "/f/fixed/trace.asc"},
        {"device file without fixed folder", 1, "/d/logs/", "", "/e/x/trace.asc", 1, "log", nullptr, "@trace.asc"},
        {"device file, fixed folder without separator", 1, "", "logs", "/e/x/trace.asc", 1, "log", nullptr,
         "trace.asc"},
        {"format extension of the ASCII log", 0, "/d/", "", "", 1, "", nullptr, "/d/" + kStamp + ".asc"},
        {"format extension of the CSV frame log", 0, "/d/", "", "", 4, "", nullptr, "/d/" + kStamp + ".csv"},
        {"format extension of the CSV signal log", 0, "/d/", "", "", 5, "", nullptr, "/d/" + kStamp + ".csv"},
        {"no extension above 5", 0, "/d/", "", "", 6, "", nullptr, "/d/" + kStamp + "."},
        {"milliseconds in the postfix", 0, "/d/", "", "", 1, "log", "%H%M%S_%%fm", "/d/Log_140309_042.log"},
        {"device postfix with separators stays in its folder", 1, "", "/f/", "", 1, "log", "%Y/%m\\%d",
         "/f/Log_2024_05_17.log"},
        {"application postfix is its own business", 0, "/d/", "", "", 1, "log", "%Y/%m", "/d/Log_2024/05.log"},
    };
    for (const NameCase& c : cases) {
        LogConfig config;
        config.logFileSource = c.source;
        config.filePath = c.filePath;
        config.logFormat = c.format;
        config.fileExtension = c.extension;
        if (c.postfix)
            config.filePostfix = c.postfix;
        // This setting is static and not part of the new LogConfig, so it is set for every row,
        // even to an empty string; otherwise a row would still see the fixed folder of the row
        // before.
        LogConfig::setGlobalFilePath(c.fixedFolder);
        std::string expected = c.expected;
        if (!expected.empty() && expected[0] == '@')
            expected = kxlogtest::defaultFolder() + expected.substr(1);
        EXPECT_EQ(config.makeFileName(c.given), expected) << c.name;
    }
    // Cleared because configurations made by later tests in this process would use it too.
    LogConfig::setGlobalFilePath("");
}

TEST(LogFileName, ThreeFilesInOneSecondAreNumbered)
{
    // The clock stands still, so makeFileName gives the same name at each call and the number
    // added by open is all that tells the files apart.
    kxlogtest::FixedClock clock(kMay17);
    const std::string folder = kxlogtest::makeFolder("numbered");
    LogConfig config;
    config.filePath = folder;
    std::vector<kestrix::OpenedLogFile> opened;
    for (int i = 0; i < 3; ++i)
        opened.push_back(LogFilePaths::instance().open(config.makeFileName("")));
    EXPECT_EQ(opened[0].path, folder + kStamp + ".log");
    EXPECT_EQ(opened[1].path, folder + kStamp + "_1.log");
    EXPECT_EQ(opened[2].path, folder + kStamp + "_2.log");
    for (auto& file : opened) {
        ASSERT_GE(file.file, 0);
        EXPECT_TRUE(LogFilePaths::instance().isHeld(file.path));
        ::close(file.file);
        // The path to release is the one open returned, number included, not the name that was
        // asked for. Closing the descriptor is a separate step left to the caller.
        LogFilePaths::instance().release(file.path);
        EXPECT_FALSE(LogFilePaths::instance().isHeld(file.path));
    }
    // Released, but on disk: the next one still takes a new number.
    kestrix::OpenedLogFile next = LogFilePaths::instance().open(config.makeFileName(""));
    EXPECT_EQ(next.path, folder + kStamp + "_3.log");
    ::close(next.file);
    LogFilePaths::instance().release(next.path);
    // Without an extension the number goes at the very end; with one it goes before the dot.
    EXPECT_EQ(LogFilePaths::numbered("/a/b", 7), "/a/b_7");
}

TEST(LogFileName, ExistingFilesAndLinksAreNeverTruncatedOrFollowed)
{
    const std::string folder = kxlogtest::makeFolder("exclusive");
    std::ofstream(folder + "trace.log") << "keep me";
    // The link's target does not exist, so an open that followed the link would create it, which
    // the last check would notice.
    ASSERT_EQ(::symlink((folder + "target").c_str(), (folder + "trace_1.log").c_str()), 0);
    kestrix::OpenedLogFile opened = LogFilePaths::instance().open(folder + "trace.log");
    ASSERT_GE(opened.file, 0);
    EXPECT_EQ(opened.path, folder + "trace_2.log");
    ::close(opened.file);
    LogFilePaths::instance().release(opened.path);
    EXPECT_EQ(kxlogtest::readFile(folder + "trace.log"), "keep me");
    EXPECT_FALSE(kxlogtest::fileExists(folder + "target")) << "the link was not followed";
}

TEST(LogFileName, PathsThatNameNoFileOrNoFolderFail)
{
    const std::string folder = kxlogtest::makeFolder("refused");
    // The folder ends with a separator, so these are the folder itself, "." and ".." inside it,
    // and a file in a subfolder that does not exist.
    for (const std::string& path : {folder, folder + ".", folder + "..", folder + "missing/x.log"}) {
        kestrix::OpenedLogFile opened = LogFilePaths::instance().open(path);
        EXPECT_EQ(opened.file, -1) << path;
        EXPECT_FALSE(opened.reason.empty()) << path;
    }
    // A device file with a given name of "." or ".." cannot escape its folder.
    LogConfig config;
    config.logFileSource = 1;
    LogConfig::setGlobalFilePath(folder);
    for (const char* given : {"/x/..", "..", "."}) {
        const std::string path = config.makeFileName(given);
        // Searching backwards from position 0 can match at position 0 alone, so this tests for a
        // prefix. The next check makes sure that no separator follows the folder, so the name
        // stays directly inside it.
        EXPECT_EQ(path.rfind(folder, 0), 0u) << given;
        EXPECT_EQ(path.find('/', folder.size()), std::string::npos) << given;
        EXPECT_EQ(LogFilePaths::instance().open(path).file, -1) << given;
    }
    LogConfig::setGlobalFilePath("");
}

} // namespace
