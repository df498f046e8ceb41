// Whole-file writes on POSIX. Plain writes (no buffer of the C library hides
// a failure), every step's result checked, the close included.
//
// What a replace rests on:
// - The new file is open to no one the old file is not open to: it is made
//   0600 by the caller, or unnamed (O_TMPFILE) so that no one can open it by
//   a name, and takes the old owner and group, then the old permission bits,
//   before its first byte.
// - The rename keeps every name, the owner, the group, the bits and the
//   extended attributes: it is taken only for a file with one name and no
//   extended attributes, when the new file could take the owner and group
//   and carries no attribute of its own. Everything else is written in place.
// - The new file is flushed before the rename, the folder after it, so that
//   after a crash the name holds the old text or the whole new one. A save
//   killed before its unnamed new file is named leaves nothing; one killed
//   between naming it and the rename leaves it, whole, beside the old file.
//   Where the file system has no unnamed files, a save killed after the
//   creation leaves its new file, whole or cut, under a hidden name
//   (".NAME.PID-N").

#include "core/WholeFile.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace kestrix::wholefile {

namespace {

std::atomic<WriteFunction> gWriteFunction{nullptr};
std::atomic<unsigned> gAsideNumber{0};
std::atomic<bool> gUnnamedFiles{true};

// Tries of new names when one is taken (a file left by an earlier process).
constexpr unsigned kAsideTries = 100;
// The part of the file's name that the new file's name repeats, short enough
// that the name with its suffix stays within NAME_MAX.
constexpr size_t kAsideBaseLength = 200;
// The mode of the new file of a replace, before it takes the old one's.
constexpr mode_t kPrivateMode = 0600;
// The mode of a plain creation, less the umask.
constexpr mode_t kCreationMode = 0666;

constexpr const char* kNotWritten = "could not be written";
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
    return path.substr(slash == std::string::npos ? 0 : slash + 1);
}

// Extended attributes that a rename would lose (or that a new file got from
// its folder). Where the list cannot be read, the file counts as having some.
bool hasAttributes(ssize_t listed)
{
    return listed != 0 && !(listed < 0 && (errno == ENOTSUP || errno == ENOSYS));
}

// What the system refuses for another user's file in a sticky folder
// (fs.protected_regular), which the file's own bits allow.
bool protectedInStickyFolder(const std::string& path)
{
    struct stat file {};
    struct stat folder {};
    return ::stat(path.c_str(), &file) == 0 && ::stat(folderOf(path).c_str(), &folder) == 0 &&
           (folder.st_mode & S_ISVTX) != 0 && file.st_uid != ::geteuid() && file.st_uid != folder.st_uid;
}

