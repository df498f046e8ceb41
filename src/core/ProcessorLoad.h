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
// The machine's count bounds the count on the process's own processors;
// so does the time the processors of the mask were busy between two
// samples (/proc/stat), which tells the process's own processors from the
// rest of a machine that is busy elsewhere. A count below the usable
// processors means one of them is idle.

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace utils::platform {

struct ProcessorCounts {
    long runnable = -1; // runnable tasks of the machine; -1 when unreadable
    int usable = 0;     // processors the process may use
    // How many processors of the mask were busy, on average, since the
    // sample before (the first: since the machine started); -1 when
    // unknown (no /proc/stat, or no time passed).
    double busy = -1;
};

// The one rule: a look before sleeping pays only while a processor of the
// process is left for the thread that brings what it looks for. The
// reading thread itself counts as one busy processor.
inline bool processorsToSpare(const ProcessorCounts& counts)
{
    if (counts.runnable <= 0)
        return false;
    double own = static_cast<double>(counts.runnable);
    if (counts.busy >= 0)
        own = std::min(own, std::max(1.0, counts.busy));
    return own < counts.usable;
}

// Where the counts are read. Tests give folders of their own and the count
// of an affinity mask.
struct ProcessorLoadPlaces {
    std::string proc = "/proc";           // loadavg, self/cgroup, self/mountinfo
    std::string cgroup = "/sys/fs/cgroup"; // the cgroup v2 tree; the v1 cpu
                                           // controller's is where mountinfo says
    int affinity = -1;                    // -1: the calling thread's mask;
                                          // else processors 0 to affinity - 1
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

// Samples the counts with the processors of the mask that were busy since
// its previous sample (the first sample: since the machine started, which
// is all a process that just began to wait can know). One thread at a time.
class ProcessorSampler {
public:
    explicit ProcessorSampler(ProcessorLoadPlaces places = {}) : places_(std::move(places)) {}
    ProcessorCounts sample();

private:
    struct Times {
        uint64_t busy = 0;
        uint64_t total = 0;
    };
    ProcessorLoadPlaces places_;
    std::vector<Times> last_; // by processor number, from the last sample
};

} // namespace utils::platform
