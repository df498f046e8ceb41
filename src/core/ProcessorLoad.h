#pragma once
// The operating-system side of the load on the processors this process may
// use: whether one is free for a thread that looks at something instead of
// sleeping on it.
//
// The runnable tasks are those of the whole machine (the fourth field of
// /proc/loadavg, the reading thread included), the processors those of the
// calling thread's affinity mask, no more than its cgroup's CPU quota over
// its period (cgroup v2 "cpu.max", and cgroup v1 "cpu.cfs_quota_us" over
// "cpu.cfs_period_us" of the cpu controller's mount: the process's group
// and each above it, in each tree; the smallest wins).
// The machine's count bounds the count on the process's own processors, so
// a count below the usable processors means one of them is idle, whatever
// the other processors of the host do.

#include <string>

namespace utils::platform {

struct ProcessorCounts {
    long runnable = -1; // runnable tasks of the machine; -1 when unreadable
    int usable = 0;     // processors the process may use
};

// The one rule: a look before sleeping pays only while a processor of the
// process is left for the thread that brings what it looks for.
inline bool processorsToSpare(const ProcessorCounts& counts)
{
    return counts.runnable > 0 && counts.runnable < counts.usable;
}

// Where the counts are read. Tests give folders of their own and the count
// of an affinity mask.
struct ProcessorLoadPlaces {
    std::string proc = "/proc";           // loadavg, self/cgroup, self/mountinfo
    std::string cgroup = "/sys/fs/cgroup"; // the cgroup v2 tree; the v1 cpu
                                           // controller's is where mountinfo says
    int affinity = -1;                    // -1: the calling thread's mask
};

// The processors of the affinity mask, no more than the quota of the
// process's cgroup and of every group above it (quota / period, rounded
// down: a process granted half a processor has none to spare); at least 0.
int usableProcessors(const ProcessorLoadPlaces& places = {});

// The runnable tasks of the machine; -1 when they cannot be read.
long runnableTasks(const ProcessorLoadPlaces& places = {});

inline ProcessorCounts readProcessorCounts(const ProcessorLoadPlaces& places = {})
{
    return {runnableTasks(places), usableProcessors(places)};
}

} // namespace utils::platform
