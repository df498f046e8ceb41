// A file written whole or not at all: a replaced file keeps its bits and its
// links, a write that fails part-way leaves the old file byte for byte and no
// file beside it, and devices, pipes and files whose rename would change more
// than their text are written in place.

#include "core/WholeFile.h"

#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace {

namespace wholefile = kestrix::wholefile;

// How many bytes the planted write lets through before it fails, and how.
size_t gBytesLeft = 0;
ssize_t gFailure = -1; // -1: fails with ENOSPC; 0: takes nothing, reports nothing

ssize_t writeUntilFull(int file, const void* bytes, size_t count)
{
    if (gBytesLeft == 0) {
        errno = ENOSPC;
        return gFailure;
    }
    // A byte at a time: the loop must go on after short writes.
    const ssize_t done = ::write(file, bytes, count > 0 ? 1 : 0);
    if (done > 0)
        gBytesLeft -= static_cast<size_t>(done);
    return done;
}

class WholeFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir_.empty()); }
    void TearDown() override
    {
        wholefile::setWriteFunction(nullptr);
        // A test may have taken the folder's rights away.
        ::chmod(dir_.c_str(), 0700);
    }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    std::string make(const std::string& name, const std::string& content, mode_t mode = 0644) const
    {
        std::ofstream(path(name), std::ios::binary) << content;
        ::chmod(path(name).c_str(), mode);
        return path(name);
    }
    static std::string read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static mode_t modeOf(const std::string& file)
    {
        struct stat status {};
        return ::lstat(file.c_str(), &status) == 0 ? status.st_mode : 0;
    }
    static ino_t inodeOf(const std::string& file)
    {
        struct stat status {};
        return ::lstat(file.c_str(), &status) == 0 ? status.st_ino : 0;
    }
    // The names in the test's folder, or in one of its folders.
    std::set<std::string> names(const std::string& in = {}) const
    {
        std::set<std::string> found;
        if (DIR* dir = ::opendir(in.empty() ? dir_.c_str() : path(in).c_str())) {
            while (const dirent* entry = ::readdir(dir))
                if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                    found.insert(entry->d_name);
            ::closedir(dir);
        }
        return found;
    }

    kxtest::TempFolder folder_{"kx_wholefile"};
    std::string dir_ = folder_.path().string();
};

} // namespace

TEST_F(WholeFile, AReplacedFileKeepsItsBitsAndItsLinks)
{
    const std::string file = make("a.cfg", "the old text, longer than the new\n", 0640);
    ASSERT_EQ(::symlink("a.cfg", path("link.cfg").c_str()), 0);

    EXPECT_EQ(wholefile::write(file, "new\n"), 0);
    EXPECT_EQ(read(file), "new\n");
    EXPECT_EQ(modeOf(file), S_IFREG | 0640);

    EXPECT_EQ(wholefile::write(path("link.cfg"), "through the link\n"), 0);
    EXPECT_TRUE(S_ISLNK(modeOf(path("link.cfg"))));
    EXPECT_EQ(read(file), "through the link\n");
    EXPECT_EQ(modeOf(file), S_IFREG | 0640);

    // Links in another folder: the file is replaced whole in its own folder,
    // and nothing is left in either.
    ASSERT_EQ(::mkdir(path("other").c_str(), 0700), 0);
    ASSERT_EQ(::symlink("../a.cfg", path("other/relative.cfg").c_str()), 0);
    ASSERT_EQ(::symlink(file.c_str(), path("other/absolute.cfg").c_str()), 0);
    for (const char* link : {"other/relative.cfg", "other/absolute.cfg"}) {
        SCOPED_TRACE(link);
        const ino_t before = inodeOf(file);
        EXPECT_EQ(wholefile::write(path(link), link), 0);
        EXPECT_EQ(read(file), link);
        EXPECT_NE(inodeOf(file), before);
        EXPECT_EQ(modeOf(file), S_IFREG | 0640);
        EXPECT_TRUE(S_ISLNK(modeOf(path(link))));
    }
    EXPECT_EQ(names(), (std::set<std::string>{"a.cfg", "link.cfg", "other"}));
    EXPECT_EQ(names("other"), (std::set<std::string>{"absolute.cfg", "relative.cfg"}));

    // A link that leads nowhere is written through, as a plain open does.
    ASSERT_EQ(::symlink("made.cfg", path("other/nowhere.cfg").c_str()), 0);
    EXPECT_EQ(wholefile::write(path("other/nowhere.cfg"), "made"), 0);
    EXPECT_EQ(read(path("other/made.cfg")), "made");
    EXPECT_TRUE(S_ISLNK(modeOf(path("other/nowhere.cfg"))));
}

