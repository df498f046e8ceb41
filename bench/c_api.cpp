// The C API at work against the simulated device: KXC_sendCommand round
// trips over a pseudo-terminal and UDP with the call trace off and on (p50,
// p99); frames sent by the device's schedule over UDP, taken with
// KXC_getNextFrames in batches of 64 or delivered to a frame callback
// (frames/s beside the rate at which the device sent them in the same run);
// KXC_getNextFrame on an empty queue.

#include "CounterNames.h"
#include "api/ApiFixture.h"
#include "api/ExportFrame.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Every run of this program carries all of its counters.
constexpr const char* kCounters[] = {"p50_us", "p99_us", "failures", "frames_per_s", "sent_per_s", "taken_share"};

using Clock = std::chrono::steady_clock;

// Each call is timed on its own, because percentiles need the single times and the library reports
// only a mean. The loop's own bookkeeping stays outside the samples.
void BM_SendCommand(benchmark::State& state)
{
    kxbench::declareCounters(state, kCounters);
    const auto kind = static_cast<kxsim::LinkKind>(state.range(0));
    kxtest::ApiDevice api(kind);
    // The switch takes no handle, so it is not tied to this device and outlives the run. That is
    // why it is turned off again after the loop: the next benchmark would otherwise run with the
    // trace on.
    kestrix::api::setCallTraceEnabled(state.range(1) != 0);
    std::vector<double> samples;
    // Room for every sample up front, so that no push_back reallocates in the middle of the loop.
    samples.reserve(static_cast<std::size_t>(state.max_iterations));
    int failures = 0;
    for (auto _ : state) {
        const auto begin = Clock::now();
        // The comparison binds tighter than +=, so each nonzero result adds one. The time of a
        // failed command stays among the samples.
        failures += KXC_sendCommand(api.lin, "status") != 0;
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - begin).count());
    }
    kestrix::api::setCallTraceEnabled(false);
    std::sort(samples.begin(), samples.end());
    // Needs sorted, non-empty samples, which the fixed iteration count ensures. The index is
    // rounded down: with 2000 samples, 0.50 * 1999 = 999.5 picks index 999 and 0.99 * 1999 =
    // 1979.01 picks 1979.
    const auto at = [&](double q) { return samples[static_cast<std::size_t>(q * (samples.size() - 1))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["failures"] = failures;
}
BENCHMARK(BM_SendCommand)
    ->ArgNames({"link", "trace"})
    ->Args({static_cast<int>(kxsim::LinkKind::Pty), 0})
    ->Args({static_cast<int>(kxsim::LinkKind::Pty), 1})
    ->Args({static_cast<int>(kxsim::LinkKind::Udp), 0})
    ->Args({static_cast<int>(kxsim::LinkKind::Udp), 1})
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

// A LIN channel whose schedule sends perPeriod frames every millisecond.
struct StreamingDevice : kxtest::ApiDevice {
    explicit StreamingDevice(uint32_t perPeriod)
        : ApiDevice(kxsim::LinkKind::Udp, [perPeriod](kxsim::DeviceConfig& c) {
              c.schedule = {{1, 0x10, {0, 1, 2, 3, 4, 5, 6, 7}, 1, perPeriod}};
          })
    {
        // Runs in the body because lin exists only once the base class is constructed, and before
        // any start().
        KXC_sendCommand(lin, "disframe 0xff 1");
    }
    void start() { KXC_sendCommand(lin, "start"); }
    void stop() { KXC_sendCommand(lin, "stop"); }
};

// 64 frames a millisecond make 64,000 a second, or about 32,000 in one window of kStreamTime. A
// full batch of 64 is thus one period's worth.
constexpr uint32_t kFramesPerMs = 64;
constexpr auto kStreamTime = std::chrono::milliseconds(500);

// Takes totals over all iterations, not averages. Each iteration adds at least kStreamTime to
// elapsed, so the divisions by seconds are sound; a run in which nothing was sent reports a share
// of 0.
void reportRates(benchmark::State& state, uint64_t taken, uint64_t sent, Clock::duration elapsed)
{
    const double seconds = std::chrono::duration<double>(elapsed).count();
    state.counters["frames_per_s"] = static_cast<double>(taken) / seconds;
    state.counters["sent_per_s"] = static_cast<double>(sent) / seconds;
    state.counters["taken_share"] = sent ? static_cast<double>(taken) / static_cast<double>(sent) : 0.0;
}

void BM_PollFramesUdp(benchmark::State& state)
{
    kxbench::declareCounters(state, kCounters);
    StreamingDevice api(kFramesPerMs);
    _KXC_FRAME frames[64];
    uint64_t taken = 0, sent = 0;
    Clock::duration elapsed{};
    for (auto _ : state) {
        // The device's count keeps running across iterations, so only the difference belongs to
        // this one. It is read before start() so that the first frames are included.
        const uint64_t sentBefore = api.device->scheduledFramesSent();
        api.start();
        const auto begin = Clock::now();
        while (Clock::now() - begin < kStreamTime) {
            // Capacity on the way in, number of frames on the way out, so it must be set back to
            // 64 before each call.
            int size = 64;
            if (KXC_getNextFramesTimeout(api.lin, frames, 10, &size) == 0)
                taken += static_cast<uint64_t>(size);
        }
        // Measured rather than taken as kStreamTime, since the last wait may run past the end of
        // the window.
        elapsed += Clock::now() - begin;
        api.stop();
        sent += api.device->scheduledFramesSent() - sentBefore;
        // Empties the queue after the stop, or leftovers would count as taken in the next
        // iteration. These frames are not added to taken.
        int size = 64;
        while (KXC_getNextFrames(api.lin, frames, &size) == 0)
            size = 64;
    }
    reportRates(state, taken, sent, elapsed);
}
BENCHMARK(BM_PollFramesUdp)->Iterations(3)->Unit(benchmark::kMillisecond);

// At file scope because the callback is a plain function without a context argument, and atomic so
// that it may run on another thread.
std::atomic<uint64_t> callbackFrames{0};
void countFrame(KXC_HANDLE, _KXC_FRAME)
{
    callbackFrames.fetch_add(1, std::memory_order_relaxed);
}

void BM_CallbackFramesUdp(benchmark::State& state)
{
    kxbench::declareCounters(state, kCounters);
    StreamingDevice api(kFramesPerMs);
    // Registered before start(), so that the first scheduled frames are counted too.
    KXC_registerFrameCallback(api.lin, countFrame);
    uint64_t sent = 0;
    Clock::duration elapsed{};
    // The count outlives a run, so each run starts it from zero.
    callbackFrames.store(0);
    for (auto _ : state) {
        const uint64_t sentBefore = api.device->scheduledFramesSent();
        api.start();
        const auto begin = Clock::now();
        std::this_thread::sleep_for(kStreamTime);
        elapsed += Clock::now() - begin;
        api.stop();
        sent += api.device->scheduledFramesSent() - sentBefore;
    }
    KXC_registerFrameCallback(api.lin, nullptr);
    reportRates(state, callbackFrames.load(), sent, elapsed);
}
BENCHMARK(BM_CallbackFramesUdp)->Iterations(3)->Unit(benchmark::kMillisecond);

// The device has no schedule here, so this is the cost of asking and finding nothing. All declared
// counters stay NaN.
void BM_GetNextFrameEmpty(benchmark::State& state)
{
    kxbench::declareCounters(state, kCounters);
    kxtest::ApiDevice api;
    _KXC_FRAME frame{};
    for (auto _ : state)
        benchmark::DoNotOptimize(KXC_getNextFrame(api.lin, &frame));
}
BENCHMARK(BM_GetNextFrameEmpty)->Unit(benchmark::kNanosecond);

} // namespace
