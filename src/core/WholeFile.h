#pragma once
// A file written on a caller's request, which either holds the whole text
// afterwards or the call fails with its cause.
//
// An existing regular file that the caller may write is replaced whole where
// a rename keeps all that a write in place keeps: the text goes into a new
// file beside it, made for the caller alone (0600; unnamed until it is whole
// where the file system allows, else under a random hidden name), given the
// old file's owner, group and permission bits before its first byte, flushed
// to the disk and renamed over the old one, and the folder is flushed after
// the rename. When any of that fails, the new file goes and the old one stays
// as it was. A file replaced this way shows a reader one whole text at every
// moment, also while two saves of it run at once.
//
// The file's folder is opened once, and every step after that goes through
// it: the file checked is the file replaced, and the new file lands beside
// it. A folder swapped on the path during a save never receives a file of
// another owner or a leftover new file; at worst the save goes where a plain
// open of the path would have gone at the folder's opening.
//
// The file is written in place, as a plain open for writing with truncation
// does, where a rename would change more than the text: a file with more than
// one name, with extended attributes (ACLs, security labels), whose owner or
// group the new file cannot take, in a folder that takes no new file from the
// caller, where the new file would carry attributes the old one has not (a
// folder's default ACL), or where the system refuses the rename over the file
// (a mount point, such as a file bound into a container). Such a write can
// leave the file cut when the disk fills; its failure is reported all the
// same.
//
// A file the caller may not write is refused, unchanged, as an open for
// writing refuses it. A new file is made the rename's way, with the mode a
// plain creation gives it (0666 less the umask). A path that leads to no
// regular file (a device, a pipe) is written in place.
//
// Also the write loop of every file the library writes by descriptor.

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/stat.h>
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

// What write does where the name is taken: Refuse makes the file only where
// no entry has the name, up to the moment the whole new file takes it, so
// that a file made by another meanwhile is not replaced (EEXIST).
enum class Existing { Replace, Refuse };

// Makes bytes the content of the file at path as described above; links are
// followed, so that a link to a regular file stays and its file is written.
// 0 on success, else errno's value of the step that failed; *why, when
// given, then tells what failed and why, to follow the file's name ("could
// not be written: Permission denied").
int write(const std::string& path, std::string_view bytes, std::string* why = nullptr,
          Existing existing = Existing::Replace);

// Test seam: while set, write's writes go through this function.
void setWriteFunction(WriteFunction write);
// Test seam: while set, sees and may change the status of an existing
// regular file, as read, before the save decides by it.
using StatusFunction = void (*)(struct stat& status);
void setStatusFunction(StatusFunction see);
// Test seam: false makes every new file named from the start, as on a file
// system without unnamed files.
void setUnnamedFiles(bool allowed);

} // namespace kestrix::wholefile
