#include "core/ProcessorLoad.h"

#include "core/NumberConversion.h"

#include <algorithm>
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

// The field of text up to the separator, and text after it.
std::string_view nextField(std::string_view& text, char separator)
{
    const std::size_t at = text.find(separator);
    const std::string_view field = text.substr(0, at);
    text = at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
    return field;
}

// Calls take(line) for each line of a file of the process table, whose
// size is known only once it is read, until take answers true; the lines
// after that one are not read. text holds what was read.
template <class Take>
void findLine(const std::string& path, std::string& text, Take take)
{
    text.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    std::size_t from = 0; // the first line not yet taken
    bool taken = false;
    char piece[4096];
    for (ssize_t n; !taken && (n = ::read(fd, piece, sizeof(piece))) > 0;) {
        text.append(piece, static_cast<std::size_t>(n));
        for (std::size_t end; !taken && (end = text.find('\n', from)) != std::string::npos; from = end + 1)
            taken = take(std::string_view(text).substr(from, end - from));
    }
    ::close(fd);
    if (!taken && from < text.size())
        take(std::string_view(text).substr(from));
}

template <class Take>
void findLine(const std::string& path, Take take)
{
    std::string text;
    findLine(path, text, take);
}

// Whether a comma-separated list ("rw,cpu,cpuacct") names item.
bool namesItem(std::string_view list, std::string_view item)
{
    while (!list.empty()) {
        if (nextField(list, ',') == item)
            return true;
    }
    return false;
}

// The decimal number at the start of text; -1 when there is none.
int64_t leadingNumber(std::string_view text)
{
    int64_t value = -1;
    return utils::readInteger(text, utils::number_form::PrefixDecimal.within(0, INT64_MAX), value) ? value : -1;
}

// The processors of the calling thread's mask, or of the seam's (the first
// places.affinity); all online ones when the mask cannot be read.
cpu_set_t affinityMask(const ProcessorLoadPlaces& places)
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (places.affinity < 0 && ::sched_getaffinity(0, sizeof(mask), &mask) == 0)
        return mask;
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    const long count = places.affinity >= 0 ? places.affinity : std::max(online, 1L);
    for (long processor = 0; processor < count && processor < CPU_SETSIZE; ++processor)
        CPU_SET(static_cast<int>(processor), &mask);
    return mask;
}

// The whole processors a quota over its period grants; -1 for none (a
// quota or period that is no number, or no period).
int64_t wholeProcessors(int64_t quota, int64_t period)
{
    return quota < 0 || period <= 0 ? -1 : quota / period;
}

// The whole processors a group's "cpu.max" (cgroup v2) grants ("200000
// 100000": 2; "max 100000": none).
int64_t cpuMaxProcessors(const std::string& file)
{
    char text[64];
    std::string_view fields = readStart(file, text, sizeof(text));
    const int64_t quota = leadingNumber(nextField(fields, ' '));
    return wholeProcessors(quota, fields.empty() ? -1 : leadingNumber(fields));
}

// The whole processors a group's "cpu.cfs_quota_us" over its
// "cpu.cfs_period_us" (cgroup v1) grant (-1 as the quota: none).
int64_t cfsQuotaProcessors(const std::string& quotaFile, const std::string& periodFile)
{
    char text[32];
    const int64_t quota = leadingNumber(readStart(quotaFile, text, sizeof(text)));
    if (quota < 0)
        return -1;
    return wholeProcessors(quota, leadingNumber(readStart(periodFile, text, sizeof(text))));
}

// The process's group in the hierarchy of /proc/self/cgroup whose
// controllers are named ("0::/user.slice/x.scope": the cgroup v2 one, with
// none; "4:cpu,cpuacct:/kx" the cgroup v1 one naming "cpu"); empty when it
// has none.
std::string ownGroup(const std::string& proc, std::string_view controller)
{
    std::string group;
    findLine(proc + "/self/cgroup", [&](std::string_view line) {
        nextField(line, ':');
        const std::string_view controllers = nextField(line, ':');
        if (controller.empty() ? !controllers.empty() : !namesItem(controllers, controller))
            return false;
        group = line;
        return true;
    });
    return group;
}

