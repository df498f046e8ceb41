// What open, silent connections cost: 1, 8 and 32 connections over TCP to
// simulated devices that run in a child process (so that this process holds
// only the library), each left alone for 10 s. Reported: the library's
// threads, their wake-ups per second and connection (voluntary context
// switches from /proc/self/task/*/status: each is one sleep) and the
// process's CPU time as a share of one core.

#include "device/Connection.h"
#include "device/NetDeviceConnection.h"
#include "simdevice/SimCatalog.h"
#include "simdevice/SimDevice.h"
#include "support/ProcessTasks.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using kxtest::threadIds;
using kxtest::voluntarySwitches;

double processCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Devices in a child process; their ports come through a pipe, and the
// child ends when the pipe closes.
struct DeviceProcess {
    pid_t pid = -1;
    int toChild = -1;
    std::vector<uint16_t> ports;

    explicit DeviceProcess(int count)
    {
        int ports_[2];
        int hold[2];
        if (::pipe(ports_) != 0 || ::pipe(hold) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            ::close(ports_[0]);
            ::close(hold[1]);
            {
                kxsim::DeviceConfig config;
                kxsim::configureForProtocolVersion(config, 6);
                std::vector<std::unique_ptr<kxsim::SimDevice>> devices;
                for (int i = 0; i < count; ++i) {
                    devices.push_back(std::make_unique<kxsim::SimDevice>(kxsim::LinkKind::Tcp, config));
                    devices.back()->start();
                    const uint16_t port = devices.back()->port();
                    (void)!::write(ports_[1], &port, sizeof port);
                }
                char c;
                (void)!::read(hold[0], &c, 1);
                for (auto& device : devices)
                    device->stop();
            }
            ::_exit(0);
        }
        ::close(ports_[1]);
        ::close(hold[0]);
        toChild = hold[1];
        for (int i = 0; i < count; ++i) {
            uint16_t port = 0;
            if (::read(ports_[0], &port, sizeof port) != sizeof port)
                break;
            ports.push_back(port);
        }
        ::close(ports_[0]);
    }
    ~DeviceProcess()
    {
        if (toChild >= 0)
            ::close(toChild);
        if (pid > 0)
            ::waitpid(pid, nullptr, 0);
    }
};

void BM_IdleConnections(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    DeviceProcess devices(count);
    if (static_cast<int>(devices.ports.size()) != count) {
        state.SkipWithError("the devices did not start");
        return;
    }
    const std::set<int> before = threadIds();
    std::vector<std::shared_ptr<kestrix::ConnectionBase>> connections;
    for (uint16_t port : devices.ports) {
        connections.push_back(kestrix::ConnectionBase::create(
            new kestrix::NetDeviceConnection("127.0.0.1", port, kestrix::ConnectionType::Tcp),
            static_cast<uint32_t>(kestrix::ConnectionType::Tcp)));
        if (!connections.back()) {
            state.SkipWithError("a connection did not open");
            return;
        }
    }
    std::set<int> library;
    for (int id : threadIds())
        if (!before.count(id))
            library.insert(id);
    // Past the start-up's own commands and the first keep-alive.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    for (auto _ : state) {
        const uint64_t switches = voluntarySwitches(library);
        const double cpu = processCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["threads"] = static_cast<double>(library.size());
        state.counters["wakeups_per_s_per_conn"] =
            static_cast<double>(voluntarySwitches(library) - switches) / seconds / count;
        state.counters["cpu_pct_of_core"] = (processCpuSeconds() - cpu) / seconds * 100.0;
    }
    connections.clear();
}
BENCHMARK(BM_IdleConnections)
    ->ArgName("connections")
    ->Arg(1)
    ->Arg(8)
    ->Arg(32)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
