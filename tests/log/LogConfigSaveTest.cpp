// The log handle's "save config=F overwrite=1" changes the file's text and
// nothing else: owner, group, mode, names and extended attributes stay, a
// file its user may not write is refused, nothing is left beside it, and the
// new file of a save is never open to anyone the old file is not open to.
// A folder swapped on the path meanwhile gets nothing, two saves at once
// never show a reader an empty file, a file bound on a mount point and
// names planted beside the file do not refuse the save.

#include "core/WholeFile.h"
#include "log/LogTestSupport.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include "kestrix/kestrix.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using kxtest::kNobody;

constexpr const char* kOldText = "configVersion=1\nconfigName=Old\n";
constexpr uid_t kRoot = 0;
// A user and group that own the files of "another user".
constexpr uid_t kOther = 4242;

int protectedRegular()
{
    int value = 0;
    std::ifstream("/proc/sys/fs/protected_regular") >> value;
    return value;
}

// A folder's default ACL that gives kOther read and write, in the form the
// kernel takes as system.posix_acl_default (version 2, then tag, rights and
// id of each entry, little-endian).
std::string defaultAcl()
{
    std::string bytes;
    const auto put = [&](uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(2, 4);
    const std::array<std::array<uint32_t, 3>, 5> entries{{
        {0x01, 6, 0xFFFFFFFF}, // the owner: rw
        {0x02, 6, kOther},     // kOther: rw
        {0x04, 0, 0xFFFFFFFF}, // the group: none
        {0x10, 6, 0xFFFFFFFF}, // the mask: rw
        {0x20, 0, 0xFFFFFFFF}, // others: none
    }};
    for (const auto& [tag, rights, id] : entries) {
        put(tag, 2);
        put(rights, 2);
        put(id, 4);
    }
    return bytes;
}

// The swap of a folder on the saved path for a link to another folder, made
// at the save's first write of its new text, just before the flush.
struct FolderSwap {
    std::string folder;
    std::string movedTo;
    std::string other;
    bool done = false;
};
FolderSwap gSwap;

ssize_t writeAfterSwap(int file, const void* bytes, size_t count)
{
    if (!gSwap.done)
        gSwap.done = ::rename(gSwap.folder.c_str(), gSwap.movedTo.c_str()) == 0 &&
                     ::symlink(gSwap.other.c_str(), gSwap.folder.c_str()) == 0;
    return ::write(file, bytes, count);
}

// Another's file made under the saved name at the save's first write, after
// the save found the name free.
std::string gMadeMeanwhile;
ssize_t writeAfterAnotherMadeTheFile(int file, const void* bytes, size_t count)
{
    if (!gMadeMeanwhile.empty())
        std::ofstream(std::exchange(gMadeMeanwhile, {}), std::ios::binary) << "another's text\n";
    return ::write(file, bytes, count);
}

// The status a save reads when another save's rename has just taken the
// file's name away.
void seeNoName(struct stat& status)
{
    status.st_nlink = 0;
}

class LogConfigSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir_.empty());
        // Other users reach the folders of the cases inside it.
        ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
        KXC_HANDLE root = nullptr;
        ASSERT_EQ(KXC_createHandle(nullptr, "", &root), 0);
        ASSERT_EQ(KXC_createHandle(root, "new_logfile=saved config_name=New", &log_), 0);
        const std::string reference = dir_ + "/reference.cfg";
        ASSERT_EQ(save(reference), 0);
        newText_ = kxlogtest::readFile(reference);
        ASSERT_NE(newText_, kOldText);
        ::unlink(reference.c_str());
    }
    void TearDown() override
    {
        kestrix::wholefile::setWriteFunction(nullptr);
        kestrix::wholefile::setStatusFunction(nullptr);
        kestrix::wholefile::setUnnamedFiles(true);
        KXC_releaseHandle(log_);
    }

    int save(const std::string& path) const
    {
        return KXC_execute(log_, ("save config=\"" + path + "\" overwrite=1").c_str());
    }
    // The answer of a save, with the last error's text after a failure.
    std::string saveAnswer(const std::string& path) const
    {
        const int result = save(path);
        char text[1024] = {};
        if (result != 0)
            KXC_getLastError(nullptr, text, sizeof text);
        return std::to_string(result) + (result != 0 ? std::string(" ") + text : std::string());
    }
    // The same in a child, as user when given.
    std::string saveAs(const std::string& path, std::optional<uid_t> user) const
    {
        return kxtest::runInChild([&] { return saveAnswer(path); }, user);
    }
    // A folder in memory where the machine has one: the saves' flushes to a
    // disk would take most of a long run's time, and what a run watches is
    // in the folders, not on the disk.
    static kxtest::TempFolder memoryFolder()
    {
        return kxtest::TempFolder("kx_configsave", ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "");
    }
    // A folder in the test's folder, or at an absolute name; the owner's
    // when one is given.
    std::string makeFolder(const std::string& name, std::optional<uid_t> owner = std::nullopt) const
    {
        const std::string folder = (name[0] == '/' ? "" : dir_ + "/") + name;
        EXPECT_EQ(::mkdir(folder.c_str(), 0755), 0) << folder;
        if (owner) {
            EXPECT_EQ(::chown(folder.c_str(), *owner, *owner), 0) << folder;
        }
        return folder;
    }
    // home/folder/saved.cfg, all of the user's, and the other folder of
    // root's, in base.
    struct SwapPaths {
        std::string folder;
        std::string movedTo;
        std::string other;
        std::string file;
    };
    SwapPaths makeSwapPaths(const std::string& base) const
    {
        const std::string home = makeFolder(base + "/home", kNobody);
        SwapPaths paths{makeFolder(home + "/folder", kNobody), home + "/moved", makeFolder(base + "/other"), {}};
        paths.file = paths.folder + "/saved.cfg";
        writeOld(paths.file, 0644);
        EXPECT_EQ(::chown(paths.file.c_str(), kNobody, kNobody), 0);
        return paths;
    }
    // The names in folder of files not root's or left by a save.
    static std::vector<std::string> strayFilesIn(const std::string& folder)
    {
        std::vector<std::string> stray;
        for (const std::string& name : kxlogtest::listFiles(folder + "/"))
            if (name[0] == '.' || statusOf(folder + "/" + name).st_uid != kRoot)
                stray.push_back(name);
        return stray;
    }
    static void writeOld(const std::string& file, mode_t mode)
    {
        std::ofstream(file, std::ios::binary) << kOldText;
        EXPECT_EQ(::chmod(file.c_str(), mode), 0);
    }
    static struct stat statusOf(const std::string& path)
    {
        struct stat status {};
        EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
        return status;
    }
    static bool unnamedFilesIn(const std::string& folder)
    {
        const int file = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (file < 0)
            return false;
        ::close(file);
        return true;
    }

    kxtest::TempFolder folder_{"kx_configsave"};
    std::string dir_ = folder_.path().string();
    KXC_HANDLE log_ = nullptr;
    std::string newText_;
};

} // namespace