TEST_F(WholeFile, ANewFileGetsTheModeOfAPlainCreation)
{
    const int plain = ::open(path("plain").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    ASSERT_GE(plain, 0);
    ::close(plain);

    EXPECT_EQ(wholefile::write(path("new.cfg"), "text"), 0);
    EXPECT_EQ(read(path("new.cfg")), "text");
    EXPECT_EQ(modeOf(path("new.cfg")), modeOf(path("plain")));
    EXPECT_EQ(wholefile::write(path("empty.cfg"), ""), 0);
    EXPECT_TRUE(S_ISREG(modeOf(path("empty.cfg"))));
}

TEST_F(WholeFile, AWriteThatFailsPartWayLeavesTheOldFileAndNothingBesideIt)
{
    const std::string old = "configVersion=1\nconfigName=Old\n";
    struct Case {
        const char* name;
        size_t bytesLeft;
        ssize_t failure;
    };
    const Case cases[] = {
        {"no byte fits", 0, -1},
        {"a cut after 5 bytes", 5, -1},
        {"a write that takes nothing", 7, 0},
    };
    wholefile::setWriteFunction(&writeUntilFull);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = make("a.cfg", old, 0600);
        gBytesLeft = c.bytesLeft;
        gFailure = c.failure;
        EXPECT_EQ(wholefile::write(file, "configVersion=1\nconfigName=New and longer\n"), ENOSPC);
        EXPECT_EQ(read(file), old);
        EXPECT_EQ(modeOf(file), S_IFREG | 0600);

        gBytesLeft = c.bytesLeft;
        EXPECT_EQ(wholefile::write(path("new.cfg"), "configVersion=1\n"), ENOSPC);
        EXPECT_EQ(names(), std::set<std::string>{"a.cfg"});
    }
}

TEST_F(WholeFile, WhatIsNoRegularFileIsWrittenInPlaceAndItsFailureReported)
{
    EXPECT_EQ(wholefile::write("/dev/null", "text"), 0);
    EXPECT_TRUE(S_ISCHR(modeOf("/dev/null")));
    EXPECT_EQ(wholefile::write("/dev/full", "text"), ENOSPC);
    EXPECT_TRUE(S_ISCHR(modeOf("/dev/full")));

    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = read(path("pipe")); });
    EXPECT_EQ(wholefile::write(path("pipe"), "through the pipe"), 0);
    // Should the write not have opened the pipe, this lets the reader go.
    const int release = ::open(path("pipe").c_str(), O_WRONLY | O_NONBLOCK);
    if (release >= 0)
        ::close(release);
    reader.join();
    EXPECT_EQ(received, "through the pipe");
    EXPECT_TRUE(S_ISFIFO(modeOf(path("pipe"))));

    ASSERT_EQ(::mkdir(path("folder").c_str(), 0700), 0);
    EXPECT_EQ(wholefile::write(path("folder"), "text"), EISDIR);
    EXPECT_EQ(wholefile::write(path("no/such.cfg"), "text"), ENOENT);
    EXPECT_EQ(names(), (std::set<std::string>{"folder", "pipe"}));
}

TEST_F(WholeFile, AFileWhoseRenameWouldChangeMoreIsWrittenInPlaceEveryWriteChecked)
{
    // A second name: the save writes through both, and a full disk cuts the
    // file, which the failure says.
    const std::string file = make("a.cfg", "the old text\n", 0644);
    ASSERT_EQ(::link(file.c_str(), path("b.cfg").c_str()), 0);
    EXPECT_EQ(wholefile::write(file, "new\n"), 0);
    EXPECT_EQ(read(path("b.cfg")), "new\n");

    wholefile::setWriteFunction(&writeUntilFull);
    gBytesLeft = 2;
    gFailure = -1;
    std::string why;
    EXPECT_EQ(wholefile::write(file, "longer text\n", &why), ENOSPC);
    EXPECT_EQ(why, "could not be written in place, and may now be cut: No space left on device");
    EXPECT_EQ(read(path("b.cfg")), "lo");
    EXPECT_EQ(names(), (std::set<std::string>{"a.cfg", "b.cfg"}));
}

TEST_F(WholeFile, AFolderThatTakesNoNewFileHasItsFilesWrittenInPlace)
{
    const std::string file = make("a.cfg", "old", 0600);
    // Root writes into any folder: the folder's rights count for another user.
    if (kxtest::canChangeUser()) {
        ASSERT_EQ(::chown(dir_.c_str(), kxtest::kNobody, kxtest::kNobody), 0);
        ASSERT_EQ(::chown(file.c_str(), kxtest::kNobody, kxtest::kNobody), 0);
    }
    ASSERT_EQ(::chmod(dir_.c_str(), 0500), 0);
    const auto asFolderOwner = [&](const std::function<std::string()>& work) {
        return kxtest::runInChild(work, kxtest::canChangeUser() ? std::optional<uid_t>(kxtest::kNobody)
                                                                : std::nullopt);
    };
    const auto answer = [](const std::string& target, const char* text) {
        std::string why;
        return std::to_string(wholefile::write(target, text, &why)) + " " + why;
    };
    EXPECT_EQ(asFolderOwner([&] { return answer(file, "new"); }), "0 ");
    EXPECT_EQ(read(file), "new");
    EXPECT_EQ(asFolderOwner([&] { return answer(path("new.cfg"), "text"); }),
              std::to_string(EACCES) + " could not be created: its folder takes no new file: Permission denied");
    EXPECT_EQ(names(), std::set<std::string>{"a.cfg"});
}
