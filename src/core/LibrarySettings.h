#pragma once
// The library-wide settings that the root object shows ("utf8path",
// "timeout_handling_enabled") and the lower layers read: connections copy
// the time-out switch, downloads open their files by the path setting.
// Both may change on any thread.

#include "core/File.h"

#include <ios>
#include <string>

namespace utils {

// Off when the library starts: file names are taken in the system's encoding.
bool getUseUTF8Paths();
void setUseUTF8Paths(bool enabled);
// On when the library starts: each new connection copies it, and a command
// time-out raises its error report only while it is on.
bool getTimeoutHandlingEnabled();
void setTimeoutHandlingEnabled(bool enabled);

// Opens a file the library reads (SDF, LDF); the name is taken as UTF-8
// when utf8 or the "utf8path" setting is on.
File openLibraryFile(const std::string& path, std::ios_base::openmode mode, bool utf8);

} // namespace utils