TEST_F(LogConfigSave, ASaveChangesTheTextAndNothingElse)
{
    if (!kxtest::canChangeUser())
        GTEST_SKIP() << "the cases need files of other users and a second uid";
    enum Extra { None, SecondName, Attribute, FolderDefaultAcl };
    enum Answer { Saved, Refused, SavedUnlessProtected };
    struct Case {
        const char* name;
        uid_t folderOwner;
        mode_t folderMode;
        uid_t fileOwner;
        gid_t fileGroup;
        mode_t fileMode;
        uid_t user;
        Extra extra;
        Answer answer;
    };
    const Case cases[] = {
        {"own file in own folder", kNobody, 0700, kNobody, kNobody, 0600, kNobody, None, Saved},
        {"own writable file in a 0555 folder", kNobody, 0555, kNobody, kNobody, 0644, kNobody, None, Saved},
        {"another user's 0666 file in a sticky folder", kRoot, 01777, kOther, kOther, 0666, kNobody, None,
         SavedUnlessProtected},
        {"own 0444 file in own folder", kNobody, 0755, kNobody, kNobody, 0444, kNobody, None, Refused},
        {"root saves another user's 0640 file", kRoot, 0755, kNobody, kNobody, 0640, kRoot, None, Saved},
        {"own file of a group the user is not in", kNobody, 0755, kNobody, kOther, 0640, kNobody, None, Saved},
        {"own file with two names", kNobody, 0755, kNobody, kNobody, 0644, kNobody, SecondName, Saved},
        {"own file with an extended attribute", kNobody, 0755, kNobody, kNobody, 0644, kNobody, Attribute, Saved},
        {"root's 0660 file in a folder with a default ACL", kRoot, 0755, kRoot, kRoot, 0660, kRoot,
         FolderDefaultAcl, Saved},
    };
    const bool refusedInStickyFolder = protectedRegular() != 0;
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = makeFolder("case" + std::to_string(index++));
        const std::string file = folder + "/saved.cfg";
        const std::string second = folder + "/second.cfg";
        writeOld(file, c.fileMode);
        std::vector<std::string> names{"saved.cfg"};
        if (c.extra == SecondName) {
            ASSERT_EQ(::link(file.c_str(), second.c_str()), 0);
            names.push_back("second.cfg");
        }
        if (c.extra == Attribute && ::setxattr(file.c_str(), "user.note", "kept", 4, 0) != 0) {
            ASSERT_EQ(errno, ENOTSUP);
            std::printf("skipped: the test folder's file system takes no user attributes\n");
            continue;
        }
        if (c.extra == FolderDefaultAcl) {
            const std::string acl = defaultAcl();
            if (::setxattr(folder.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0) {
                ASSERT_EQ(errno, ENOTSUP);
                std::printf("skipped: the test folder's file system takes no ACLs\n");
                continue;
            }
        }
        ASSERT_EQ(::chown(file.c_str(), c.fileOwner, c.fileGroup), 0);
        ASSERT_EQ(::chmod(file.c_str(), c.fileMode), 0);
        ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        const struct stat before = statusOf(file);

        const std::string answer = saveAs(file, c.user == kRoot ? std::nullopt : std::optional<uid_t>(c.user));
        const std::string refused = "-100007 save: the configuration file \"" + file + "\" could not be written: ";
        const bool saved = c.answer == Saved || (c.answer == SavedUnlessProtected && !refusedInStickyFolder);
        if (saved)
            EXPECT_EQ(answer, "0");
        else if (c.answer == Refused)
            EXPECT_EQ(answer, refused + "Permission denied");
        else
            EXPECT_EQ(answer, refused + "the system refuses to open another user's file in a sticky folder for "
                                        "writing: Permission denied");
        EXPECT_EQ(kxlogtest::readFile(file), saved ? newText_ : kOldText);
        const struct stat after = statusOf(file);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_nlink, before.st_nlink);
        if (c.extra == SecondName) {
            EXPECT_EQ(statusOf(second).st_ino, after.st_ino);
            EXPECT_EQ(kxlogtest::readFile(second), newText_);
        }
        if (c.extra == Attribute) {
            char value[16] = {};
            EXPECT_EQ(::getxattr(file.c_str(), "user.note", value, sizeof value), 4);
            EXPECT_STREQ(value, "kept");
        } else {
            // Nothing came with the save (the folder's default ACL included).
            EXPECT_EQ(::listxattr(file.c_str(), nullptr, 0), 0);
        }
        EXPECT_EQ(kxlogtest::listFiles(folder + "/"), names);
    }
}

