#include "core/ProcessorLoad.h"

#include "core/NumberConversion.h"

#include <cstdint>
#include <fcntl.h>
#include <sched.h>
#include <string_view>
#include <unistd.h>

namespace utils::platform {

namespace {

// The start of a small file of the process table or the cgroup tree; empty
// when it cannot be read.
std::string_view readStart(const std::string& path, char* text, std::size_t room)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const ssize_t n = ::read(fd, text, room);
    ::close(fd);
    return n > 0 ? std::string_view(text, static_cast<std::size_t>(n)) : std::string_view();
}

// The decimal number at the start of text; -1 when there is none.
int64_t leadingNumber(std::string_view text)
{
    int64_t value = -1;
    return utils::readInteger(text, utils::number_form::PrefixDecimal.within(0, INT64_MAX), value) ? value : -1;
}

int affinityProcessors()
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (::sched_getaffinity(0, sizeof(mask), &mask) != 0) {
        const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
        return online > 0 ? static_cast<int>(online) : 1;
    }
    return CPU_COUNT(&mask);
}

// The whole processors a "cpu.max" text grants ("200000 100000": 2); -1
// for no limit ("max 100000") or a text that is not of that form.
int64_t quotaProcessors(std::string_view text)
{
    const int64_t quota = leadingNumber(text);
    const std::size_t space = text.find(' ');
    const int64_t period = space == std::string_view::npos ? -1 : leadingNumber(text.substr(space + 1));
    return quota < 0 || period <= 0 ? -1 : quota / period;
}

// The process's group in the cgroup v2 tree ("0::/user.slice/x.scope"
// gives "/user.slice/x.scope"); empty when it has none.
std::string_view ownGroup(std::string_view lines)
{
    for (std::size_t at = 0; at < lines.size();) {
        std::size_t end = lines.find('\n', at);
        if (end == std::string_view::npos)
            end = lines.size();
        const std::string_view line = lines.substr(at, end - at);
        if (line.substr(0, 3) == "0::")
            return line.substr(3);
        at = end + 1;
    }
    return {};
}

} // namespace

int usableProcessors(const ProcessorLoadPlaces& places)
{
    int64_t usable = places.affinity >= 0 ? places.affinity : affinityProcessors();
    char lines[4096];
    std::string_view group = ownGroup(readStart(places.proc + "/self/cgroup", lines, sizeof(lines)));
    // A group outside the tree this process sees (a path that climbs) is
    // not looked for; the tree's own root still is.
    if (group.find("/..") != std::string_view::npos)
        group = {};
    // The group and each one above it, up to the root: a quota bounds
    // every group below.
    for (;;) {
        while (!group.empty() && group.back() == '/')
            group.remove_suffix(1);
        char text[64];
        const int64_t quota =
            quotaProcessors(readStart(places.cgroup + std::string(group) + "/cpu.max", text, sizeof(text)));
        if (quota >= 0 && quota < usable)
            usable = quota;
        if (group.empty())
            break;
        group = group.substr(0, group.rfind('/') + 1);
    }
    return static_cast<int>(usable);
}

long runnableTasks(const ProcessorLoadPlaces& places)
{
    // "0.41 0.52 0.60 2/345 6789": the runnable ones before the slash.
    char text[128];
    std::string_view fields = readStart(places.proc + "/loadavg", text, sizeof(text));
    for (int spaces = 0; spaces < 3 && !fields.empty(); ++spaces) {
        const std::size_t space = fields.find(' ');
        fields = space == std::string_view::npos ? std::string_view() : fields.substr(space + 1);
    }
    return fields.empty() ? -1 : static_cast<long>(leadingNumber(fields));
}

} // namespace utils::platform
