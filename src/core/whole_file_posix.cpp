// Whole-file writes on POSIX: the new file is created with O_EXCL beside the
// old one, written with plain writes (no buffer of the C library hides a
// failure), fsync'ed before the rename, so that after a crash the name holds
// either the old text or the whole new one, and every step's result is
// checked, the close included.

#include "core/WholeFile.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrix::wholefile {

namespace {

std::atomic<WriteFunction> gWriteFunction{nullptr};
std::atomic<unsigned> gAsideNumber{0};

// Tries of new names when one is taken (a file left by an earlier process).
constexpr unsigned kAsideTries = 100;
// The part of the file's name that the new file's name repeats, short enough
// that the name with its suffix stays within NAME_MAX.
constexpr size_t kAsideBaseLength = 200;

int closeChecked(int file)
{
    // Linux releases the descriptor even when close fails: never retried.
    return ::close(file) == 0 ? 0 : errno;
}

int writeText(int file, std::string_view bytes)
{
    return writeAll(file, bytes.data(), bytes.size(), gWriteFunction.load(std::memory_order_relaxed)).error;
}

int writeInPlace(const std::string& path, std::string_view bytes)
{
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file < 0)
        return errno;
    const int error = writeText(file, bytes);
    const int closeError = closeChecked(file);
    return error != 0 ? error : closeError;
}

// A new file in the folder of target, hidden and named after it; -1 with
// errno's value in error when none can be created.
int createAside(const std::string& target, std::string& aside, int& error)
{
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = target.substr(slash == std::string::npos ? 0 : slash + 1, kAsideBaseLength);
    const std::string stem = folder + '.' + base + '.' + std::to_string(::getpid()) + '-';
    for (unsigned tries = 0; tries < kAsideTries; ++tries) {
        aside = stem + std::to_string(gAsideNumber.fetch_add(1, std::memory_order_relaxed));
        const int file = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file >= 0)
            return file;
        error = errno;
        if (error != EEXIST)
            return -1;
    }
    return -1;
}

// Writes the text aside and renames it over target; mode, when given, the
// permission bits of the new file.
int replace(const std::string& target, std::string_view bytes, std::optional<mode_t> mode)
{
    std::string aside;
    int error = 0;
    const int file = createAside(target, aside, error);
    if (file < 0)
        return error;
    if (mode && ::fchmod(file, *mode) != 0)
        error = errno;
    if (error == 0)
        error = writeText(file, bytes);
    if (error == 0 && ::fsync(file) != 0)
        error = errno;
    const int closeError = closeChecked(file);
    if (error == 0)
        error = closeError;
    if (error == 0 && ::rename(aside.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(aside.c_str());
    return error;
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

int write(const std::string& path, std::string_view bytes)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        if (errno != ENOENT)
            return errno;
        // A link that leads nowhere is written through, as a plain open does.
        struct stat link {};
        if (::lstat(path.c_str(), &link) == 0)
            return writeInPlace(path, bytes);
        return replace(path, bytes, std::nullopt);
    }
    if (!S_ISREG(status.st_mode))
        return writeInPlace(path, bytes);
    // The file a link leads to is replaced, not the link.
    const std::unique_ptr<char, decltype(&std::free)> target(::realpath(path.c_str(), nullptr), &std::free);
    if (target == nullptr)
        return errno;
    return replace(target.get(), bytes, status.st_mode & 07777);
}

void setWriteFunction(WriteFunction write)
{
    gWriteFunction.store(write);
}

} // namespace kestrix::wholefile
