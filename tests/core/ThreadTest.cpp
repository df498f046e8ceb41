#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "core/AbstractThread.h"
#include "core/DetatchableThread.h"
#include "core/LambdaThread.h"
#include "support/Gate.h"

using namespace std::chrono_literals;

namespace {

using kxtest::Gate;

// A body that polls the stop request like the library's worker loops.
class PollingThread : public utils::AbstractThread {
public:
    explicit PollingThread(std::string name = "poll") : AbstractThread(std::move(name)) {}
    ~PollingThread() override
    {
        stop();
        join();
    }

    std::atomic<int> entries{0};
    std::atomic<bool> sawStopAtStart{true};
    std::atomic<size_t> stackSize{0};
    std::atomic<bool> leftLoop{false};
    Gate started;
    // When set, the body returns at once instead of waiting for the stop.
    std::atomic<bool> quick{false};

protected:
    void threadFunction() override
    {
        ++entries;
        sawStopAtStart = isStopRequested();
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            size_t size = 0;
            pthread_attr_getstacksize(&attr, &size);
            stackSize = size;
            pthread_attr_destroy(&attr);
        }
        started.open();
        while (!quick && !isStopRequested()) {
            std::this_thread::sleep_for(1ms);
        }
        leftLoop = true;
    }
};

bool waitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

} // namespace

TEST(WorkerThreadThreaded, StartsWithTheFixedStackAndStopsOnRequest)
{
    PollingThread thread;
    EXPECT_FALSE(thread.isRunning());
    ASSERT_EQ(thread.start(), 0);
    ASSERT_TRUE(thread.started.wait());
    EXPECT_TRUE(thread.isRunning());
#ifdef __SANITIZE_THREAD__
    // The thread sanitizer enlarges every stack for its own use.
    EXPECT_GE(thread.stackSize, utils::AbstractThread::kStackSize);
#else
    EXPECT_EQ(thread.stackSize, utils::AbstractThread::kStackSize);
#endif
    thread.stop();
    thread.join();
    EXPECT_TRUE(thread.leftLoop);
    EXPECT_FALSE(thread.isRunning());
    EXPECT_FALSE(thread.isDetached());
}

TEST(WorkerThreadThreaded, StartOfARunningObjectStartsNoSecondThread)
{
    PollingThread thread;
    ASSERT_EQ(thread.start(), 0);
    EXPECT_EQ(thread.start(), -1);
    ASSERT_TRUE(thread.started.wait());
    thread.stop();
    thread.join();
    EXPECT_EQ(thread.entries, 1);
}

TEST(WorkerThreadThreaded, RestartAfterTheBodyReturnedWithoutJoin)
{
    PollingThread thread;
    thread.quick = true;
    ASSERT_EQ(thread.start(), 0);
    ASSERT_TRUE(waitUntil([&] { return !thread.isRunning(); }));
    // The finished thread was never joined; starting again must not lose it
    // (a dropped joinable thread would end the process).
    ASSERT_EQ(thread.start(), 0);
    ASSERT_TRUE(waitUntil([&] { return thread.entries == 2; }));
    thread.join();
}

TEST(WorkerThreadThreaded, StopBeforeStartIsClearedByStart)
{
    PollingThread thread;
    thread.stop();
    EXPECT_TRUE(thread.isStopRequested());
    EXPECT_FALSE(thread.isRunning());
    ASSERT_EQ(thread.start(), 0);
    ASSERT_TRUE(thread.started.wait());
    EXPECT_FALSE(thread.sawStopAtStart);
    thread.stop();
    thread.join();
}

