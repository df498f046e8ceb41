// Whether the processors this process may use have one to spare, over a
// fixture process table and cgroup tree, and over the system's own.

#include "core/ProcessorLoad.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using utils::platform::ProcessorCounts;
using utils::platform::ProcessorLoadPlaces;

class ProcessorLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(root_.empty());
        fs::create_directories(root_ / "proc/self");
        fs::create_directories(root_ / "cgroup");
        places_.proc = (root_ / "proc").string();
        places_.cgroup = (root_ / "cgroup").string();
    }

    // runnable: the count /proc/loadavg shows for the whole host.
    void host(long runnable)
    {
        std::ofstream(root_ / "proc/loadavg") << "0.41 0.52 0.60 " << runnable << "/345 6789\n";
    }
    void group(const std::string& path)
    {
        std::ofstream(root_ / "proc/self/cgroup") << "0::" << path << "\n";
    }
    void cpuMax(const std::string& path, const std::string& text)
    {
        fs::create_directories(root_ / "cgroup" / path);
        std::ofstream(root_ / "cgroup" / path / "cpu.max") << text << "\n";
    }
    // The cpu controller on cgroup v1, mounted at cgroup/cpu,cpuacct showing
    // the hierarchy's group root; the process in group path.
    void v1Group(const std::string& path, const std::string& root = "/")
    {
        std::ofstream(root_ / "proc/self/cgroup") << "5:cpuset:/elsewhere\n4:cpuacct,cpu:" << path
                                                  << "\n1:name=systemd:/elsewhere\n0::/\n";
        std::ofstream(root_ / "proc/self/mountinfo")
            << "36 27 0:32 / " << (root_ / "cgroup").string() << " rw,relatime - tmpfs tmpfs rw,mode=755\n"
            << "38 36 0:34 / " << (root_ / "cgroup/cpuset").string()
            << " rw,relatime shared:9 - cgroup cgroup rw,cpuset\n"
            << "37 36 0:33 " << root << " " << v1Tree().string()
            << " rw,nosuid,nodev,noexec,relatime shared:8 - cgroup cgroup rw,cpu,cpuacct\n";
    }
    fs::path v1Tree() const { return root_ / "cgroup/cpu,cpuacct"; }
    void cfsQuota(const std::string& path, const char* quota, const char* period)
    {
        fs::create_directories(v1Tree() / path);
        if (quota)
            std::ofstream(v1Tree() / path / "cpu.cfs_quota_us") << quota << "\n";
        if (period)
            std::ofstream(v1Tree() / path / "cpu.cfs_period_us") << period << "\n";
    }
    // The processors' times in /proc/stat: one {user, idle, steal} per
    // processor, counted from a base of 1000 ticks each.
    struct Ticks {
        int user = 0;
        int idle = 0;
        int steal = 0;
    };
    void times(const std::vector<Ticks>& processors)
    {
        std::ofstream stat(root_ / "proc/stat");
        // The machine's line adds its processors' up.
        Ticks machine;
        for (const Ticks& t : processors) {
            machine.user += 1000 + t.user;
            machine.idle += 1000 + t.idle;
            machine.steal += t.steal;
        }
        stat << "cpu  " << machine.user << " 0 0 " << machine.idle << " 0 0 0 " << machine.steal << " 0 0\n";
        for (size_t i = 0; i < processors.size(); ++i) {
            const Ticks& t = processors[i];
            stat << "cpu" << i << " " << 1000 + t.user << " 0 0 " << 1000 + t.idle << " 0 0 0 " << t.steal
                 << " 0 0\n";
        }
        stat << "intr 12 0 0\nctxt 345\nprocs_running 3\n";
    }
    bool spins(int affinity)
    {
        places_.affinity = affinity;
        return utils::platform::processorsToSpare(utils::platform::readProcessorCounts(places_));
    }

    kxtest::TempFolder folder_{"kx_load"};
    const fs::path root_ = folder_.path();
    ProcessorLoadPlaces places_;
};

