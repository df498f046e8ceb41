// The memory a log holds and gives back, through the handle API as an
// application uses it: 3 logs in a row, each taking 300,000 application
// comments of 45 characters, into a folder that does not exist (nothing can
// be written: each log holds what its memory budget, max_memorysize of
// 10 MiB, takes) and into a writable one. Resident memory (RSS) above the
// start of the rounds: the peak while they run (sampled every millisecond)
// and what is left 0.5 s after the last log ends. Each kind runs in a
// process of its own, forked from the same start, so that the two are
// compared on the same ground. Machine-dependent: the figures are for
// reading, not asserted.

#include "kestrix/kestrix.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kRounds = 3;
constexpr int kComments = 300000;

double residentMiB()
{
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

const std::string& writableFolder()
{
    static const std::string made = [] {
        char pattern[] = "/dev/shm/kx_log_memory_XXXXXX";
        const char* created = ::mkdtemp(pattern);
        return created ? std::string(created) + "/" : std::string("/tmp/");
    }();
    return made;
}

struct Figures {
    double start = 0; // MiB resident before the first log
    double peak = 0;  // the most while the logs ran
    double left = 0;  // 0.5 s after the last log ended
};

Figures rounds(const std::string& folder)
{
    KXC_HANDLE root = nullptr;
    KXC_createHandle(nullptr, "", &root);
    Figures figures;
    figures.start = residentMiB();
    std::atomic<bool> running{true};
    std::atomic<double> peak{figures.start};
    std::thread sampler([&] {
        while (running.load()) {
            const double now = residentMiB();
            if (now > peak.load())
                peak.store(now);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const std::string comment = "add comment=" + std::string(45, 'c');
    for (int round = 0; round < kRounds; ++round) {
        KXC_HANDLE log = nullptr;
        const std::string path = "new_logfile=memory log_format=1 file_path=" + folder;
        if (KXC_createHandle(root, path.c_str(), &log) != 0)
            break;
        KXC_execute(log, "start");
        KXC_execute(log, ("write filename=" + folder + "comments" + std::to_string(round) + ".asc").c_str());
        for (int i = 0; i < kComments; ++i)
            KXC_execute(log, comment.c_str());
        KXC_destroy(log);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    running.store(false);
    sampler.join();
    figures.peak = peak.load();
    figures.left = residentMiB();
    KXC_releaseHandle(root);
    // The logs' files, under the names the library gave them.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        std::filesystem::remove(entry.path(), error);
    return figures;
}

// The rounds in a child process, which hands its figures back on a pipe.
Figures roundsApart(const std::string& folder)
{
    Figures figures;
    int ends[2];
    if (::pipe(ends) != 0)
        return figures;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        figures = rounds(folder);
        const ssize_t sent = ::write(ends[1], &figures, sizeof figures);
        ::_exit(sent == static_cast<ssize_t>(sizeof figures) ? 0 : 1);
    }
    ::close(ends[1]);
    if (child > 0) {
        if (::read(ends[0], &figures, sizeof figures) != static_cast<ssize_t>(sizeof figures))
            figures = Figures{};
        ::waitpid(child, nullptr, 0);
    }
    ::close(ends[0]);
    return figures;
}

void BM_LogMemory(benchmark::State& state)
{
    Figures writable;
    Figures missing;
    for (auto _ : state) {
        writable = roundsApart(writableFolder());
        missing = roundsApart(writableFolder() + "missing/");
    }
    ::rmdir(writableFolder().c_str());
    state.counters["writable peak MiB"] = writable.peak - writable.start;
    state.counters["writable left MiB"] = writable.left - writable.start;
    state.counters["unwritable peak MiB"] = missing.peak - missing.start;
    state.counters["unwritable left MiB"] = missing.left - missing.start;
    state.counters["left beyond writable MiB"] = missing.left - writable.left;
}

BENCHMARK(BM_LogMemory)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
