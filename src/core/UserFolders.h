#pragma once
// The few folder operations of the operating system that the path helpers use.

#include <string>

namespace utils {

// The current user's documents folder: the home directory of the user's
// account entry followed by "/Documents", created when missing. Empty when
// the account has no home directory. No environment variable is read.
std::string getUserDocumentsFolder();

// Creates one folder; a failure (for example an existing folder) is ignored.
void createFolder(const std::string& path);

} // namespace utils
