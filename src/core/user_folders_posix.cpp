// Folder access on POSIX systems: the home directory from the account
// database (getpwuid_r) and mkdir.

#include "core/UserFolders.h"

#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace utils {

namespace {

constexpr size_t MaxAccountBuffer = 1u << 20;

std::string homeFolder()
{
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may give -1 for no fixed limit.
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 1024);
    passwd entry{};
    passwd* found = nullptr;
    for (;;) {
        const int rc = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
        // Starting at 1024, ten doublings reach the 1 MiB cap, where ERANGE ends in the empty
        // result.
        if (rc == ERANGE && buffer.size() < MaxAccountBuffer) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc != 0 || !found || !found->pw_dir)
            return {};
        // pw_dir points into buffer, so the text is copied into the returned string before buffer
        // goes.
        return found->pw_dir;
    }
}

} // namespace

std::string getUserDocumentsFolder()
{
    std::string home = homeFolder();
    if (home.empty())
        return {};
    if (home.back() != '/')
        home += '/';
    home += "Documents";
    // createFolder drops mkdir's result, so the path is returned even if the folder could not be
    // made.
    createFolder(home);
    return home;
}

void createFolder(const std::string& path)
{
    (void)::mkdir(path.c_str(), 0777);
}

} // namespace utils
