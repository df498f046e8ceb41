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

std::string getLogsFolder()
{
    static LogsFolderCache cache(getUserDocumentsFolder);
    return cache.get();
}

} // namespace utils
