// Whole-file writes on POSIX. Plain writes (no buffer of the C library hides
// a failure), every step's result checked, the close included.
//
// What a replace rests on:
// - What was checked is what is acted on. The target's folder is opened once;
//   the old file's status, the write check, its extended attributes, the new
//   file, its name, the rename, the clean-up and the folder's flush all go
//   through that descriptor and the name in it, never through the path again.
//   A folder swapped on the path after the open changes nothing of the save;
//   one swapped before it sends the save where a plain open would have gone,
//   and there the new file takes the owner of the file it replaces there.
// - A link is followed by the system (which keeps its rules for links in
//   sticky folders); the folder of the file it leads to is read from the
//   descriptor the system opened, and counts only while it holds that file.
// - The new file is open to no one the old file is not open to: it is made
//   0600 by the caller, or unnamed (O_TMPFILE) so that no one can open it by
//   a name, and takes the old owner and group, then the old permission bits,
//   before its first byte.
// - The rename keeps every name, the owner, the group, the bits and the
//   extended attributes: it is taken only for a file with one name and no
//   extended attributes, when the new file could take the owner and group
//   and carries no attribute of its own. A link count of 0 is a file that
//   another save replaced after this one found it: it had one name. A file
//   with more names, and what the system will not rename over (a mount
//   point, another file system), is written in place.
// - The new file's name, where one is needed before the rename, is random
//   (".NAME." and 16 hexadecimal digits), made with O_EXCL and drawn again
//   when taken: a planted name neither refuses the save nor gets its text.
// - The new file is flushed before the rename, the folder after it, so that
//   after a crash the name holds the old text or the whole new one. A save
//   killed before its unnamed new file is named leaves nothing; one killed
//   between naming it and the rename leaves it, whole, beside the old file.
//   Where the file system has no unnamed files, a save killed after the
//   creation leaves its new file, whole or cut, under its hidden name.

#include "core/WholeFile.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace kestrix::wholefile {

namespace {

std::atomic<WriteFunction> gWriteFunction{nullptr};
std::atomic<StatusFunction> gStatusFunction{nullptr};
std::atomic<bool> gUnnamedFiles{true};

// Draws of a new name when one is taken.
constexpr unsigned kNameTries = 100;
// Looks for the file a link leads to while that file keeps being replaced.
constexpr unsigned kLinkTries = 8;
// The part of the file's name that the new file's name repeats, short enough
// that the name with its suffix stays within NAME_MAX.
constexpr size_t kAsideBaseLength = 200;
// The mode of the new file of a replace, before it takes the old one's.
constexpr mode_t kPrivateMode = 0600;
// The mode of a plain creation, less the umask.
constexpr mode_t kCreationMode = 0666;

constexpr const char* kNotWritten = "could not be written";
constexpr const char* kTaken = "could not be created: the name is taken";
constexpr const char* kCutInPlace = "could not be written in place, and may now be cut";

// A step's answer: errno's value (0: done) and what it tells of the file.
struct Outcome {
    int error = 0;
    const char* what = kNotWritten;
};

Outcome failed(int error, const char* what = kNotWritten)
{
    return {error, what};
}

int closeChecked(int file)
{
    // Linux releases the descriptor even when close fails: never retried.
    return ::close(file) == 0 ? 0 : errno;
}

int writeText(int file, std::string_view bytes)
{
    return writeAll(file, bytes.data(), bytes.size(), gWriteFunction.load(std::memory_order_relaxed)).error;
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return path.substr(0, slash == 0 ? 1 : slash);
}

std::string baseOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
    // "folder/" names the folder itself.
    return base.empty() ? "." : base;
}

std::string descriptorPath(int file)
{
    return "/proc/self/fd/" + std::to_string(file);
}

