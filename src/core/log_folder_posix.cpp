// POSIX side of the debug log's folder: descriptor-relative calls, so that a
// link or a swapped path can never redirect a write outside the folder.

#include "core/LogFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrix::logfolder {

int openPrivate(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::FILE* createFile(int folderFd, const std::string& fileName)
{
    const int fd = ::openat(folderFd, fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        ::close(fd);
    }
    return file;
}

bool rename(int folderFd, const std::string& from, const std::string& to)
{
    return ::renameat(folderFd, from.c_str(), folderFd, to.c_str()) == 0;
}

void close(int folderFd)
{
    if (folderFd >= 0) {
        ::close(folderFd);
    }
}

} // namespace kestrix::logfolder
