#pragma once
// File access of the per-port debug log, confined to one private folder.
// /tmp is shared by every user, so the folder only counts when it is a real
// directory (not a link) of the current user that nobody else may write to;
// files are created, renamed and replaced relative to that folder, never
// through a symbolic link.

#include <cstdio>
#include <string>

namespace kestrix::logfolder {

// The folder as a descriptor, or -1 when it is missing, a link, no directory,
// someone else's, or writable by group or others.
int openPrivate(const std::string& folder);

// Creates (or empties) a file of the folder for writing; null on failure or
// when the name is a symbolic link.
std::FILE* createFile(int folderFd, const std::string& fileName);

// Gives a file of the folder another name, replacing a file of that name;
// false when the name could not be given.
bool rename(int folderFd, const std::string& from, const std::string& to);

void close(int folderFd);

} // namespace kestrix::logfolder
