#include "core/LogsFolderCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

bool isFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A fresh folder below /tmp, removed afterwards.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        char pattern[] = "/tmp/kx_logs_XXXXXX";
        const char* made = ::mkdtemp(pattern);
        path_ = made ? made : "";
    }
    ~TemporaryFolder()
    {
        if (path_.empty())
            return;
        ::rmdir((path_ + "/Tolvaris/Logs").c_str());
        ::rmdir((path_ + "/Tolvaris").c_str());
        ::rmdir(path_.c_str());
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

TEST(LogsFolderCache, CreatesTheFoldersBelowTheDocumentsFolder)
{
    TemporaryFolder base;
    ASSERT_FALSE(base.path().empty());
    for (const std::string& given : {base.path(), base.path() + "/"}) {
        utils::LogsFolderCache cache([&] { return given; });
        EXPECT_EQ(cache.get(), base.path() + "/Tolvaris/Logs/");
        EXPECT_TRUE(isFolder(base.path() + "/Tolvaris/Logs"));
    }
}

TEST(LogsFolderCache, AnUnnamedFolderIsAskedForAgain)
{
    TemporaryFolder base;
    int calls = 0;
    utils::LogsFolderCache cache([&] { return ++calls < 3 ? std::string() : base.path(); });
    EXPECT_EQ(cache.get(), "");
    EXPECT_EQ(cache.get(), "");
    EXPECT_EQ(cache.get(), base.path() + "/Tolvaris/Logs/");
    EXPECT_EQ(cache.get(), base.path() + "/Tolvaris/Logs/");
    EXPECT_EQ(calls, 3);
}

TEST(LogsFolderCacheThreaded, FirstUseFromManyThreadsAsksOnce)
{
    TemporaryFolder base;
    std::atomic<int> calls{0};
    utils::LogsFolderCache cache([&] {
        calls.fetch_add(1);
        return base.path();
    });
    std::vector<std::string> results(8);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([&cache, &result] { result = cache.get(); });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(calls.load(), 1);
    for (const auto& result : results)
        EXPECT_EQ(result, base.path() + "/Tolvaris/Logs/");
}

} // namespace