// Where a cgroup v1 hierarchy of the controller is mounted, and which of
// its groups the mount shows at that place: from the first such line of
// /proc/self/mountinfo ("37 36 0:33 / /sys/fs/cgroup/cpu,cpuacct
// rw,relatime - cgroup cgroup rw,cpu,cpuacct" shows the group "/" at
// "/sys/fs/cgroup/cpu,cpuacct"). Empty when there is none.
struct Mount {
    std::string place;
    std::string root;
};

Mount controllerMount(const std::string& proc, std::string_view controller)
{
    Mount mount;
    findLine(proc + "/self/mountinfo", [&](std::string_view line) {
        // The mount's id, its parent's, the device, then the group shown
        // and the place; after a lone "-", the kind, the source and the
        // kind's options, which name the controllers.
        for (int skipped = 0; skipped < 3; ++skipped)
            nextField(line, ' ');
        const std::string_view root = nextField(line, ' ');
        const std::string_view place = nextField(line, ' ');
        const std::size_t dash = line.find(" - ");
        if (dash == std::string_view::npos)
            return false;
        line = line.substr(dash + 3);
        if (nextField(line, ' ') != "cgroup")
            return false;
        nextField(line, ' ');
        if (!namesItem(line, controller))
            return false;
        mount = {std::string(place), std::string(root)};
        return true;
    });
    return mount;
}

// The groups' files: file in root joined with the group below it and with
// each group above, up to root itself. A group outside the tree (a path
// that climbs) is not looked for; root itself still is.
std::vector<std::string> groupFiles(const std::string& root, std::string_view group, std::string_view file)
{
    if (group.find("/..") != std::string_view::npos)
        group = {};
    std::vector<std::string> files;
    for (;;) {
        while (!group.empty() && group.back() == '/')
            group.remove_suffix(1);
        std::string path = root;
        path.append(group).append("/").append(file);
        files.push_back(std::move(path));
        if (group.empty())
            return files;
        group = group.substr(0, group.rfind('/') + 1);
    }
}

// The cgroup v1 cpu controller's quota and period files of the process's
// group and the groups above it that its mount shows; none without a
// mount.
std::vector<std::pair<std::string, std::string>> cfsFiles(const std::string& proc)
{
    std::vector<std::pair<std::string, std::string>> files;
    const std::string group = ownGroup(proc, "cpu");
    if (group.empty())
        return files;
    const Mount mount = controllerMount(proc, "cpu");
    if (mount.place.empty())
        return files;
    // The mount shows its root's group and those below it: the process's
    // group is read below the place, a group outside the mount's root not
    // at all (the place's own quota still is).
    std::string_view below = group;
    std::string_view root = mount.root;
    while (!root.empty() && root.back() == '/')
        root.remove_suffix(1);
    const bool inside = below.substr(0, root.size()) == root &&
                        (below.size() == root.size() || below[root.size()] == '/');
    below = inside ? below.substr(root.size()) : std::string_view();
    std::vector<std::string> periods = groupFiles(mount.place, below, "cpu.cfs_period_us");
    std::vector<std::string> quotas = groupFiles(mount.place, below, "cpu.cfs_quota_us");
    for (std::size_t i = 0; i < quotas.size(); ++i)
        files.emplace_back(std::move(quotas[i]), std::move(periods[i]));
    return files;
}

QuotaFiles findQuotaFiles(const ProcessorLoadPlaces& places)
{
    return {groupFiles(places.cgroup, ownGroup(places.proc, ""), "cpu.max"), cfsFiles(places.proc)};
}

// The mask's processors, no more than the smallest grant of the quota
// files.
int usableOf(const cpu_set_t& mask, const QuotaFiles& files)
{
    int64_t usable = CPU_COUNT(&mask);
    // A quota bounds every group below its own; the smallest wins.
    const auto bound = [&](int64_t granted) {
        if (granted >= 0 && granted < usable)
            usable = granted;
    };
    for (const std::string& file : files.cpuMax)
        bound(cpuMaxProcessors(file));
    for (const auto& [quota, period] : files.cfs)
        bound(cfsQuotaProcessors(quota, period));
    return static_cast<int>(usable);
}

} // namespace

int usableProcessors(const ProcessorLoadPlaces& places)
{
    return usableOf(affinityMask(places), findQuotaFiles(places));
}