// The host has 64 processors, nearly all idle: what counts is the
// processors the process may use.
TEST_F(ProcessorLoad, LooksOnlyWhileAProcessorOfTheProcessIsIdle)
{
    group("/kx.slice/run.scope");
    cpuMax("kx.slice/run.scope", "max 100000");
    // Allowed 2 by its mask, both busy (the looking thread is one of them).
    host(2);
    EXPECT_FALSE(spins(2));
    // Allowed 8, one busy.
    host(1);
    EXPECT_TRUE(spins(8));
    // Allowed 8, seven busy and the one that would look.
    host(8);
    EXPECT_FALSE(spins(8));
    host(7);
    EXPECT_TRUE(spins(8));
    // A single processor never has one to spare.
    host(1);
    EXPECT_FALSE(spins(1));
}

// A machine busy elsewhere: the runnable count alone is at or above the
// process's processors, their busy time tells whether a whole one of them
// is idle. A mask of the whole machine needs both.
TEST_F(ProcessorLoad, TheBusyTimeOfTheMaskTellsItsOwnProcessorsFromTheMachine)
{
    group("/kx.slice/run.scope");
    cpuMax("kx.slice/run.scope", "max 100000");
    struct Case {
        const char* what;
        int affinity;
        long runnable;            // the machine's
        std::vector<Ticks> after; // since the first sample; one a processor of the machine
        bool spins;
    };
    const Case cases[] = {
        {"one of two idle", 2, 6, {{100, 0}, {0, 100}, {100, 0}, {100, 0}}, true},
        {"one of two half busy, the other idle", 2, 6, {{50, 50}, {0, 100}, {100, 0}, {100, 0}}, true},
        {"both partly busy, one processor idle in all", 2, 6, {{50, 50}, {50, 50}, {100, 0}, {100, 0}}, true},
        {"one busy, the other mostly", 2, 6, {{100, 0}, {40, 60}, {100, 0}, {100, 0}}, false},
        {"both busy", 2, 6, {{100, 0}, {100, 0}, {0, 100}, {0, 100}}, false},
        {"both busy, the machine's count below them", 2, 1, {{100, 0}, {100, 0}, {0, 100}, {0, 100}}, false},
        {"one busy, the other's host gave its time elsewhere", 2, 6, {{100, 0}, {10, 0, 90}, {0, 100}, {0, 100}}, false},
        {"one processor, idle", 1, 6, {{0, 100}, {100, 0}, {100, 0}, {100, 0}}, false},
        {"two of three busy", 3, 6, {{100, 0}, {100, 0}, {0, 100}, {100, 0}}, true},
        {"three busy but for an idle tick each", 3, 6, {{80, 20}, {80, 20}, {80, 20}, {100, 0}}, false},
        // The mask of the whole machine: its runnable tasks must leave a
        // processor too.
        {"whole machine, three of four busy, six runnable", 4, 6, {{100, 0}, {100, 0}, {100, 0}, {0, 100}}, false},
        {"whole machine, all idle, six runnable", 4, 6, {{0, 100}, {0, 100}, {0, 100}, {0, 100}}, false},
        {"whole machine, three of four busy, three runnable", 4, 3, {{100, 0}, {100, 0}, {100, 0}, {0, 100}}, true},
        {"whole machine, all busy, three runnable for an instant", 4, 3, {{100, 0}, {100, 0}, {100, 0}, {100, 0}}, false},
        {"whole machine, an idle tick each, three runnable", 4, 3, {{80, 20}, {80, 20}, {80, 20}, {80, 20}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host(c.runnable);
        places_.affinity = c.affinity;
        utils::platform::ProcessorSampler sampler(places_);
        // The first sample compares with the machine's start: each
        // processor busy half of its 2000 ticks.
        times({{}, {}, {}, {}});
        EXPECT_DOUBLE_EQ(sampler.sample().busy, 0.5 * c.affinity);
        times(c.after);
        const ProcessorCounts counts = sampler.sample();
        EXPECT_EQ(counts.machine, 4);
        EXPECT_EQ(counts.mask, c.affinity);
        EXPECT_EQ(utils::platform::processorsToSpare(counts), c.spins) << "busy " << counts.busy;
    }
    // A machine of 15 that its runnable tasks fill, one idle tick of 5 in
    // the sample: no look, nor when the count dips below the processors.
    ProcessorCounts filled;
    filled.runnable = 46;
    filled.usable = filled.mask = filled.machine = 15;
    filled.busy = 14.8;
    EXPECT_FALSE(utils::platform::processorsToSpare(filled));
    filled.runnable = 14;
    EXPECT_FALSE(utils::platform::processorsToSpare(filled));
    // Without processor times the runnable count decides.
    filled.busy = -1;
    EXPECT_TRUE(utils::platform::processorsToSpare(filled));
}

// The look waits for a processor to spare in two samples running: one
// sample's dip of a load that fills the processors gives none.
TEST_F(ProcessorLoad, AProcessorToSpareIsOneInTwoSamplesRunning)
{
    group("/kx");
    places_.affinity = 2;
    utils::platform::ProcessorSampler sampler(places_);
    std::vector<Ticks> at(4, Ticks{1000, 0});
    times(at);
    // Processor 0 idle or busy over the next sample, the other three busy.
    const auto next = [&](bool idle) {
        for (std::size_t i = 0; i < at.size(); ++i) {
            const bool free = i == 0 && idle;
            at[i].user += free ? 0 : 100;
            at[i].idle += free ? 100 : 0;
        }
        times(at);
        return sampler.sampleSpare();
    };
    host(6);
    EXPECT_FALSE(sampler.sampleSpare()); // since the machine started: mostly busy
    EXPECT_FALSE(next(true));
    EXPECT_TRUE(next(true));
    EXPECT_TRUE(next(true));
    EXPECT_FALSE(next(false));
    EXPECT_FALSE(next(true));
    EXPECT_TRUE(next(true));
}

// A quota of one processor, in either tree, leaves none to spare, however
// idle the mask and the machine.
TEST_F(ProcessorLoad, AQuotaOfOneProcessorGivesNoLookOnAnIdleMask)
{
    for (const bool v1 : {true, false}) {
        for (const int affinity : {4, 2}) {
            SCOPED_TRACE(std::string(v1 ? "cgroup v1" : "cgroup v2") + ", mask of " + std::to_string(affinity));
            fs::remove_all(root_ / "cgroup");
            if (v1) {
                v1Group("/kx");
                cfsQuota("kx", "100000", "100000");
            } else {
                fs::remove(root_ / "proc/self/mountinfo");
                group("/kx");
                cpuMax("kx", "150000 100000");
            }
            host(1);
            places_.affinity = affinity;
            utils::platform::ProcessorSampler sampler(places_);
            times({{}, {}, {}, {}});
            sampler.sample();
            times({{0, 100}, {0, 100}, {0, 100}, {0, 100}});
            const ProcessorCounts counts = sampler.sample();
            EXPECT_EQ(counts.usable, 1);
            EXPECT_FALSE(utils::platform::processorsToSpare(counts));
        }
    }
}

// The groups' paths are read again after a second by the sampler's clock;
// the quotas at every sample.
TEST_F(ProcessorLoad, TheSamplerReadsTheGroupsPathsOnceASecond)
{
    static int64_t now = 0;
    now = 5000;
    group("/a");
    cpuMax("a", "300000 100000");
    cpuMax("b", "200000 100000");
    host(1);
    places_.affinity = 8;
    utils::platform::ProcessorSampler sampler(places_, [] { return now; });
    EXPECT_EQ(sampler.sample().usable, 3);
    // Moved to another group: seen a second after the paths were read.
    group("/b");
    now += utils::platform::ProcessorSampler::kPlacesMs - 1;
    EXPECT_EQ(sampler.sample().usable, 3);
    // The quota itself is read at every sample.
    cpuMax("a", "400000 100000");
    EXPECT_EQ(sampler.sample().usable, 4);
    now += 1;
    EXPECT_EQ(sampler.sample().usable, 2);
    // A clock that went back reads them again.
    group("/a");
    now -= 10;
    EXPECT_EQ(sampler.sample().usable, 4);
    // A mask of the whole machine reads the processor times only with the
    // paths: the machine's count stays that of their last read.
    places_.affinity = 4;
    utils::platform::ProcessorSampler whole(places_, [] { return now; });
    times({{}, {}, {}, {}});
    EXPECT_EQ(whole.sample().machine, 4);
    fs::remove(root_ / "proc/stat");
    EXPECT_EQ(whole.sample().machine, 4);
    now += utils::platform::ProcessorSampler::kPlacesMs;
    EXPECT_EQ(whole.sample().machine, 0);
}

// What cannot be compared leaves the machine's count.
TEST_F(ProcessorLoad, UnreadableProcessorTimesLeaveTheMachinesCount)
{
    group("/kx");
    host(4);
    places_.affinity = 2;
    utils::platform::ProcessorSampler sampler(places_);
    // No /proc/stat at all.
    EXPECT_LT(sampler.sample().busy, 0);
    EXPECT_LT(sampler.sample().busy, 0);
    // Malformed lines, and no time passed between two samples.
    std::ofstream(root_ / "proc/stat") << "cpu0 12 x 3\ncpu1\ncpux 1 2\n";
    EXPECT_LT(sampler.sample().busy, 0);
    times({{}, {}});
    sampler.sample();
    EXPECT_LT(sampler.sample().busy, 0);
    EXPECT_FALSE(utils::platform::processorsToSpare(sampler.sample()));
}

TEST_F(ProcessorLoad, TheCgroupQuotaBoundsTheProcessors)
{
    struct Case { const char* what; const char* own; const char* parent; const char* root; int usable; };
    const Case cases[] = {
        {"no quota", "max 100000", nullptr, nullptr, 64},
        {"two processors", "200000 100000", nullptr, nullptr, 2},
        {"one and a half: one", "150000 100000", nullptr, nullptr, 1},
        {"half a processor: none", "50000 100000", nullptr, nullptr, 0},
        {"the parent's quota", "max 100000", "300000 100000", nullptr, 3},
        {"the smaller of two", "500000 100000", "300000 100000", nullptr, 3},
        {"the root of a container's tree", nullptr, nullptr, "400000 100000", 4},
        {"beyond the mask", "8000000 100000", nullptr, nullptr, 64},
        {"a text of another form", "lots", "100000 0", nullptr, 64},
    };
    group("/kx.slice/run.scope/");
    for (const Case& c : cases) {
        fs::remove_all(root_ / "cgroup");
        fs::create_directories(root_ / "cgroup");
        if (c.own)
            cpuMax("kx.slice/run.scope", c.own);
        if (c.parent)
            cpuMax("kx.slice", c.parent);
        if (c.root)
            cpuMax("", c.root);
        places_.affinity = 64;
        EXPECT_EQ(utils::platform::usableProcessors(places_), c.usable) << c.what;
    }
    // Allowed 64 by its mask on an idle host, 2 by its quota, both busy.
    fs::remove_all(root_ / "cgroup");
    cpuMax("kx.slice/run.scope", "200000 100000");
    host(2);
    EXPECT_FALSE(spins(64));
    host(1);
    EXPECT_TRUE(spins(64));
}

TEST_F(ProcessorLoad, TheCgroupV1QuotaBoundsTheProcessors)
{
    // A group's quota and period; nullptr: no such file.
    struct Quota { const char* quota; const char* period; };
    struct Case { const char* what; Quota own, parent, root; const char* cpuMax; int usable; };
    const Quota none{"-1", "100000"};
    const Quota absent{nullptr, nullptr};
    const Case cases[] = {
        {"no quota anywhere", none, none, none, nullptr, 64},
        {"one processor", {"100000", "100000"}, none, none, nullptr, 1},
        {"the parent's one processor", none, {"100000", "100000"}, none, nullptr, 1},
        {"the smaller of two", {"500000", "100000"}, {"300000", "50000"}, none, nullptr, 5},
        {"half a processor: none", {"50000", "100000"}, none, none, nullptr, 0},
        {"beyond the mask", {"8000000", "100000"}, none, none, nullptr, 64},
        {"the mount's own group", absent, absent, {"200000", "100000"}, nullptr, 2},
        {"a quota that is no number", {"lots", "100000"}, none, none, nullptr, 64},
        {"a period of 0", {"100000", "0"}, none, none, nullptr, 64},
        {"no period", {"100000", nullptr}, none, none, nullptr, 64},
        {"no quota file", {nullptr, "100000"}, absent, absent, nullptr, 64},
        {"v2 smaller than v1", {"400000", "100000"}, none, none, "300000 100000", 3},
        {"v1 smaller than v2", {"200000", "100000"}, none, none, "300000 100000", 2},
    };
    v1Group("/kx/run/");
    for (const Case& c : cases) {
        fs::remove_all(root_ / "cgroup");
        fs::create_directories(root_ / "cgroup");
        cfsQuota("kx/run", c.own.quota, c.own.period);
        cfsQuota("kx", c.parent.quota, c.parent.period);
        cfsQuota("", c.root.quota, c.root.period);
        if (c.cpuMax)
            cpuMax("", c.cpuMax);
        places_.affinity = 64;
        EXPECT_EQ(utils::platform::usableProcessors(places_), c.usable) << c.what;
    }

    // One processor of its own or of its parent: no look on an idle host of
    // 64; none: the look the mask allows.
    host(1);
    for (const char* quoted : {"kx/run", "kx"}) {
        fs::remove_all(root_ / "cgroup");
        cfsQuota("kx/run", "-1", "100000");
        cfsQuota(quoted, "100000", "100000");
        EXPECT_FALSE(spins(64)) << quoted;
    }
    fs::remove_all(root_ / "cgroup");
    cfsQuota("kx/run", "-1", "100000");
    EXPECT_TRUE(spins(64));
}

// A container's mount shows its own part of the hierarchy: the process's
// group is found below the mount's root, and a group outside that root is
// not looked for (the mount's own group still is).
TEST_F(ProcessorLoad, TheCgroupV1MountShowsPartOfTheHierarchy)
{
    places_.affinity = 64;
    v1Group("/docker/abc/run", "/docker/abc");
    cfsQuota("run", "300000", "100000");
    cfsQuota("", "400000", "100000");
    EXPECT_EQ(utils::platform::usableProcessors(places_), 3);
    v1Group("/docker/abc", "/docker/abc");
    EXPECT_EQ(utils::platform::usableProcessors(places_), 4);
    v1Group("/docker/abcd/run", "/docker/abc");
    EXPECT_EQ(utils::platform::usableProcessors(places_), 4);
    v1Group("/run/../..", "/");
    EXPECT_EQ(utils::platform::usableProcessors(places_), 4);
    // The cpu controller's mount after many others, one of them very long.
    v1Group("/docker/abc/run", "/docker/abc");
    std::string lines;
    for (int other = 0; other < 300; ++other)
        lines += std::to_string(100 + other) + " 36 0:99 / /mnt/other" + std::to_string(other) +
                 " rw - ext4 /dev/sda1 rw\n";
    lines += "99 36 0:98 / /mnt/" + std::string(5000, 'x') + " rw - ext4 /dev/sda2 rw\n";
    {
        std::ifstream in(root_ / "proc/self/mountinfo");
        lines += std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::ofstream(root_ / "proc/self/mountinfo") << lines;
    EXPECT_EQ(utils::platform::usableProcessors(places_), 3);
    // No mount of the cpu controller: nothing of v1 is read.
    std::ofstream(root_ / "proc/self/mountinfo")
        << "38 36 0:34 / " << v1Tree().string() << " rw,relatime - cgroup cgroup rw,cpuacct\n";
    EXPECT_EQ(utils::platform::usableProcessors(places_), 64);
    fs::remove(root_ / "proc/self/mountinfo");
    EXPECT_EQ(utils::platform::usableProcessors(places_), 64);
}

TEST_F(ProcessorLoad, WhatCannotBeReadGivesNoLook)
{
    // No loadavg: no look, whatever the processors.
    EXPECT_EQ(utils::platform::runnableTasks(places_), -1);
    EXPECT_FALSE(spins(8));
    std::ofstream(root_ / "proc/loadavg") << "0.41 0.52\n";
    EXPECT_EQ(utils::platform::runnableTasks(places_), -1);
    EXPECT_FALSE(spins(8));
    // No cgroup line of version 2, and no mount of the version 1 tree: the
    // mask alone.
    std::ofstream(root_ / "proc/self/cgroup") << "12:cpu,cpuacct:/kx\n";
    places_.affinity = 6;
    EXPECT_EQ(utils::platform::usableProcessors(places_), 6);
    // A group outside the tree this process sees: the root's quota only.
    group("/../outside");
    cpuMax("", "300000 100000");
    EXPECT_EQ(utils::platform::usableProcessors(places_), 3);
}

// Confines the calling thread to the first processor of its mask; false
// when the mask cannot be set.
bool confineToFirstProcessor()
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (::sched_getaffinity(0, sizeof(mask), &mask) != 0)
        return false;
    int first = 0;
    while (first < CPU_SETSIZE && !CPU_ISSET(first, &mask))
        ++first;
    CPU_ZERO(&mask);
    CPU_SET(first, &mask);
    return ::sched_setaffinity(0, sizeof(mask), &mask) == 0;
}

// The system's own: a thread confined to one processor never looks.
TEST(ProcessorLoadSystem, TheAffinityMaskBoundsTheProcessors)
{
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    const int usable = utils::platform::usableProcessors();
    EXPECT_GE(usable, 0);
    EXPECT_LE(usable, online);
    EXPECT_GE(utils::platform::runnableTasks(), 1);
    bool confinedOne = false;
    int confined = -1;
    bool spare = true;
    std::thread([&] {
        confinedOne = confineToFirstProcessor();
        if (!confinedOne)
            return;
        confined = utils::platform::usableProcessors();
        spare = utils::platform::processorsToSpare(utils::platform::readProcessorCounts());
    }).join();
    if (!confinedOne)
        GTEST_SKIP() << "a thread's affinity mask cannot be set here";
    EXPECT_LE(confined, 1);
    EXPECT_FALSE(spare);
}

// The system's own processor times: for a thread confined to one processor
// of a larger machine, a second sample tells how busy that processor was.
TEST(ProcessorLoadSystem, TheProcessorTimesOfTheMaskAreRead)
{
    bool confinedOne = false;
    ProcessorCounts counts;
    std::thread([&] {
        confinedOne = confineToFirstProcessor();
        if (!confinedOne)
            return;
        utils::platform::ProcessorSampler sampler;
        sampler.sample();
        // A tick of the processors' clock passes within 10 ms.
        for (int i = 0; i < 100 && counts.busy < 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            counts = sampler.sample();
        }
    }).join();
    if (!confinedOne)
        GTEST_SKIP() << "a thread's affinity mask cannot be set here";
    ASSERT_GE(counts.machine, 1);
    if (counts.machine == 1)
        GTEST_SKIP() << "a machine of one processor";
    EXPECT_EQ(counts.mask, 1);
    ASSERT_GE(counts.busy, 0) << "no tick passed on the thread's processor in 2 s";
    EXPECT_LE(counts.busy, 1 + 1e-9);
}

} // namespace
