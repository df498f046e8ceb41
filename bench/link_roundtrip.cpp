// The round trip of KXC_sendCommand("status") over a pseudo-terminal, TCP
// and UDP, beside the bare round trip of the same command through the same
// simulated device: the command's bytes written and its answer read on the
// transport directly, without the library. Medians in microseconds and their
// ratio, over seven series of 2,000 rounds each; quiet, and loaded with twice
// as many busy loops as the machine has processors (started and ended here).
// "library_mean_us" and "caller_cpu_us" are the library's mean time and the
// calling thread's processor time per command.
// "look_share" tells in how many of the series the waiting caller looked at
// the link before sleeping (a processor of the process was idle when the
// series began and when the series before began): 0 on a machine whose
// processors are all busy.

#include "api/ApiFixture.h"
#include "BusyLoops.h"
#include "core/ProcessorLoad.h"
#include "dp/DpCodec.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 2000;
constexpr int kSeries = 7;

double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? 0 : samples[samples.size() / 2];
}

// The processor time the calling thread has used.
double threadCpuMicroseconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

int openBare(kxsim::LinkKind kind, const kxsim::SimDevice& device)
{
    if (kind == kxsim::LinkKind::Pty) {
        const int fd = ::open(device.ptyPath().c_str(), O_RDWR | O_NOCTTY);
        termios tio{};
        if (fd >= 0 && ::tcgetattr(fd, &tio) == 0) {
            cfmakeraw(&tio);
            ::tcsetattr(fd, TCSANOW, &tio);
        }
        return fd;
    }
    const int fd = ::socket(AF_INET, kind == kxsim::LinkKind::Udp ? SOCK_DGRAM : SOCK_STREAM, 0);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(device.port());
    peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (kind == kxsim::LinkKind::Tcp) {
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One command written, its answer read whole.
bool bareRound(int fd, const std::vector<uint8_t>& command)
{
    if (::write(fd, command.data(), command.size()) != static_cast<ssize_t>(command.size()))
        return false;
    uint8_t answer[512];
    int have = 0;
    while (have < static_cast<int>(sizeof answer)) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0)
            return false;
        const ssize_t n = ::read(fd, answer + have, sizeof answer - static_cast<std::size_t>(have));
        if (n <= 0)
            return false;
        have += static_cast<int>(n);
        if (DP_getMessageLengthStrict(answer, have) > 0)
            return true;
    }
    return false;
}

// One connection's rounds: the library's and the bare ones alternate so that
// both meet the same load. False when a link did not open.
bool measureOnce(kxsim::LinkKind kind, kxsim::SimDevice& device, kxsim::SimDevice& bareDevice,
                 std::vector<double>& library, std::vector<double>& bare, double& libraryCpu, int& failures)
{
    KXC_HANDLE connection = kxtest::openThroughApi(kind, device);
    KXC_HANDLE lin = KXC_getChannelHandle(connection, 1);
    if (!lin || KXC_sendCommand(lin, "status") != KXC_OK) {
        KXC_close(connection);
        return false;
    }
    // The very bytes the library sends.
    std::vector<uint8_t> command;
    for (const kxsim::ReceivedCommand& c : device.received())
        if (c.name == "status")
            command = c.bytes;
    const int fd = openBare(kind, bareDevice);
    if (fd < 0) {
        KXC_close(connection);
        return false;
    }
    for (int i = 0; i < kRounds; ++i) {
        const double cpuBefore = threadCpuMicroseconds();
        auto begin = Clock::now();
        failures += KXC_sendCommand(lin, "status") != KXC_OK;
        library.push_back(std::chrono::duration<double, std::micro>(Clock::now() - begin).count());
        libraryCpu += threadCpuMicroseconds() - cpuBefore;
        begin = Clock::now();
        failures += !bareRound(fd, command);
        bare.push_back(std::chrono::duration<double, std::micro>(Clock::now() - begin).count());
    }
    ::close(fd);
    KXC_close(connection);
    kestrix::setSerialPortPathResolver({});
    return true;
}

void BM_SendCommandBesideBareEcho(benchmark::State& state)
{
    const auto kind = static_cast<kxsim::LinkKind>(state.range(0));
    std::unique_ptr<kxbench::BusyLoops> load;
    if (state.range(1) != 0)
        load = std::make_unique<kxbench::BusyLoops>();
    // Two devices of one kind: the library holds one, the bare rounds use
    // the other.
    kxsim::SimDevice device(kind, kxtest::apiDeviceConfig());
    kxsim::SimDevice bareDevice(kind, kxtest::apiDeviceConfig());
    device.start();
    bareDevice.start();
    for (auto _ : state) {
        // Where the scheduler places a connection's threads sways a whole
        // series: each series has a connection of its own, and the ratio
        // quoted is the median of the series' ratios.
        std::vector<double> library;
        std::vector<double> bare;
        std::vector<double> ratios;
        int failures = 0;
        int looks = 0;
        double libraryCpu = 0;
        // Sampled as the library samples: the busy time since the sample
        // before (the series before), a processor to spare in two samples
        // running.
        utils::platform::ProcessorSampler sampler;
        sampler.sampleSpare();
        for (int series = 0; series < kSeries; ++series) {
            looks += sampler.sampleSpare();
            std::vector<double> seriesLibrary;
            std::vector<double> seriesBare;
            if (!measureOnce(kind, device, bareDevice, seriesLibrary, seriesBare, libraryCpu, failures)) {
                state.SkipWithError("a link did not open");
                return;
            }
            ratios.push_back(median(seriesLibrary) / median(seriesBare));
            library.insert(library.end(), seriesLibrary.begin(), seriesLibrary.end());
            bare.insert(bare.end(), seriesBare.begin(), seriesBare.end());
        }
        state.counters["library_p50_us"] = median(library);
        state.counters["library_mean_us"] =
            std::accumulate(library.begin(), library.end(), 0.0) / static_cast<double>(library.size());
        state.counters["caller_cpu_us"] = libraryCpu / static_cast<double>(library.size());
        state.counters["bare_p50_us"] = median(bare);
        state.counters["ratio"] = median(ratios);
        state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
        state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
        state.counters["failures"] = failures;
        state.counters["look_share"] = static_cast<double>(looks) / kSeries;
        state.counters["busy_loops"] = load ? static_cast<double>(load->size()) : 0;
    }
    device.stop();
    bareDevice.stop();
}
BENCHMARK(BM_SendCommandBesideBareEcho)
    ->ArgNames({"link", "loaded"})
    ->ArgsProduct({{static_cast<int>(kxsim::LinkKind::Pty), static_cast<int>(kxsim::LinkKind::Tcp),
                    static_cast<int>(kxsim::LinkKind::Udp)},
                   {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
