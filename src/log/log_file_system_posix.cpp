// The log writers' file operations on POSIX: lstat and open with
// O_CREAT|O_EXCL|O_NOFOLLOW, so that a file or link that appears between the
// test and the open is never truncated or followed.

#include "log/LogFileSystem.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrix::logfs {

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

std::FILE* createExclusive(const std::string& path, int& error)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        error = errno;
        ::close(fd);
        ::unlink(path.c_str());
    }
    return file;
}

std::string errorText(int error)
{
    char buffer[256];
    // The GNU form returns the text, which may or may not be the buffer.
    return ::strerror_r(error, buffer, sizeof buffer);
}

} // namespace kestrix::logfs