TEST_F(LogConfigSave, NoOtherUserOpensTheNewFileOfASave)
{
    if (!kxtest::canChangeUser())
        GTEST_SKIP() << "the watcher needs a second uid";
    // In memory where the machine has such a folder: the saves' flushes to
    // a disk would take most of the time, and the gap watched is in the
    // rights, not on the disk.
    const kxtest::TempFolder memory("kx_configsave", ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "");
    const std::string folder = memory.path().empty() ? dir_ : memory.path().string();
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    const std::string file = folder + "/private.cfg";
    writeOld(file, 0600);
    constexpr int kSaves = 3000;
    // With named new files and without: a name must never open either.
    for (const bool unnamed : {false, true}) {
        SCOPED_TRACE(unnamed ? "unnamed new files" : "named new files");
        kestrix::wholefile::setUnnamedFiles(unnamed);
        int ready[2];
        int stop[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(stop), 0);
        // Opens every file that appears in the folder, for reading and for
        // writing, until the stop pipe closes; answers "events opened".
        kxtest::ChildProcess watcher(
            [&] {
                ::close(ready[0]);
                ::close(stop[1]);
                const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
                if (watch < 0 || ::inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0)
                    return std::string("no watch");
                if (::write(ready[1], "r", 1) != 1)
                    return std::string("no ready");
                unsigned events = 0;
                unsigned opened = 0;
                unsigned overflows = 0;
                bool stopping = false;
                alignas(inotify_event) char buffer[64 * 1024];
                for (;;) {
                    pollfd waits[2] = {{watch, POLLIN, 0}, {stop[0], POLLIN, 0}};
                    ::poll(waits, 2, stopping ? 0 : 1000);
                    const ssize_t got = ::read(watch, buffer, sizeof buffer);
                    if (got <= 0) {
                        if (stopping)
                            break;
                        stopping = waits[1].revents != 0;
                        continue;
                    }
                    for (ssize_t at = 0; at < got;) {
                        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                        overflows += (event->mask & IN_Q_OVERFLOW) != 0;
                        if (event->len == 0)
                            continue;
                        ++events;
                        const std::string path = folder + "/" + event->name;
                        for (const int how : {O_RDONLY, O_WRONLY}) {
                            const int opening = ::open(path.c_str(), how | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
                            if (opening >= 0) {
                                ++opened;
                                ::close(opening);
                            }
                        }
                    }
                }
                return std::to_string(events) + " " + std::to_string(opened) + " " + std::to_string(overflows);
            },
            kNobody);
        ::close(ready[1]);
        ::close(stop[0]);
        char signal = 0;
        ASSERT_EQ(::read(ready[0], &signal, 1), 1) << "the watcher did not start";
        ::close(ready[0]);

        // A plain creation's mode would be 0666: the old fault's widest gap.
        const mode_t umask = ::umask(0);
        int failures = 0;
        for (int i = 0; i < kSaves; ++i)
            failures += save(file) != 0;
        ::umask(umask);
        ::close(stop[1]);
        const kxtest::ChildProcess::Outcome outcome = watcher.finish();

        EXPECT_EQ(failures, 0);
        ASSERT_TRUE(outcome.ended);
        unsigned events = 0;
        unsigned opened = 1;
        unsigned overflows = 0;
        std::istringstream(outcome.answer) >> events >> opened >> overflows;
        EXPECT_GT(events, 0u) << outcome.answer;
        EXPECT_EQ(opened, 0u) << outcome.answer;
        std::printf("%s: %u new names seen, %u opened, %u queue overflows\n",
                    unnamed ? "unnamed" : "named", events, opened, overflows);
        EXPECT_EQ(kxlogtest::readFile(file), newText_);
        EXPECT_EQ(statusOf(file).st_mode, S_IFREG | 0600);
        EXPECT_EQ(kxlogtest::listFiles(folder + "/"), std::vector<std::string>{"private.cfg"});
    }
}

TEST_F(LogConfigSave, ASaveKilledPartWayLeavesTheOldFileWhole)
{
    const std::string file = dir_ + "/killed.cfg";
    writeOld(file, 0640);
    // The file-size limit's signal ends the child at the first write past
    // 64 bytes, in the middle of the new text.
    kxtest::ChildProcess child([&] {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return std::to_string(save(file));
    });
    const kxtest::ChildProcess::Outcome outcome = child.finish();
    ASSERT_TRUE(outcome.ended);
    EXPECT_TRUE(WIFSIGNALED(outcome.status) && WTERMSIG(outcome.status) == SIGXFSZ) << outcome.answer;
    EXPECT_EQ(kxlogtest::readFile(file), kOldText);
    EXPECT_EQ(statusOf(file).st_mode, S_IFREG | 0640);
    if (unnamedFilesIn(dir_))
        EXPECT_EQ(kxlogtest::listFiles(dir_ + "/"), std::vector<std::string>{"killed.cfg"});
    else
        std::printf("the test folder's file system has no unnamed files: a killed save leaves its new file\n");
}

TEST_F(LogConfigSave, WithoutOverwriteAFileMadeMeanwhileIsNotReplaced)
{
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed new files" : "named new files");
        kestrix::wholefile::setUnnamedFiles(unnamed);
        const std::string folder = makeFolder(unnamed ? "unnamed" : "named");
        const std::string file = folder + "/saved.cfg";
        gMadeMeanwhile = file;
        kestrix::wholefile::setWriteFunction(&writeAfterAnotherMadeTheFile);
        const int result = KXC_execute(log_, ("save config=\"" + file + "\"").c_str());
        kestrix::wholefile::setWriteFunction(nullptr);
        char text[1024] = {};
        KXC_getLastError(nullptr, text, sizeof text);

        EXPECT_EQ(result, KXC_ERR_FILE);
        EXPECT_NE(std::string(text).find("the name is taken"), std::string::npos) << text;
        EXPECT_EQ(kxlogtest::readFile(file), "another's text\n");
        EXPECT_EQ(kxlogtest::listFiles(folder + "/"), std::vector<std::string>{"saved.cfg"});
        // With the name free all along, the file is made.
        const std::string fresh = folder + "/fresh.cfg";
        EXPECT_EQ(KXC_execute(log_, ("save config=\"" + fresh + "\"").c_str()), 0);
        EXPECT_EQ(kxlogtest::readFile(fresh), newText_);
    }
}

