#pragma once
// The file operations of the log writers: whether something exists at a
// path (a link counts, it is not followed), the exclusive creation of a new
// file, which neither truncates an existing file nor follows a link, and
// the writes, truncation, link count and close of such a file by its
// descriptor.

#include "core/WholeFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace kestrix::logfs {

bool exists(const std::string& path);
// Whether the path (links followed) is a folder.
bool isFolder(const std::string& path);

// A new file opened for appending (after a cut, writes go on at its new
// end); -1 when something exists at the path or it cannot be created, with
// errno's value in error.
int createExclusive(const std::string& path, int& error);

using WriteResult = wholefile::WriteResult;
// Writes all bytes, continuing after short writes, until done or a write
// fails.
WriteResult writeAll(int file, const void* bytes, size_t count);
// Cuts the file to its first size bytes.
bool truncate(int file, uint64_t size);
// Whether the open file has no name left in any folder (it was removed, or
// its folder was); false when that cannot be told.
bool isRemoved(int file);
void close(int file);

// Test seam: while set, writeAll calls this instead of the system's write.
using WriteFunction = wholefile::WriteFunction;
void setWriteFunction(WriteFunction write);

// The system's text for an error number.
std::string errorText(int error);

} // namespace kestrix::logfs
