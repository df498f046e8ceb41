// Frame reports at the link's full rate: the simulated device sends "frep"
// reports over UDP and TCP as fast as it can for 5 s, and the library takes
// each one to a frame callback (once also into an ASCII log file). Reported:
// frames sent and received, the rate, the losses and the library's error
// reports of type -1 (the way a dropped message is reported), beside the rate
// at which a bare socket takes the same stream; quiet, and loaded with twice
// as many busy loops as processors. Every frame not received must have been
// reported lost (status 3): "unaccounted" counts the others.

#include "BusyLoops.h"
#include "CounterNames.h"
#include "api/ApiFixture.h"
#include "core/LogsFolderCache.h"
#include "log/LogConfig.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

// Every run of this program carries all of its counters.
constexpr const char* kCounters[] = {"sent", "received", "lost", "loss_reports", "unaccounted", "status1", "status2",
                                      "status3", "status4", "status5", "status6", "status7", "status8",
                                      "frames_per_s", "bare_frames_per_s"};

using Clock = std::chrono::steady_clock;
constexpr auto kFlood = std::chrono::seconds(5);

std::atomic<uint64_t> framesReceived{0};
std::atomic<uint64_t> errorReports{0};
std::atomic<uint64_t> errorsByStatus[9];

void onFrame(KXC_HANDLE, _KXC_FRAME)
{
    framesReceived.fetch_add(1, std::memory_order_relaxed);
}

void onError(KXC_HANDLE, _KXC_ERROR error)
{
    if (error.type == -1) {
        errorReports.fetch_add(1, std::memory_order_relaxed);
        errorsByStatus[error.status < 9 ? error.status : 0].fetch_add(1, std::memory_order_relaxed);
    }
}

// Sends frames for the flood's time; the number sent.
uint64_t flood(kxsim::SimDevice& device)
{
    uint64_t sent = 0;
    const auto end = Clock::now() + kFlood;
    while (Clock::now() < end) {
        for (int i = 0; i < 64; ++i) {
            const auto counter = static_cast<uint8_t>(sent);
            if (device.send(kxsim::reports::frep(1, static_cast<int32_t>(sent), 0, {0x10, counter, 0x55})))
                ++sent;
        }
    }
    return sent;
}

// The same stream taken by a plain socket that only counts the messages.
double bareRate(kxsim::LinkKind kind)
{
    kxsim::SimDevice device(kind, kxtest::apiDeviceConfig());
    device.start();
    const int fd = ::socket(AF_INET, kind == kxsim::LinkKind::Udp ? SOCK_DGRAM : SOCK_STREAM, 0);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(device.port());
    peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0)
        return 0;
    int bytes = 4 * 1024 * 1024;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    // The device learns where a datagram peer is from what it receives.
    const uint8_t hello = 0;
    (void)!::send(fd, &hello, 1, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::size_t frameLength = kxsim::reports::frep(1, 0, 0, {0x10, 0, 0x55}).size();
    std::atomic<bool> done{false};
    uint64_t receivedBytes = 0;
    uint64_t datagrams = 0;
    std::thread reader([&] {
        uint8_t buffer[65536];
        while (!done.load()) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                receivedBytes += static_cast<uint64_t>(n);
                ++datagrams;
            }
        }
    });
    const auto start = Clock::now();
    flood(device);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    done.store(true);
    reader.join();
    ::close(fd);
    device.stop();
    const double received = kind == kxsim::LinkKind::Udp ? static_cast<double>(datagrams)
                                                          : static_cast<double>(receivedBytes / frameLength);
    return received / seconds;
}

void BM_FrameFlood(benchmark::State& state)
{
    kxbench::declareCounters(state, kCounters);
    const auto kind = static_cast<kxsim::LinkKind>(state.range(0));
    const bool logged = state.range(1) != 0;
    std::unique_ptr<kxbench::BusyLoops> load;
    if (state.range(2) != 0)
        load = std::make_unique<kxbench::BusyLoops>();
    char pattern[] = "/tmp/kx_flood_XXXXXX";
    const std::string folder = std::string(::mkdtemp(pattern)) + "/";
    utils::setLogsFolderOverride(folder);
    kestrix::LogConfig::setGlobalFilePath(folder);

    kxsim::SimDevice device(kind, kxtest::apiDeviceConfig());
    device.start();
    KXC_HANDLE connection = kxtest::openThroughApi(kind, device);
    KXC_HANDLE channel0 = KXC_getChannelHandle(connection, 0);
    KXC_HANDLE lin = KXC_getChannelHandle(connection, 1);
    if (!lin) {
        state.SkipWithError("the library did not open the device");
        return;
    }
    // Frames without a section are reported in this mode.
    kxtest::objectBehind<kestrix::Connection>(connection).findChannelByNumber(1)->setUnknownFrameMode(
        kestrix::ReportModeEvery);
    KXC_registerFrameCallback(lin, onFrame);
    KXC_registerErrorCallback(channel0, onError);
    KXC_HANDLE root = nullptr;
    KXC_HANDLE log = nullptr;
    if (logged) {
        KXC_HANDLE linPath = nullptr;
        KXC_createHandle(nullptr, "", &root);
        KXC_createHandle(root, "new_logfile=flood log_format=1", &log);
        KXC_createHandle(connection, "channel=1", &linPath);
        const std::string assign = "assign_channel handle=" + std::to_string(reinterpret_cast<uintptr_t>(linPath));
        KXC_execute(log, assign.c_str());
        KXC_execute(log, "start");
        KXC_execute(log, "write filename=\"flood.asc\"");
    }

    for (auto _ : state) {
        framesReceived.store(0);
        errorReports.store(0);
        for (auto& count : errorsByStatus)
            count.store(0);
        const auto start = Clock::now();
        const uint64_t sent = flood(device);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // What is on its way still arrives; then nothing more comes.
        uint64_t seen = 0;
        for (int quiet = 0; quiet < 10 && framesReceived.load() < sent;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const uint64_t now = framesReceived.load();
            quiet = now == seen ? quiet + 1 : 0;
            seen = now;
        }
        const uint64_t received = framesReceived.load();
        state.counters["sent"] = static_cast<double>(sent);
        state.counters["received"] = static_cast<double>(received);
        state.counters["lost"] = static_cast<double>(sent - std::min(sent, received));
        state.counters["loss_reports"] = static_cast<double>(errorReports.load());
        const uint64_t reportedLost = errorsByStatus[3].load();
        state.counters["unaccounted"] =
            static_cast<double>(sent) - static_cast<double>(received) - static_cast<double>(reportedLost);
        for (int status = 1; status < 9; ++status)
            state.counters["status" + std::to_string(status)] = static_cast<double>(errorsByStatus[status].load());
        state.counters["frames_per_s"] = static_cast<double>(sent) / seconds;
    }
    if (log)
        KXC_destroy(log);
    KXC_close(connection);
    device.stop();
    kestrix::setSerialPortPathResolver({});
    state.counters["bare_frames_per_s"] = bareRate(kind);
    kestrix::LogConfig::setGlobalFilePath("");
    utils::setLogsFolderOverride("");
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FrameFlood)
    ->ArgNames({"link", "log", "loaded"})
    ->ArgsProduct({{static_cast<int>(kxsim::LinkKind::Udp), static_cast<int>(kxsim::LinkKind::Tcp)}, {0, 1}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