TEST_F(LogConfigSave, AFolderSwappedOnThePathAsTheSaveFlushesGetsNothing)
{
    if (!kxtest::canChangeUser())
        GTEST_SKIP() << "the swapped folder is a second uid's";
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed new files" : "named new files");
        kestrix::wholefile::setUnnamedFiles(unnamed);
        const SwapPaths paths = makeSwapPaths(makeFolder(unnamed ? "unnamed" : "named"));
        gSwap = {paths.folder, paths.movedTo, paths.other};
        kestrix::wholefile::setWriteFunction(&writeAfterSwap);
        const std::string answer = saveAnswer(paths.file);
        kestrix::wholefile::setWriteFunction(nullptr);

        ASSERT_TRUE(gSwap.done);
        // The checked folder's file is saved, as its user's; the folder the
        // path now leads to stays empty.
        EXPECT_EQ(answer, "0");
        EXPECT_EQ(kxlogtest::listFiles(paths.other + "/"), std::vector<std::string>{});
        const std::string saved = paths.movedTo + "/saved.cfg";
        EXPECT_EQ(kxlogtest::readFile(saved), newText_);
        EXPECT_EQ(statusOf(saved).st_uid, kNobody);
        EXPECT_EQ(kxlogtest::listFiles(paths.movedTo + "/"), std::vector<std::string>{"saved.cfg"});
    }
}

