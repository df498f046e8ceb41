/*
 * Backs the logging tests with a throwaway folder tree and with replacements for the wall clock,
 * local time, retry clock and file write function. The replacements are plain functions, so their
 * state sits in atomics at file scope, which the guard classes set. A guard installs its function
 * when constructed and passes nullptr to the same setter when destroyed, so two guards of one kind
 * must not overlap. A global test environment points the default log folder into the tree before
 * the tests and deletes the tree after them.
 */
#include "log/LogTestSupport.h"

#include "core/LogsFolderCache.h"
#include "log/LogClock.h"
#include "log/LogFileStream.h"
#include "log/LogFileSystem.h"
#include "log/LogTargetThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kxlogtest {

namespace {

// Below 0 there is no limit, 0 refuses, and above 0 is what may still be written.
std::atomic<int64_t> gBytesLeft{-1};
std::atomic<int64_t> gWriteWaitUs{0};
std::atomic<uint32_t> gRecoverAfter{0}; // refusals until the limit goes
std::atomic<uint64_t> gRefusals{0};
// In nanoseconds. The destructor of RetryClock does not reset it, so the time carries on into the
// next test.
std::atomic<int64_t> gRetryNow{1000000000};

std::chrono::steady_clock::time_point retryNow()
{
    return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(gRetryNow.load()));
}

ssize_t budgetedWrite(int file, const void* bytes, size_t count)
{
    if (const int64_t wait = gWriteWaitUs.load())
        std::this_thread::sleep_for(std::chrono::microseconds(wait));
    const int64_t left = gBytesLeft.load();
    if (left < 0)
        return ::write(file, bytes, count);
    if (left == 0) {
        gRefusals.fetch_add(1);
        uint32_t until = gRecoverAfter.load();
        // On success until keeps the value before the decrement, so the call that sees 1 lifts the
        // limit. After recoverAfterFailure(3) the refusals see 3, 2 and 1, and the fourth write
        // goes through. With 0 the disk stays full until the budget is changed.
        while (until != 0 && !gRecoverAfter.compare_exchange_weak(until, until - 1)) {
        }
        if (until == 1)
            gBytesLeft.store(-1);
        errno = ENOSPC;
        return -1;
    }
    // With 10 bytes left and 25 asked for, at most 10 are written; once they are, the next call
    // finds 0 and is refused.
    const ssize_t done = ::write(file, bytes, std::min<size_t>(count, static_cast<size_t>(left)));
    if (done > 0)
        gBytesLeft.fetch_sub(done);
    return done;
}

std::string makeRoot()
{
    char pattern[] = "/tmp/kx_log_test_XXXXXX";
    const char* made = ::mkdtemp(pattern);
    return made ? std::string(made) + "/" : std::string("/tmp/");
}

const std::string& root()
{
    static const std::string folder = makeRoot();
    return folder;
}

void removeTree(const std::string& folder)
{
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            const std::string path = folder + "/" + name;
            struct stat status {};
            // lstat does not follow links, so a link to a folder is unlinked and what it points to
            // stays.
            if (::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
                removeTree(path);
            else
                ::unlink(path.c_str());
        }
        ::closedir(dir);
    }
    ::rmdir(folder.c_str());
}

class LogFolderEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ::mkdir((root() + "default").c_str(), 0700);
        utils::setLogsFolderOverride(defaultFolder());
    }
    void TearDown() override
    {
        // Writers left by tests are completed before the folder goes.
        kestrix::LogTargetThread::instance().finishAtUnload();
        utils::setLogsFolderOverride("");
        removeTree(root());
    }
};

// Runs during static initialisation, so the environment is registered before the tests start;
// googletest owns and deletes it.
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new LogFolderEnvironment);

std::atomic<uint64_t> gFixedTime{0};

uint64_t fixedClock()
{
    return gFixedTime.load();
}

bool utcTime(int64_t seconds, std::tm& out)
{
    const time_t value = static_cast<time_t>(seconds);
    return ::gmtime_r(&value, &out) != nullptr;
}

} // namespace

const std::string& defaultFolder()
{
    static const std::string folder = root() + "default/";
    return folder;
}

std::string makeFolder(const std::string& name)
{
    // One counter serves all names, so a repeated name still gets a new folder: a_0/, then a_1/.
    static std::atomic<int> counter{0};
    const std::string folder = root() + name + "_" + std::to_string(counter.fetch_add(1)) + "/";
    ::mkdir(folder.c_str(), 0700);
    return folder;
}

std::vector<std::string> listFiles(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

std::vector<std::string> readLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::istringstream content(readFile(path));
    // A newline at the end adds no empty line, but a last line cut off before its newline still
    // counts.
    for (std::string line; std::getline(content, line);)
        lines.push_back(line);
    return lines;
}

bool fileExists(const std::string& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

FixedClock::FixedClock(uint64_t microseconds)
{
    set(microseconds);
    // The time is stored before the function is installed, so no reader gets the time of an
    // earlier clock.
    kestrix::logclock::setWallClock(&fixedClock);
    kestrix::logclock::setLocalTime(&utcTime);
}

FixedClock::~FixedClock()
{
    kestrix::logclock::setWallClock(nullptr);
    kestrix::logclock::setLocalTime(nullptr);
}

void FixedClock::set(uint64_t microseconds)
{
    gFixedTime.store(microseconds);
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the deadline, so it runs at least once even with a limit of
    // 0.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

WriteBudget::WriteBudget(int64_t bytes)
{
    gRefusals.store(0);
    gBytesLeft.store(bytes);
    kestrix::logfs::setWriteFunction(&budgetedWrite);
}

WriteBudget::~WriteBudget()
{
    kestrix::logfs::setWriteFunction(nullptr);
    gBytesLeft.store(-1);
    // The constructor leaves the delay and the recovery count alone, so they are cleared here or
    // they would reach the next budget.
    gWriteWaitUs.store(0);
    gRecoverAfter.store(0);
}

void WriteBudget::set(int64_t bytes)
{
    gBytesLeft.store(bytes);
}

void WriteBudget::slowDown(std::chrono::microseconds wait)
{
    gWriteWaitUs.store(wait.count());
}

void WriteBudget::recoverAfterFailure(uint32_t refusals)
{
    gRecoverAfter.store(refusals);
}

uint64_t WriteBudget::refusals() const
{
    return gRefusals.load();
}

RetryClock::RetryClock()
{
    kestrix::LogFileStream::setClock(&retryNow);
}

RetryClock::~RetryClock()
{
    kestrix::LogFileStream::setClock(nullptr);
}

void RetryClock::advance(std::chrono::nanoseconds by)
{
    gRetryNow.fetch_add(by.count());
}

} // namespace kxlogtest
