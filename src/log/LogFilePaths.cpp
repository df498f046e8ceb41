/*
 * Creates log files under names that are neither on disk nor held by another open log. open tries
 * the given path, then numbered variants, and records the one it made in a shared set. That name
 * stays taken, even if the file is deleted meanwhile, until release gets the path open returned,
 * which may differ from the one asked for.
 */
#include "log/LogFilePaths.h"

#include "core/FilePath.h"
#include "log/LogFileSystem.h"

#include <cerrno>

namespace kestrix {

namespace {

// The text after the last separator must name a file.
bool namesFile(const std::string& path)
{
    const size_t separator = path.find_last_of(utils::PathSeparators);
    const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    return !name.empty() && name != "." && name != "..";
}

} // namespace

LogFilePaths& LogFilePaths::instance()
{
    // Never deleted, so threads still running during static destruction can use it.
    static LogFilePaths* const paths = new LogFilePaths;
    return *paths;
}

// "logs/run.txt" with 2 gives "logs/run_2.txt"; without an extension no dot is added.
std::string LogFilePaths::numbered(const std::string& path, unsigned number)
{
    const utils::FilePath parts(path);
    std::string candidate = parts.getDirectory() + parts.getName() + '_' + std::to_string(number);
    if (!parts.getExtension().empty()) {
        candidate += '.';
        candidate += parts.getExtension();
    }
    return candidate;
}

OpenedLogFile LogFilePaths::open(const std::string& path)
{
    OpenedLogFile opened;
    opened.path = path;
    if (!namesFile(path)) {
        opened.reason = "the path names no file";
        return opened;
    }
    // Held through the whole search, so the set and the created file agree for other callers.
    std::lock_guard<std::mutex> guard(lock_);
    for (unsigned number = 0; number <= kMaxNumber; ++number) {
        std::string candidate = number == 0 ? path : numbered(path, number);
        if (paths_.count(candidate) != 0 || logfs::exists(candidate))
            continue;
        int error = 0;
        opened.file = logfs::createExclusive(candidate, error);
        if (opened.file >= 0) {
            opened.path = candidate;
            paths_.insert(std::move(candidate));
            return opened;
        }
        // EEXIST means the file appeared after the look above: the next number is tried. Any other
        // error ends the search.
        if (error != EEXIST) {
            opened.reason = logfs::errorText(error);
            // A new file's folder must be there: none is created for it.
            if (error == ENOENT)
                opened.reason += " (the folder \"" + utils::FilePath(candidate).getDirectory() +
                                 "\" does not exist, and no folder is created for a log file)";
            opened.path = std::move(candidate);
            return opened;
        }
    }
    opened.reason = "no free numbered name is left";
    return opened;
}

void LogFilePaths::release(const std::string& path)
{
    std::lock_guard<std::mutex> guard(lock_);
    // A path that is not held is ignored.
    paths_.erase(path);
}

bool LogFilePaths::isHeld(const std::string& path)
{
    std::lock_guard<std::mutex> guard(lock_);
    return paths_.count(path) != 0;
}

} // namespace kestrix