TEST_F(LogConfigSave, FolderSwapsBesideSavesLeaveNoFileOfAnotherUserElsewhere)
{
    if (!kxtest::canChangeUser())
        GTEST_SKIP() << "the swaps are a second uid's";
    const kxtest::TempFolder memory = memoryFolder();
    const std::string base = memory.path().empty() ? makeFolder("swaps") : memory.path().string();
    ASSERT_EQ(::chmod(base.c_str(), 0755), 0);
    constexpr int kSaves = 3000;
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed new files" : "named new files");
        kestrix::wholefile::setUnnamedFiles(unnamed);
        const SwapPaths paths = makeSwapPaths(makeFolder(base + (unnamed ? "/unnamed" : "/named")));
        int stop[2];
        ASSERT_EQ(::pipe(stop), 0);
        // Swaps the folder for a link to the other folder and back until the
        // stop pipe closes; answers the number of swaps.
        kxtest::ChildProcess swapper(
            [&] {
                ::close(stop[1]);
                unsigned swaps = 0;
                pollfd stopped{stop[0], POLLIN, 0};
                while (::poll(&stopped, 1, 0) == 0) {
                    swaps += ::rename(paths.folder.c_str(), paths.movedTo.c_str()) == 0 &&
                             ::symlink(paths.other.c_str(), paths.folder.c_str()) == 0;
                    ::unlink(paths.folder.c_str());
                    ::rename(paths.movedTo.c_str(), paths.folder.c_str());
                }
                return std::to_string(swaps);
            },
            kNobody);
        ::close(stop[0]);
        int saved = 0;
        for (int i = 0; i < kSaves; ++i)
            saved += save(paths.file) == 0;
        ::close(stop[1]);
        const kxtest::ChildProcess::Outcome outcome = swapper.finish();

        ASSERT_TRUE(outcome.ended);
        EXPECT_GT(std::stoul("0" + outcome.answer), 0u) << outcome.answer;
        // The saves that found the link wrote the other folder's file as
        // root's, as a plain open would have.
        const std::vector<std::string> stray = strayFilesIn(paths.other);
        EXPECT_TRUE(stray.empty()) << stray.size() << " stray files, the first " << stray.front();
        EXPECT_EQ(kxlogtest::listFiles(paths.folder + "/"), std::vector<std::string>{"saved.cfg"});
        std::printf("%s: %d of %d saves answered 0 beside %s swaps\n", unnamed ? "unnamed" : "named", saved, kSaves,
                    outcome.answer.c_str());
    }
}

