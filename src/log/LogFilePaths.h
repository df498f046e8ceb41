#pragma once
// The process-wide list of the paths that log writers hold open. A writer
// takes the path that makeFileName gave it, or the first free one of its
// numbered variants (name_1.ext, name_2.ext, ...), and creates the file in
// the same step under the list's lock; it gives the path back when it
// closes the file.

#include <mutex>
#include <set>
#include <string>

namespace kestrix {

struct OpenedLogFile {
    int file = -1;                // -1 when no file could be created
    std::string path;             // the path taken, or the one that failed
    std::string reason;           // why it failed
};

class LogFilePaths {
public:
    // Tried after the path itself before giving up.
    static constexpr unsigned kMaxNumber = 100000;

    // The list of the process; built on first use and never destroyed, so
    // that the writer thread may still close files during unload.
    static LogFilePaths& instance();

    // A path is free when no writer of this process holds it and nothing
    // exists there; a candidate that turns up between the test and the
    // creation is skipped like a taken one.
    OpenedLogFile open(const std::string& path);
    void release(const std::string& path);
    bool isHeld(const std::string& path);

    // The path with "_" and the number appended to its name.
    static std::string numbered(const std::string& path, unsigned number);

private:
    std::mutex lock_;
    std::set<std::string> paths_;
};

} // namespace kestrix
