#pragma once
// The operating-system side of the load on the processors this process may
// use: whether one is free for a thread that looks at something instead of
// sleeping on it.
//
// What is read: the runnable tasks of the whole machine (the fourth field
// of /proc/loadavg, the reading thread included); the processors of the
// calling thread's affinity mask, no more than its cgroup's CPU quota over
// its period (cgroup v2 "cpu.max", and cgroup v1 "cpu.cfs_quota_us" over
// "cpu.cfs_period_us" of the cpu controller's mount: the process's group
// and each above it, in each tree; the smallest wins): the usable ones;
// the processors the machine lists (/proc/stat); and how many of the
// mask's processors were busy between two samples (their times in
// /proc/stat).
//
// The rule (processorsToSpare) and what it keeps:
// - A process that may use one processor, by its mask or by a quota,
//   never looks: the looking thread would take the processor of the
//   thread that brings what it looks for.
// - A processor to spare is a whole one: the busy time of the mask's
//   processors over the sample, the looking thread counted busy, leaves at
//   least kSpareMargin of them idle. A few idle ticks of processors that
//   are mostly busy are none.
// - With a mask of the whole machine, the runnable tasks must leave one
//   too: tasks that fill the machine give no look, neither when a tick of
//   the sample found a processor idle nor when the count dips for an
//   instant below the processors while the busy time shows them full.
// - The busy time tells the process's own processors from the rest of the
//   machine only where the mask leaves some of the machine out: there it
//   decides alone, whatever runs elsewhere.
// - What cannot be read gives no look (no runnable count) or leaves the
//   runnable count alone (no processor times).
// - The look waits for a processor to spare in two samples running
//   (ProcessorSampler::sampleSpare): tasks that fill the processors but
//   for a dip now and then, as a load that spins and sleeps by turns, give
//   none; a machine that stays idle loses one sample's looks.
// The paths of the process's cgroups change only when it moves to another
// group: a sampler reads them (/proc/self/cgroup, /proc/self/mountinfo) at
// most once in kPlacesMs, and the quotas themselves at every sample.

#include "core/Timeout.h"

#include <algorithm>
#include <sched.h>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace utils::platform {

struct ProcessorCounts {
    long runnable = -1; // runnable tasks of the machine; -1 when unreadable
    int usable = 0;     // processors the process may use
    int mask = 0;       // processors of the affinity mask; 0 when unknown
    int machine = 0;    // processors the machine lists; 0 when unknown
    // How many processors of the mask were busy, on average, since the
    // sample before (the first: since the machine started); -1 when
    // unknown (no /proc/stat, or no time passed).
    double busy = -1;
};

// The idle processors, in the mask's busy time over a sample, that make
// one to spare.
constexpr double kSpareMargin = 1.0;

// The one rule: a look before sleeping pays only while a processor of the
// process is left for the thread that brings what it looks for.
inline bool processorsToSpare(const ProcessorCounts& counts)
{
    if (counts.runnable <= 0 || counts.usable < 2)
        return false;
    if (counts.busy < 0)
        return counts.runnable < counts.usable;
    const bool idleOverSample = std::max(1.0, counts.busy) + kSpareMargin <= counts.usable;
    const bool maskSmallerThanMachine = counts.mask > 0 && counts.mask < counts.machine;
    return idleOverSample && (maskSmallerThanMachine || counts.runnable < counts.usable);
}

// Where the counts are read. Tests give folders of their own and the count
// of an affinity mask.
struct ProcessorLoadPlaces {
    std::string proc = "/proc";           // loadavg, stat, self/cgroup, self/mountinfo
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

// Where the quotas of the process's groups are read: each group's file,
// the process's own first, up to the top of the tree it sees.
struct QuotaFiles {
    std::vector<std::string> cpuMax;                        // cgroup v2
    std::vector<std::pair<std::string, std::string>> cfs;   // cgroup v1: quota, period
};

// Samples the counts with the processors of the mask that were busy since
// the sample before (the first: since the machine started, which is all a
// process that just began to wait can know); for a mask of the whole
// machine, from the machine's own line of /proc/stat. What does not change
// between samples, the cgroup paths and the machine's processor count, is
// read again after kPlacesMs by the clock it is given. One thread at a
// time.
class ProcessorSampler {
public:
    static constexpr int64_t kPlacesMs = 1000;

    explicit ProcessorSampler(ProcessorLoadPlaces places = {},
                              Timeout::Clock clock = &Timeout::steadyMilliseconds)
        : places_(std::move(places)), clock_(clock)
    {
    }
    ProcessorCounts sample();
    // Samples; true when this sample and the one before both leave a
    // processor to spare (processorsToSpare).
    bool sampleSpare();

private:
    struct Times {
        uint64_t busy = 0;
        uint64_t total = 0;
    };
    // The mask's processors busy since the sample before; -1 when unknown.
    // With countMachine it counts the machine's processors.
    double readTimes(const cpu_set_t& mask, bool countMachine);

    ProcessorLoadPlaces places_;
    Timeout::Clock clock_;
    QuotaFiles quotaFiles_;
    int machine_ = 0;         // processors /proc/stat listed at its last read
    int64_t placesReadAt_ = 0;
    bool placesRead_ = false;
    bool spareBefore_ = false; // the sample before left a processor to spare
    Times lastMachine_;       // the machine's line at the sample before
    std::vector<Times> last_; // by processor number, from their last read
    std::string text_;        // the last /proc/stat read, its storage kept
};

} // namespace utils::platform
