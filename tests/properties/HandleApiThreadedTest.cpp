// KXC_execute_async and handle API calls from several threads.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "PropertyTestObjects.h"
#include "core/SharedObject.h"
#include "kestrix/kestrix.h"

namespace kxtest {
namespace {

// What the result function saw, handed back to the test thread.
struct AsyncReport {
    int result = 0;
    KXC_HANDLE handle = nullptr;
    bool handleKnown = false;
    utils::PropertyManagerInterface* object = nullptr;  // what the handle named during the call
    std::thread::id thread;
};

struct AsyncProbe {
    std::promise<AsyncReport> promise;

    static void onResult(int result, KXC_HANDLE handle, void* user)
    {
        const auto object = SharedObject::lookup(handle);
        AsyncReport report{result, handle, object != nullptr, object.get(), std::this_thread::get_id()};
        static_cast<AsyncProbe*>(user)->promise.set_value(report);
    }

    AsyncReport wait()
    {
        auto future = promise.get_future();
        EXPECT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        return future.get();
    }
};

struct HandleApiThreaded : ::testing::Test {
    std::shared_ptr<Box> box = std::make_shared<Box>();
    std::shared_ptr<Gadget> gadget = box->addGadget("g");
    // Held as KXC_createHandle holds it, so that KXC_releaseHandle ends it.
    KXC_HANDLE boxHandle = SharedObject::hold(box);

    void TearDown() override { KXC_releaseHandle(boxHandle); }
};

TEST_F(HandleApiThreaded, ResultFunctionGetsTheActionsResultAndAHandleOnTheWorker)
{
    AsyncProbe probe;
    ASSERT_EQ(KXC_execute_async(boxHandle, "gadget=0 sum a=40 b=2", &AsyncProbe::onResult, &probe), KXC_OK);
    const AsyncReport report = probe.wait();
    EXPECT_EQ(report.result, 42);
    EXPECT_NE(report.thread, std::this_thread::get_id());
    EXPECT_TRUE(report.handleKnown);
    EXPECT_EQ(report.object, static_cast<utils::PropertyManagerInterface*>(gadget.get()));
    EXPECT_EQ(gadget->lastSum, 42);
}

TEST_F(HandleApiThreaded, UnknownActionReportsTheRawCodeAndPathFailuresReturnAtOnce)
{
    AsyncProbe probe;
    ASSERT_EQ(KXC_execute_async(boxHandle, "gadget=0 nosuch", &AsyncProbe::onResult, &probe), KXC_OK);
    EXPECT_EQ(probe.wait().result, KXC_ERR_PATH_COMPONENT);
    EXPECT_EQ(KXC_execute_async(boxHandle, "gadget=0", &AsyncProbe::onResult, &probe),
              KXC_ERR_PATH_COMPONENT_AT(1));
    EXPECT_EQ(KXC_execute_async(boxHandle, "gadget=3 sum", &AsyncProbe::onResult, &probe),
              KXC_ERR_PATH_PARAMETER_AT(0));
    EXPECT_EQ(KXC_execute_async(nullptr, "sum", &AsyncProbe::onResult, &probe), KXC_ERR_INVALID_HANDLE);
}

// The worker shares ownership of the object and its arguments: the caller
// may release everything while the action still waits to run.
TEST_F(HandleApiThreaded, WorkerKeepsTheObjectAliveAfterTheCallerLetsGo)
{
    auto gate = std::make_shared<Gate>();
    gadget->gate = gate;
    std::weak_ptr<Gadget> watch = gadget;
    AsyncProbe probe;
    std::string path = "gadget=g wait_gate";
    ASSERT_EQ(KXC_execute_async(boxHandle, path.c_str(), &AsyncProbe::onResult, &probe), KXC_OK);
    path.assign(path.size(), 'x');
    KXC_releaseHandle(boxHandle);
    boxHandle = nullptr;
    box.reset();
    gadget.reset();
    EXPECT_FALSE(watch.expired());
    gate->open();
    const AsyncReport report = probe.wait();
    EXPECT_EQ(report.result, 5);
    EXPECT_TRUE(report.handleKnown);  // a temporary handle, valid during the call
    // The worker ends soon after the result function returns, and the object with it.
    for (int i = 0; i < 500 && !watch.expired(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(SharedObject::lookup(report.handle));
}

TEST_F(HandleApiThreaded, WithoutResultFunctionTheActionStillRuns)
{
    ASSERT_EQ(KXC_execute_async(boxHandle, "gadget=0 touch", nullptr, nullptr), KXC_OK);
    for (int i = 0; i < 500 && gadget->touched.load() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(gadget->touched.load(), 1);
}

TEST_F(HandleApiThreaded, ConcurrentCallsShareNothingButTheRegistry)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 200;
    gadget->count = 77;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    // The handle of an object is one value for all callers, so it is released
    // only once every thread is done with it.
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                KXC_HANDLE child = nullptr;
                KXC_HANDLE root = nullptr;
                uint64_t count = 0;
                if (KXC_createHandle(boxHandle, "gadget=g", &child) != KXC_OK
                    || KXC_getUnsignedNumber(child, "count", &count) != KXC_OK || count != 77
                    || KXC_getUnsignedNumber(boxHandle, "nosuch", &count) != KXC_ERR_PATH_COMPONENT
                    || KXC_createHandle(nullptr, "", &root) != KXC_OK || root == nullptr) {
                    ++failures;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    KXC_HANDLE child = nullptr;
    ASSERT_EQ(KXC_createHandle(boxHandle, "gadget=g", &child), KXC_OK);
    KXC_releaseHandle(child);
    EXPECT_EQ(failures.load(), 0);
}

} // namespace
} // namespace kxtest