TEST_F(LogConfigSave, ALinkCountOfZeroIsAFileReplacedMeanwhile)
{
    const std::string file = dir_ + "/replaced.cfg";
    writeOld(file, 0640);
    const ino_t before = statusOf(file).st_ino;
    kestrix::wholefile::setStatusFunction(&seeNoName);
    EXPECT_EQ(saveAnswer(file), "0");
    kestrix::wholefile::setStatusFunction(nullptr);
    // Replaced whole by a new file, not emptied and written in place.
    EXPECT_EQ(kxlogtest::readFile(file), newText_);
    EXPECT_NE(statusOf(file).st_ino, before);
    EXPECT_EQ(statusOf(file).st_mode, S_IFREG | 0640);
    EXPECT_EQ(kxlogtest::listFiles(dir_ + "/"), std::vector<std::string>{"replaced.cfg"});
}

TEST_F(LogConfigSave, TwoSavesAtOnceNeverShowAReaderAnEmptyOrCutFile)
{
    const kxtest::TempFolder memory = memoryFolder();
    const std::string folder = memory.path().empty() ? dir_ : memory.path().string();
    const std::string file = folder + "/shared.cfg";
    writeOld(file, 0644);
    constexpr int kSaves = 1000;
    int stop[2];
    ASSERT_EQ(::pipe(stop), 0);
    // Reads the file until the stop pipe closes; answers "reads bad".
    kxtest::ChildProcess reader([&] {
        ::close(stop[1]);
        unsigned reads = 0;
        unsigned bad = 0;
        pollfd stopped{stop[0], POLLIN, 0};
        while (::poll(&stopped, 1, 0) == 0) {
            const std::string text = kxlogtest::readFile(file);
            ++reads;
            bad += text != kOldText && text != newText_;
        }
        return std::to_string(reads) + " " + std::to_string(bad);
    });
    ::close(stop[0]);
    const auto saves = [&] {
        int failures = 0;
        for (int i = 0; i < kSaves; ++i)
            failures += save(file) != 0;
        return std::to_string(failures);
    };
    kxtest::ChildProcess first(saves);
    kxtest::ChildProcess second(saves);
    EXPECT_EQ(first.finish().answer, "0");
    EXPECT_EQ(second.finish().answer, "0");
    ::close(stop[1]);
    const kxtest::ChildProcess::Outcome read = reader.finish();

    unsigned reads = 0;
    unsigned bad = 1;
    std::istringstream(read.answer) >> reads >> bad;
    EXPECT_GT(reads, 0u) << read.answer;
    EXPECT_EQ(bad, 0u) << read.answer;
    std::printf("%u reads beside %d saves, %u neither the old nor the new text\n", reads, 2 * kSaves, bad);
    EXPECT_EQ(kxlogtest::readFile(file), newText_);
    EXPECT_EQ(kxlogtest::listFiles(folder + "/"), std::vector<std::string>{"shared.cfg"});
}