// A plain open for writing with truncation, as the write of a device, a pipe
// or a file that a rename would change more than the text of. regular: a
// regular file, whose failed write leaves it cut and which is flushed.
Outcome writeInPlace(const std::string& path, std::string_view bytes, bool regular)
{
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kCreationMode);
    if (file < 0) {
        const int error = errno;
        if ((error == EACCES || error == EPERM) && regular && protectedInStickyFolder(path))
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

// Unnamed files can be given a name through the process's descriptor links.
bool canLinkUnnamed()
{
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

// The new file beside the target: unnamed until it is whole where the file
// system allows, else under a hidden name made from the target's. Removed
// (or, unnamed, just closed) unless renamed over the target.
class Aside {
public:
    explicit Aside(const std::string& target)
        : folder_(folderOf(target)),
          stem_((folder_ == "." ? std::string() : folder_ + "/") + '.' + baseOf(target).substr(0, kAsideBaseLength) +
                '.' + std::to_string(::getpid()) + '-')
    {
    }
    ~Aside()
    {
        if (file_ >= 0)
            ::close(file_);
        if (!name_.empty())
            ::unlink(name_.c_str());
    }
    Aside(const Aside&) = delete;
    Aside& operator=(const Aside&) = delete;

    // 0, or errno's value when no file could be made.
    int create(mode_t mode)
    {
#ifdef O_TMPFILE
        if (gUnnamedFiles.load(std::memory_order_relaxed) && canLinkUnnamed()) {
            file_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
            if (file_ >= 0)
                return 0;
            // EISDIR: a kernel without unnamed files; the others: a file
            // system without them.
            if (errno != EISDIR && errno != EOPNOTSUPP && errno != EINVAL)
                return errno;
        }
#endif
        return makeName([&](const std::string& name) {
            file_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            return file_ >= 0;
        });
    }
    int file() const { return file_; }

    // Writes, flushes, closes and renames the file over target.
    int commit(const std::string& target, std::string_view bytes)
    {
        int error = writeText(file_, bytes);
        if (error == 0 && ::fsync(file_) != 0)
            error = errno;
        if (error == 0 && name_.empty()) {
            const std::string link = "/proc/self/fd/" + std::to_string(file_);
            error = makeName([&](const std::string& name) {
                return ::linkat(AT_FDCWD, link.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
            });
        }
        const int closeError = closeChecked(file_);
        file_ = -1;
        if (error == 0)
            error = closeError;
        if (error == 0 && ::rename(name_.c_str(), target.c_str()) != 0)
            error = errno;
        if (error == 0)
            name_.clear();
        return error;
    }

    // Flushes the folder's entries, so that the rename survives a crash. A
    // folder the caller may not read cannot be opened for it and is left.
    int syncFolder() const
    {
        const int folder = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            return errno == EACCES ? 0 : errno;
        const int error = ::fsync(folder) == 0 ? 0 : errno;
        const int closeError = closeChecked(folder);
        return error != 0 ? error : closeError;
    }

private:
    // Gives the file the first free name of the stem; 0, or errno's value.
    template <typename Claim> int makeName(Claim claim)
    {
        int error = EEXIST;
        for (unsigned tries = 0; tries < kAsideTries && error == EEXIST; ++tries) {
            std::string name = stem_ + std::to_string(gAsideNumber.fetch_add(1, std::memory_order_relaxed));
            if (claim(name)) {
                name_ = std::move(name);
                return 0;
            }
            error = errno;
        }
        return error;
    }

    std::string folder_;
    std::string stem_;
    std::string name_;
    int file_ = -1;
};

// Makes a new file at target.
Outcome create(const std::string& target, std::string_view bytes)
{
    Aside aside(target);
    if (const int error = aside.create(kCreationMode); error != 0)
        return failed(error, error == EACCES || error == EPERM ? "could not be created: its folder takes no new file"
                                                               : kNotWritten);
    if (const int error = aside.commit(target, bytes); error != 0)
        return failed(error);
    return failed(aside.syncFolder(), "was written, but its folder could not be flushed to the disk");
}

// Replaces the existing file target whose status is old, or, where the
// rename would change more than the text, writes it in place.
Outcome replace(const std::string& target, std::string_view bytes, const struct stat& old)
{
    if (old.st_nlink != 1 || hasAttributes(::listxattr(target.c_str(), nullptr, 0)))
        return writeInPlace(target, bytes, true);
    Aside aside(target);
    if (const int error = aside.create(kPrivateMode); error != 0) {
        // A folder that takes no new file of the caller's, or a name too long
        // for the new file's: the old file can still be written.
        if (error == EACCES || error == EPERM || error == ENAMETOOLONG)
            return writeInPlace(target, bytes, true);
        return failed(error);
    }
    struct stat made {};
    if (::fstat(aside.file(), &made) != 0)
        return failed(errno);
    const bool ownerKept = (made.st_uid == old.st_uid && made.st_gid == old.st_gid) ||
                           ::fchown(aside.file(), old.st_uid, old.st_gid) == 0;
    if (!ownerKept || hasAttributes(::flistxattr(aside.file(), nullptr, 0)))
        return writeInPlace(target, bytes, true);
    if (::fchmod(aside.file(), old.st_mode & 07777) != 0)
        return failed(errno);
    if (const int error = aside.commit(target, bytes); error != 0)
        return failed(error);
    return failed(aside.syncFolder(), "was replaced, but its folder could not be flushed to the disk");
}

Outcome save(const std::string& path, std::string_view bytes)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        if (errno != ENOENT)
            return failed(errno);
        // A link that leads nowhere is written through, as a plain open does.
        struct stat link {};
        if (::lstat(path.c_str(), &link) == 0)
            return writeInPlace(path, bytes, true);
        return create(path, bytes);
    }
    if (!S_ISREG(status.st_mode))
        return writeInPlace(path, bytes, false);
    // The file a link leads to is written, not the link.
    const std::unique_ptr<char, decltype(&std::free)> target(::realpath(path.c_str(), nullptr), &std::free);
    if (target == nullptr)
        return failed(errno);
    // What an open for writing would refuse is refused: a rename must not
    // replace a file its caller has made read-only.
    if (::faccessat(AT_FDCWD, target.get(), W_OK, AT_EACCESS) != 0)
        return failed(errno);
    return replace(target.get(), bytes, status);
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

int write(const std::string& path, std::string_view bytes, std::string* why)
{
    const Outcome outcome = save(path, bytes);
    if (outcome.error != 0 && why != nullptr)
        *why = std::string(outcome.what) + ": " + errorText(outcome.error);
    return outcome.error;
}

void setWriteFunction(WriteFunction write)
{
    gWriteFunction.store(write);
}

void setUnnamedFiles(bool allowed)
{
    gUnnamedFiles.store(allowed);
}

} // namespace kestrix::wholefile
