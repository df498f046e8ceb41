#include "core/LogsFolderCache.h"

#include "core/FilePath.h"
#include "core/UserFolders.h"

#include <utility>

namespace utils {

LogsFolderCache::LogsFolderCache(std::function<std::string()> documentsFolder)
    : documentsFolder_(std::move(documentsFolder))
{
}

std::string LogsFolderCache::get()
{
    std::lock_guard<std::mutex> guard(lock_);
    if (!folder_.empty())
        return folder_;
    std::string folder = documentsFolder_ ? documentsFolder_() : std::string();
    if (folder.empty())
        return {};
    if (!endsWithSeparator(folder))
        folder += PreferredSeparator;
    folder += "Tolvaris";
    folder += PreferredSeparator;
    createFolder(folder);
    folder += "Logs";
    folder += PreferredSeparator;
    createFolder(folder);
    folder_ = folder;
    return folder_;
}

namespace {

struct LogsFolderOverride {
    std::mutex lock;
    std::string folder;
};

LogsFolderOverride& logsFolderOverride()
{
    // Never destroyed: log writers may ask for the folder during unload.
    static LogsFolderOverride* const instance = new LogsFolderOverride;
    return *instance;
}

} // namespace

std::string getLogsFolder()
{
    {
        LogsFolderOverride& override = logsFolderOverride();
        std::lock_guard<std::mutex> guard(override.lock);
        if (!override.folder.empty())
            return override.folder;
    }
    static LogsFolderCache cache(getUserDocumentsFolder);
    return cache.get();
}

void setLogsFolderOverride(const std::string& folder)
{
    LogsFolderOverride& override = logsFolderOverride();
    std::lock_guard<std::mutex> guard(override.lock);
    override.folder = folder;
    if (!folder.empty() && !endsWithSeparator(folder))
        override.folder += PreferredSeparator;
}

} // namespace utils
