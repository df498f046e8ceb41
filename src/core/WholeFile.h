#pragma once
// A file written on a caller's request, which either holds the whole text
// afterwards or the call fails with its cause. An existing regular file is
// replaced only whole: the text goes into a new file beside it (with the old
// file's permission bits), which is flushed to the disk, closed and renamed
// over the old one in one step; when any of that fails, the new file is
// removed and the old one stays as it was. A new file is made the same way,
// with the mode a plain creation gives it (0666 less the umask). A path that
// leads to no regular file (a device, a pipe) is written in place.
//
// Also the write loop of every file the library writes by descriptor.

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace kestrix::wholefile {

struct WriteResult {
    size_t written = 0; // bytes that reached the file
    int error = 0;      // errno's value when not all of them did
};
using WriteFunction = ssize_t (*)(int file, const void* bytes, size_t count);

// Writes all bytes with the given write function (the system's when null),
// going on after short and interrupted writes until done or a write fails;
// a write that takes nothing and reports nothing counts as a full disk.
WriteResult writeAll(int file, const void* bytes, size_t count, WriteFunction write = nullptr);

// Makes bytes the content of the file at path as described above; links are
// followed, so that a link to a regular file stays and its file is replaced.
// 0 on success, else errno's value of the step that failed.
int write(const std::string& path, std::string_view bytes);

// Test seam: while set, write's writes go through this function.
void setWriteFunction(WriteFunction write);

} // namespace kestrix::wholefile
