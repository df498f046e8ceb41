#pragma once
// The file operations of the log writers: whether something exists at a
// path (a link counts, it is not followed) and the exclusive creation of a
// new file, which neither truncates an existing file nor follows a link.

#include <cstdio>
#include <string>

namespace kestrix::logfs {

bool exists(const std::string& path);
// Whether the path (links followed) is a folder.
bool isFolder(const std::string& path);

// A new file opened for writing in binary mode; null when something exists
// at the path or it cannot be created, with errno's value in error.
std::FILE* createExclusive(const std::string& path, int& error);

// The system's text for an error number.
std::string errorText(int error);

} // namespace kestrix::logfs