ProcessorCounts ProcessorSampler::sample()
{
    const int64_t now = clock_();
    const bool reread = !placesRead_ || now - placesReadAt_ >= kPlacesMs || now < placesReadAt_;
    if (reread) {
        quotaFiles_ = findQuotaFiles(places_);
        placesReadAt_ = now;
        placesRead_ = true;
    }
    const cpu_set_t mask = affinityMask(places_);
    ProcessorCounts counts;
    counts.runnable = runnableTasks(places_);
    counts.usable = usableOf(mask, quotaFiles_);
    counts.mask = CPU_COUNT(&mask);
    counts.busy = readTimes(mask, reread);
    counts.machine = machine_;
    return counts;
}

bool ProcessorSampler::sampleSpare()
{
    const bool spare = processorsToSpare(sample());
    return std::exchange(spareBefore_, spare) && spare;
}

double ProcessorSampler::readTimes(const cpu_set_t& mask, bool countMachine)
{
    // "cpu3 4705 356 584 3699 23 23 0 0 0 0": user, nice, system, idle,
    // iowait, irq, softirq, steal, then guest time, which user already
    // holds. Idle and iowait are the processor's own free time; steal is
    // time its host gave elsewhere. The machine's line ("cpu  ...") and the
    // processors' lines come first: the first other line ends the read, and
    // so does the machine's where its processors need no count and the mask
    // holds them all.
    const auto readTicks = [](std::string_view fields, Times& times) {
        for (int field = 0; field < 8 && !fields.empty(); ++field) {
            const int64_t ticks = leadingNumber(nextField(fields, ' '));
            if (ticks < 0)
                return false;
            times.total += static_cast<uint64_t>(ticks);
            if (field != 3 && field != 4)
                times.busy += static_cast<uint64_t>(ticks);
        }
        return true;
    };
    const auto busyShare = [](const Times& now, const Times& before) {
        return now.total <= before.total || now.busy < before.busy
                   ? -1.0
                   : static_cast<double>(now.busy - before.busy) / static_cast<double>(now.total - before.total);
    };
    const int maskCount = CPU_COUNT(&mask);
    double machineShare = -1;
    double busy = 0;
    bool compared = false;
    int machine = 0;
    findLine(places_.proc + "/stat", text_, [&](std::string_view line) {
        if (line.substr(0, 3) != "cpu")
            return true;
        if (line.size() > 3 && line[3] == ' ') {
            std::string_view fields = line.substr(3);
            fields.remove_prefix(std::min(fields.find_first_not_of(' '), fields.size()));
            Times now;
            if (readTicks(fields, now))
                machineShare = busyShare(now, std::exchange(lastMachine_, now));
            return !countMachine && machine_ > 0 && maskCount >= machine_;
        }
        if (line.size() < 4 || line[3] < '0' || line[3] > '9')
            return false;
        line.remove_prefix(3);
        const int64_t processor = leadingNumber(nextField(line, ' '));
        if (processor < 0 || processor >= CPU_SETSIZE)
            return false;
        ++machine;
        if (!CPU_ISSET(static_cast<int>(processor), &mask))
            return false;
        Times now;
        if (!readTicks(line, now))
            return false;
        const auto at = static_cast<size_t>(processor);
        if (at >= last_.size())
            last_.resize(at + 1);
        const double share = busyShare(now, std::exchange(last_[at], now));
        if (share >= 0) {
            busy += share;
            compared = true;
        }
        return false;
    });
    if (countMachine)
        machine_ = machine;
    if (machine_ > 0 && maskCount >= machine_)
        return machineShare >= 0 ? machineShare * machine_ : -1;
    return compared ? busy : -1;
}

long runnableTasks(const ProcessorLoadPlaces& places)
{
    // "0.41 0.52 0.60 2/345 6789": the runnable ones before the slash.
    char text[128];
    std::string_view fields = readStart(places.proc + "/loadavg", text, sizeof(text));
    for (int spaces = 0; spaces < 3 && !fields.empty(); ++spaces)
        nextField(fields, ' ');
    return fields.empty() ? -1 : static_cast<long>(leadingNumber(fields));
}

} // namespace utils::platform
