#pragma once
// The default folder of log files, "<documents>/Tolvaris/Logs/", worked out
// and created once and then kept. While the documents folder cannot be
// named, the answer is empty and nothing is kept, so that a later call asks
// again.

#include <functional>
#include <mutex>
#include <string>

namespace utils {

class LogsFolderCache {
public:
    // documentsFolder names the folder below which the log folders go; an
    // empty answer means it cannot be named.
    explicit LogsFolderCache(std::function<std::string()> documentsFolder);

    // Safe to call from several threads; the first successful call creates
    // the folders.
    std::string get();

private:
    std::mutex lock_;
    std::string folder_;
    std::function<std::string()> documentsFolder_;
};

// The process-wide cache below the current user's documents folder, or the
// override while one is set.
std::string getLogsFolder();
// Replaces the answer of getLogsFolder for the whole process (an empty text
// ends the override), so that tests never write below the real home. Not
// part of the exported interface.
void setLogsFolderOverride(const std::string& folder);

} // namespace utils