// The process's descriptors can be reached by path: unnamed files can be
// given a name, and names looked up inside a held folder.
bool canReachDescriptors()
{
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Extended attributes that a rename would lose (or that a new file got from
// its folder). Where the list cannot be read, the file counts as having some.
bool hasAttributes(ssize_t listed)
{
    return listed != 0 && !(listed < 0 && (errno == ENOTSUP || errno == ENOSYS));
}

// The folder that holds the file, open for the whole save.
class Folder {
public:
    Folder() = default;
    ~Folder()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // 0, or errno's value. Opened for reading where the caller may, so that
    // it can be flushed; else as a place only.
    int open(const std::string& path)
    {
        fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        readable_ = fd_ >= 0;
        if (fd_ < 0 && errno == EACCES)
            fd_ = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0)
            return errno;
        path_ = path;
        return 0;
    }
    int fd() const { return fd_; }

    // Flushes the folder's entries, so that a rename survives a crash. A
    // folder the caller may not read could not be opened for it and is left.
    int sync() const
    {
        if (!readable_)
            return 0;
        return ::fsync(fd_) == 0 ? 0 : errno;
    }

    // llistxattr's answer for the entry name (the size of its list of
    // attribute names), through the folder's descriptor where /proc has it;
    // else by the folder's path, the one step that then goes by a path.
    ssize_t listAttributes(const std::string& name) const
    {
        const std::string entry =
            (canReachDescriptors() ? descriptorPath(fd_) : path_) + "/" + name;
        return ::llistxattr(entry.c_str(), nullptr, 0);
    }

private:
    int fd_ = -1;
    bool readable_ = false;
    std::string path_;
};

// What the system refuses for another user's file in a sticky folder
// (fs.protected_regular), which the file's own bits allow.
bool protectedInStickyFolder(const Folder& folder, const std::string& name)
{
    struct stat file {};
    struct stat holder {};
    return ::fstatat(folder.fd(), name.c_str(), &file, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(folder.fd(), &holder) == 0 && (holder.st_mode & S_ISVTX) != 0 && file.st_uid != ::geteuid() &&
           file.st_uid != holder.st_uid;
}

// What a write in place opens.
enum class InPlace {
    CheckedFile, // the regular file found under the name: never a link
    ThroughLink, // what a link leads to, as a plain open follows it
    NoFile,      // a device, a pipe: nothing to flush, nothing cut
};

// A plain open for writing with truncation, relative to the held folder: the
// write of a device, a pipe, or a file that a rename would change more than
// the text of. A regular file's failed write leaves it cut, and it is flushed.
Outcome writeInPlace(const Folder& folder, const std::string& name, std::string_view bytes, InPlace what)
{
    const bool regular = what != InPlace::NoFile;
    // The checked file is opened without waiting, should a pipe have taken
    // its name meanwhile.
    const int checked = what == InPlace::CheckedFile ? O_NOFOLLOW | O_NONBLOCK : 0;
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC | checked;
    const int file = ::openat(folder.fd(), name.c_str(), flags, kCreationMode);
    if (file < 0) {
        const int error = errno;
        if ((error == EACCES || error == EPERM) && regular && protectedInStickyFolder(folder, name))
            return failed(error, "could not be written: the system refuses to open another user's file in a "
                                 "sticky folder for writing");
        return failed(error);
    }
    int error = writeText(file, bytes);
    if (error == 0 && regular && ::fsync(file) != 0)
        error = errno;
    const int closeError = closeChecked(file);
    if (error == 0)
        error = closeError;
    return failed(error, regular ? kCutInPlace : kNotWritten);
}

// The new file beside the target, in the held folder: unnamed until it is
// whole where the file system allows, else under a random hidden name made
// from the target's. Removed (or, unnamed, just closed) unless renamed over
// the target.
class Aside {
public:
    Aside(const Folder& folder, const std::string& target)
        : folder_(folder), stem_('.' + target.substr(0, kAsideBaseLength) + '.')
    {
    }
    ~Aside()
    {
        if (file_ >= 0)
            ::close(file_);
        if (!name_.empty())
            ::unlinkat(folder_.fd(), name_.c_str(), 0);
    }
    Aside(const Aside&) = delete;
    Aside& operator=(const Aside&) = delete;

    // 0, or errno's value when no file could be made.
    int create(mode_t mode)
    {
#ifdef O_TMPFILE
        if (gUnnamedFiles.load(std::memory_order_relaxed) && canReachDescriptors()) {
            file_ = ::openat(folder_.fd(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
            if (file_ >= 0)
                return 0;
            // EISDIR: a kernel without unnamed files; the others: a file
            // system without them.
            if (errno != EISDIR && errno != EOPNOTSUPP && errno != EINVAL)
                return errno;
        }
#endif
        return makeName([&](const std::string& name) {
            file_ = ::openat(folder_.fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            return file_ >= 0;
        });
    }
    int file() const { return file_; }

    // Writes, flushes, closes and renames the file over target; with
    // Existing::Refuse it takes target's name only while no entry has it
    // (EEXIST else), and an unnamed file is linked under it directly.
    int commit(const std::string& target, std::string_view bytes, Existing existing = Existing::Replace)
    {
        int error = writeText(file_, bytes);
        if (error == 0 && ::fsync(file_) != 0)
            error = errno;
        const bool refuse = existing == Existing::Refuse;
        const bool unnamed = name_.empty();
        if (error == 0 && unnamed) {
            const std::string link = descriptorPath(file_);
            const auto linkAs = [&](const std::string& name) {
                return ::linkat(AT_FDCWD, link.c_str(), folder_.fd(), name.c_str(), AT_SYMLINK_FOLLOW) == 0;
            };
            if (!refuse)
                error = makeName(linkAs);
            else if (!linkAs(target))
                error = errno;
        }
        const int closeError = closeChecked(file_);
        file_ = -1;
        if (error == 0)
            error = closeError;
        if (error == 0 && !(refuse && unnamed))
            error = refuse ? renameIfFree(target) : renameOver(target);
        if (error == 0)
            name_.clear();
        return error;
    }

private:
    int renameOver(const std::string& target) const
    {
        return ::renameat(folder_.fd(), name_.c_str(), folder_.fd(), target.c_str()) == 0 ? 0 : errno;
    }
    // A file system that cannot rename without replacing gets a second name
    // instead (refused when taken), and the hidden one goes.
    int renameIfFree(const std::string& target) const
    {
        if (::renameat2(folder_.fd(), name_.c_str(), folder_.fd(), target.c_str(), RENAME_NOREPLACE) == 0)
            return 0;
        if (errno != EINVAL)
            return errno;
        if (::linkat(folder_.fd(), name_.c_str(), folder_.fd(), target.c_str(), 0) != 0)
            return errno;
        ::unlinkat(folder_.fd(), name_.c_str(), 0);
        return 0;
    }

    // Gives the file a free random name of the stem; 0, or errno's value.
    template <typename Claim> int makeName(Claim claim)
    {
        int error = EEXIST;
        for (unsigned tries = 0; tries < kNameTries && error == EEXIST; ++tries) {
            uint64_t random = 0;
            if (::getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
                return errno != 0 ? errno : EIO;
            char digits[17];
            std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(random));
            std::string name = stem_ + digits;
            if (claim(name)) {
                name_ = std::move(name);
                return 0;
            }
            error = errno;
        }
        return error;
    }

    const Folder& folder_;
    std::string stem_;
    std::string name_;
    int file_ = -1;
};

// A rename the system refuses for the target itself: a mount point, or a
// name on another file system than its folder.
bool renameRefusedForTarget(int error)
{
    return error == EBUSY || error == EXDEV;
}

// Makes a new file under name.
Outcome create(const Folder& folder, const std::string& name, std::string_view bytes,
               Existing existing = Existing::Replace)
{
    Aside aside(folder, name);
    if (const int error = aside.create(kCreationMode); error != 0)
        return failed(error, error == EACCES || error == EPERM ? "could not be created: its folder takes no new file"
                                                               : kNotWritten);
    if (const int error = aside.commit(name, bytes, existing); error != 0)
        return failed(error, error == EEXIST ? kTaken : kNotWritten);
    return failed(folder.sync(), "was written, but its folder could not be flushed to the disk");
}

// Replaces the regular file under name, whose status is old, or, where the
// rename would change more than the text, writes it in place.
Outcome replace(const Folder& folder, const std::string& name, std::string_view bytes, struct stat old)
{
    if (const StatusFunction see = gStatusFunction.load(std::memory_order_relaxed))
        see(old);
    // What an open for writing would refuse is refused: a rename must not
    // replace a file its caller has made read-only.
    if (::faccessat(folder.fd(), name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
        return failed(errno);
    const auto inPlace = [&] { return writeInPlace(folder, name, bytes, InPlace::CheckedFile); };
    if (old.st_nlink > 1 || hasAttributes(folder.listAttributes(name)))
        return inPlace();
    Aside aside(folder, name);
    if (const int error = aside.create(kPrivateMode); error != 0) {
        // A folder that takes no new file of the caller's, or a name too long
        // for the new file's: the old file can still be written.
        if (error == EACCES || error == EPERM || error == ENAMETOOLONG)
            return inPlace();
        return failed(error);
    }
    struct stat made {};
    if (::fstat(aside.file(), &made) != 0)
        return failed(errno);
    const bool ownerKept = (made.st_uid == old.st_uid && made.st_gid == old.st_gid) ||
                           ::fchown(aside.file(), old.st_uid, old.st_gid) == 0;
    if (!ownerKept || hasAttributes(::flistxattr(aside.file(), nullptr, 0)))
        return inPlace();
    if (::fchmod(aside.file(), old.st_mode & 07777) != 0)
        return failed(errno);
    if (const int error = aside.commit(name, bytes); error != 0)
        return renameRefusedForTarget(error) ? inPlace() : failed(error);
    return failed(folder.sync(), "was replaced, but its folder could not be flushed to the disk");
}

// The name in folder is a link: the system follows it, and the regular file
// it leads to is replaced in its own folder, found through the descriptor
// the system opened and taken while it still holds that file.
Outcome saveThroughLink(const Folder& folder, const std::string& name, std::string_view bytes)
{
    for (unsigned tries = 0; tries < kLinkTries && canReachDescriptors(); ++tries) {
        const int reached = ::openat(folder.fd(), name.c_str(), O_PATH | O_CLOEXEC);
        if (reached < 0) {
            // A link that leads nowhere is written through, as a plain open
            // does.
            if (errno == ENOENT)
                return writeInPlace(folder, name, bytes, InPlace::ThroughLink);
            return failed(errno);
        }
        struct stat file {};
        char where[4096];
        const bool found = ::fstat(reached, &file) == 0;
        const ssize_t length = ::readlink(descriptorPath(reached).c_str(), where, sizeof where);
        ::close(reached);
        if (!found)
            return failed(errno);
        if (!S_ISREG(file.st_mode))
            return writeInPlace(folder, name, bytes, InPlace::NoFile);
        if (length <= 0 || static_cast<size_t>(length) >= sizeof where || where[0] != '/')
            break;
        const std::string path(where, static_cast<size_t>(length));
        Folder holder;
        struct stat there {};
        if (holder.open(folderOf(path)) == 0 &&
            ::fstatat(holder.fd(), baseOf(path).c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(there, file))
            return replace(holder, baseOf(path), bytes, there);
    }
    // Where the file's place cannot be told, or it keeps moving: written
    // through the link, as a plain open does.
    return writeInPlace(folder, name, bytes, InPlace::ThroughLink);
}

Outcome save(const std::string& path, std::string_view bytes, Existing existing)
{
    if (path.empty())
        return failed(ENOENT);
    Folder folder;
    if (const int error = folder.open(folderOf(path)); error != 0)
        return failed(error);
    const std::string name = baseOf(path);
    struct stat status {};
    if (::fstatat(folder.fd(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? create(folder, name, bytes, existing) : failed(errno);
    if (existing == Existing::Refuse)
        return failed(EEXIST, kTaken);
    if (S_ISREG(status.st_mode))
        return replace(folder, name, bytes, status);
    if (S_ISLNK(status.st_mode))
        return saveThroughLink(folder, name, bytes);
    return writeInPlace(folder, name, bytes, InPlace::NoFile);
}

std::string errorText(int error)
{
    char buffer[256];
    // The GNU form returns the text, which may or may not be the buffer.
    return ::strerror_r(error, buffer, sizeof buffer);
}

} // namespace

WriteResult writeAll(int file, const void* bytes, size_t count, WriteFunction write)
{
    WriteResult result;
    const auto* at = static_cast<const char*>(bytes);
    while (result.written < count) {
        const ssize_t done = write != nullptr ? write(file, at + result.written, count - result.written)
                                              : ::write(file, at + result.written, count - result.written);
        if (done > 0) {
            result.written += static_cast<size_t>(done);
            continue;
        }
        if (done < 0 && errno == EINTR)
            continue;
        // A write that takes nothing and reports nothing would repeat for
        // ever; it counts as a full disk.
        result.error = done < 0 ? errno : ENOSPC;
        break;
    }
    return result;
}

int write(const std::string& path, std::string_view bytes, std::string* why, Existing existing)
{
    const Outcome outcome = save(path, bytes, existing);
    if (outcome.error != 0 && why != nullptr)
        *why = std::string(outcome.what) + ": " + errorText(outcome.error);
    return outcome.error;
}

void setWriteFunction(WriteFunction write)
{
    gWriteFunction.store(write);
}

void setStatusFunction(StatusFunction see)
{
    gStatusFunction.store(see);
}

void setUnnamedFiles(bool allowed)
{
    gUnnamedFiles.store(allowed);
}

} // namespace kestrix::wholefile
