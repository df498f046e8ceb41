#include "core/ProcessorLoad.h"

#include "core/NumberConversion.h"

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace utils::platform {

namespace {

std::atomic<int> gOverride{-1};

} // namespace

bool fewRunnableTasks()
{
    if (const int answer = gOverride.load(std::memory_order_relaxed); answer >= 0)
        return answer != 0;
    static const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    const int fd = ::open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[128];
    const ssize_t n = ::read(fd, text, sizeof(text) - 1);
    ::close(fd);
    if (n <= 0)
        return false;
    text[n] = 0;
    // "0.41 0.52 0.60 2/345 6789": the runnable ones before the slash.
    const char* field = text;
    for (int spaces = 0; spaces < 3 && field; ++spaces) {
        field = std::strchr(field, ' ');
        field = field ? field + 1 : nullptr;
    }
    if (!field)
        return false;
    int64_t runnable = 0;
    return utils::readInteger(field, utils::number_form::LeadingDecimal, runnable) && runnable > 0 &&
           runnable <= processors / 2;
}

void setFewRunnableOverride(int answer)
{
    gOverride.store(answer, std::memory_order_relaxed);
}

} // namespace utils::platform