TEST(WorkerThreadThreaded, DestroyingARunningObjectStopsAndWaits)
{
    // The body polls the stop request of its own thread object, as the
    // library's loops do.
    using Self = std::shared_ptr<std::atomic<utils::AbstractThread*>>;
    using Fn = std::function<void(const std::tuple<Self, std::shared_ptr<Gate>>&)>;
    auto self = std::make_shared<std::atomic<utils::AbstractThread*>>(nullptr);
    auto started = std::make_shared<Gate>();
    std::atomic<bool> leftLoop{false};
    {
        utils::LambdaThread<Fn, Self, std::shared_ptr<Gate>> thread(
            "loop",
            [&leftLoop](const auto& args) {
                std::get<1>(args)->open();
                while (!std::get<0>(args)->load()->isStopRequested()) {
                    std::this_thread::sleep_for(1ms);
                }
                std::this_thread::sleep_for(20ms);
                leftLoop = true;
            },
            self, started);
        *self = &thread;
        ASSERT_EQ(thread.start(), 0);
        ASSERT_TRUE(started->wait());
        EXPECT_TRUE(thread.isRunning());
    }
    EXPECT_TRUE(leftLoop);
}

TEST(WorkerThreadThreaded, NameIsKeptByTheObject)
{
    PollingThread thread("KX-RecvT ttyUSB0");
    EXPECT_EQ(thread.getName(), "KX-RecvT ttyUSB0");
    thread.setName("KX-KeepA ttyUSB0");
    EXPECT_EQ(thread.getName(), "KX-KeepA ttyUSB0");
}

TEST(WorkerThreadThreaded, LambdaThreadCallsItsFunctionWithTheTuple)
{
    std::atomic<int> sum{0};
    using Fn = std::function<void(const std::tuple<int, int>&)>;
    {
        utils::LambdaThread<Fn, int, int> thread(
            "UDS_TP", [&sum](const std::tuple<int, int>& args) { sum = std::get<0>(args) + std::get<1>(args); },
            40, 2);
        ASSERT_EQ(thread.start(), 0);
    } // the destructor waits for the body
    EXPECT_EQ(sum, 42);
}

TEST(WorkerThreadThreaded, DetatchableThreadHandsOverAndRunsOn)
{
    auto gate = std::make_shared<Gate>();
    auto done = std::make_shared<std::atomic<bool>>(false);
    using Fn = std::function<void(const std::tuple<std::shared_ptr<Gate>, std::shared_ptr<std::atomic<bool>>>&)>;
    {
        utils::DetatchableThread<Fn, std::shared_ptr<Gate>, std::shared_ptr<std::atomic<bool>>> thread(
            "async",
            [](const auto& args) {
                std::get<0>(args)->wait();
                *std::get<1>(args) = true;
            },
            gate, done);
        EXPECT_EQ(thread.start(), 0);
        EXPECT_TRUE(thread.isDetached());
        EXPECT_FALSE(*done); // still running when start returned
    } // the object goes while the action waits
    gate->open();
    EXPECT_TRUE(waitUntil([&] { return done->load(); }));
}

namespace {

// An argument whose copy blocks until its gate opens: it holds the new
// thread before the hand-over for as long as the test wants.
struct SlowCopy {
    std::shared_ptr<Gate> gate;
    explicit SlowCopy(std::shared_ptr<Gate> g) : gate(std::move(g)) {}
    SlowCopy(SlowCopy&&) = default;
    SlowCopy(const SlowCopy& other) : gate(other.gate) { gate->wait(); }
};

} // namespace

TEST(WorkerThreadThreaded, LateHandOverDoesNotReachTheDestroyedObject)
{
    auto gate = std::make_shared<Gate>();
    auto ran = std::make_shared<std::atomic<bool>>(false);
    using Fn = std::function<void(const std::tuple<SlowCopy, std::shared_ptr<std::atomic<bool>>>&)>;
    {
        utils::DetatchableThread<Fn, SlowCopy, std::shared_ptr<std::atomic<bool>>> thread(
            "async", 20ms, [](const auto& args) { *std::get<1>(args) = true; }, SlowCopy(gate), ran);
        EXPECT_EQ(thread.start(), -2);
    }
    // The body now copies its arguments and signals the hand-over after the
    // thread object is gone; under the address sanitizer a touch of the
    // freed object fails the run.
    gate->open();
    EXPECT_TRUE(waitUntil([&] { return ran->load(); }));
}