TEST_F(LogConfigSave, ABindMountedFileIsWrittenInPlace)
{
    if (!kxtest::canChangeUser())
        GTEST_SKIP() << "binding a file on a mount point needs root";
    const std::string source = dir_ + "/source.cfg";
    const std::string bound = dir_ + "/bound.cfg";
    writeOld(source, 0644);
    std::ofstream(bound, std::ios::binary) << "the mount point's own text\n";
    // In a mount namespace of the child's own, which ends with it.
    const std::string answer = kxtest::runInChild([&] {
        const auto skip = [](const char* what) { return std::string("skip: ") + what + ": " + std::strerror(errno); };
        if (::unshare(CLONE_NEWNS) != 0)
            return skip("the sandbox gives no mount namespace of a process's own");
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return skip("the sandbox keeps its mounts shared");
        if (::mount(source.c_str(), bound.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return skip("the sandbox refuses a bind mount");
        const std::string saved = saveAnswer(bound);
        return saved + " " + kxlogtest::readFile(bound);
    });
    if (answer.rfind("skip: ", 0) == 0)
        GTEST_SKIP() << answer.substr(6);
    EXPECT_EQ(answer, "0 " + newText_);
    EXPECT_EQ(kxlogtest::readFile(source), newText_);
    EXPECT_EQ(kxlogtest::readFile(bound), "the mount point's own text\n");
    EXPECT_EQ(kxlogtest::listFiles(dir_ + "/"), (std::vector<std::string>{"bound.cfg", "source.cfg"}));
}

TEST_F(LogConfigSave, NamesPlantedBesideTheFileDoNotRefuseTheSave)
{
    // Planted by a second uid in a sticky folder where there is one.
    const bool byOther = kxtest::canChangeUser();
    const std::string folder = makeFolder("planted");
    ASSERT_EQ(::chmod(folder.c_str(), byOther ? 01777 : 0755), 0);
    const std::string file = folder + "/saved.cfg";
    writeOld(file, 0644);
    // What a guess at the new file's name would plant: this process's
    // number and a count from 0.
    std::vector<std::string> names{"saved.cfg"};
    for (int i = 0; i < 128; ++i)
        names.push_back(".saved.cfg." + std::to_string(::getpid()) + "-" + std::to_string(i));
    const auto plant = [&] {
        for (size_t i = 1; i < names.size(); ++i) {
            const std::string name = folder + "/" + names[i];
            const int planted = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (planted < 0)
                return "not planted: " + names[i];
            ::close(planted);
        }
        return std::string("planted");
    };
    ASSERT_EQ(byOther ? kxtest::runInChild(plant, kNobody) : plant(), "planted");
    std::sort(names.begin(), names.end());
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed new files" : "named new files");
        kestrix::wholefile::setUnnamedFiles(unnamed);
        writeOld(file, 0644);
        EXPECT_EQ(saveAnswer(file), "0");
        EXPECT_EQ(kxlogtest::readFile(file), newText_);
        EXPECT_EQ(kxlogtest::listFiles(folder + "/"), names);
        for (const std::string& name : names) {
            if (name != "saved.cfg") {
                EXPECT_EQ(statusOf(folder + "/" + name).st_size, 0) << name;
            }
        }
    }
}
