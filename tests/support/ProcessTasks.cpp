#include "support/ProcessTasks.h"

#include <dirent.h>

#include <fstream>
#include <string>

namespace kxtest {

std::set<int> threadIds()
{
    std::set<int> ids;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(tasks)) {
            if (entry->d_name[0] != '.')
                ids.insert(std::stoi(entry->d_name));
        }
        ::closedir(tasks);
    }
    return ids;
}

uint64_t voluntarySwitches(const std::set<int>& ids)
{
    uint64_t total = 0;
    for (int id : ids) {
        std::ifstream status("/proc/self/task/" + std::to_string(id) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                total += std::stoull(line.substr(line.find(':') + 1));
        }
    }
    return total;
}

} // namespace kxtest
