// The log writers' file operations on POSIX: lstat and open with
// O_CREAT|O_EXCL|O_NOFOLLOW, so that a file or link that appears between the
// test and the open is never truncated or followed; plain write, ftruncate,
// fstat and close on the descriptor, with no buffer of the C library between
// the writer and the file, so that the writer knows which bytes reached it.

#include "log/LogFileSystem.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrix::logfs {

namespace {

std::atomic<WriteFunction> gWriteFunction{nullptr};

} // namespace

bool exists(const std::string& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

bool isFolder(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

int createExclusive(const std::string& path, int& error)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        error = errno;
    return fd;
}

WriteResult writeAll(int file, const void* bytes, size_t count)
{
    return wholefile::writeAll(file, bytes, count, gWriteFunction.load(std::memory_order_relaxed));
}

bool truncate(int file, uint64_t size)
{
    int result = 0;
    do
        result = ::ftruncate(file, static_cast<off_t>(size));
    while (result != 0 && errno == EINTR);
    return result == 0;
}

bool isRemoved(int file)
{
    struct stat status {};
    return ::fstat(file, &status) == 0 && status.st_nlink == 0;
}

void close(int file)
{
    ::close(file);
}

void setWriteFunction(WriteFunction write)
{
    gWriteFunction.store(write);
}

std::string errorText(int error)
{
    char buffer[256];
    // The GNU form returns the text, which may or may not be the buffer.
    return ::strerror_r(error, buffer, sizeof buffer);
}

} // namespace kestrix::logfs
