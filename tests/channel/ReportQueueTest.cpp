// Report queues: internal delivery, the callback queue and its thread, the
// polling queues with their takes, the level monitor and the duration lines.

#include "channel/ChannelFixture.h"
#include "support/Gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

using namespace kestrix;
using kxtest::ChannelFixture;
using kxtest::frameReport;
using kxtest::makeFrame;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

// The callback thread is not started here. Until a test calls start(), reports for a registered
// callback stay in the callback queue, so a test can set up the whole queue first and then watch
// it being delivered.
class ReportQueues : public ::testing::Test {
protected:
    ReportQueues()
    {
        fixture.addChannel(0, ChannelDevice);
        lin1 = fixture.addChannel(1, ChannelLIN);
        lin2 = fixture.addChannel(2, ChannelLIN);
    }
    ReportQueueThread& queues() { return fixture.queues(); }
    void pushFrame(uint32_t channel, uint32_t id) { queues().pushReport(frameReport(makeFrame(channel, id, {1, 2}))); }
    void pushSignal(uint32_t channel, uint32_t index)
    {
        _KXC_SIGNAL s{};
        s.index = index;
        s.channel = static_cast<uint16_t>(channel);
        // The report is a heap object that the tests hand over and never delete; from this call on
        // it belongs to the queues.
        queues().pushReport(new ReceivedReport<_KXC_SIGNAL>(ReportSignal, channel, s));
    }
    // Waits until the callback queue is drained and the count reached.
    static bool waitFor(const std::function<bool()>& done, milliseconds limit = milliseconds(5000))
    {
        // The condition is tested before the clock, so it is checked at least once even with a
        // limit of zero. It runs on the calling thread while the callback thread works: conditions
        // must read atomics or take the mutex that the callbacks take.
        const auto end = Clock::now() + limit;
        while (!done()) {
            if (Clock::now() > end)
                return false;
            std::this_thread::sleep_for(milliseconds(1));
        }
        return true;
    }

    // A connection of its own with the device's channel, LIN channel 1 and
    // LIN channel 2, whose frame callback marks the callback thread's passes.
    struct LossRig {
        LossRig()
        {
            device = local.addChannel(0, ChannelDevice);
            local.addChannel(1, ChannelLIN);
            marker = local.addChannel(2, ChannelLIN);
            // With a frame callback on channel 2, the marker frames go to the callback queue and
            // into no polling queue, so they do not disturb the polling counts that the tests
            // compare.
            marker->getCallbackSlot(ReportFrame).set(kxtest::callbackOf(&onMarker));
        }
        // Two passes of the callback thread later, it has reported what it had.
        bool passTwice()
        {
            // The second marker is pushed only after the first has been called back, so the thread
            // has to come round again for it. Work it had pending at the first marker is then
            // done.
            for (uint32_t m = 1; m <= 2; ++m) {
                // Read before the push, because the callback may already have run when pushReport
                // returns. A later read could include this marker, and the wait would then expect
                // one more than ever comes.
                const uint32_t before = markers;
                local.queues().pushReport(frameReport(makeFrame(2, m, {1})));
                if (!waitFor([&] { return markers == before + 1; }))
                    return false;
            }
            return true;
        }

        // Declared first: the callback thread of local may call it until local is gone.
        std::atomic<uint32_t> markers{0};
        kxtest::SlotFunction onMarker = [this](const void*) { ++markers; };
        ChannelFixture local;
        std::shared_ptr<Channel> device;
        std::shared_ptr<Channel> marker;
    };

    // Declared before the channel pointers, so that these are released first and the fixture is
    // destroyed last.
    ChannelFixture fixture;
    std::shared_ptr<Channel> lin1;
    std::shared_ptr<Channel> lin2;
};

} // namespace

// One pushed frame is stored twice, once as a frame and once converted to a jumbo frame. The two
// copies are taken independently: emptying the frame queue leaves the jumbo copy in place.
TEST_F(ReportQueues, FrameGoesToFrameAndJumboQueues)
{
    pushFrame(1, 0x10);
    EXPECT_EQ(queues().queuedCount(ReportFrame), 1u);
    EXPECT_EQ(queues().queuedCount(ReportJumboFrame), 1u);
    _KXC_FRAME f{};
    EXPECT_EQ(queues().takeReports(&f, ReportFrame, 10, 1, 0), 1);
    EXPECT_EQ(f.frameId, 0x10u);
    EXPECT_EQ(queues().queuedCount(ReportJumboFrame), 1u);
    static _KXC_JUMBO_FRAME j;
    EXPECT_EQ(queues().takeReports(&j, ReportJumboFrame, 10, 1, 0), 1);
    // Length 2 and the second byte 2 come from the payload {1, 2} that pushFrame gives its frames.
    EXPECT_EQ(j.length, 2u);
    EXPECT_EQ(j.data[1], 2);
    EXPECT_EQ(queues().takeReports(&f, ReportFrame, 10, 1, 0), 0);
    // The type has to be written out, since nullptr gives the compiler nothing to deduce the
    // report type from.
    EXPECT_EQ(queues().takeReports<_KXC_FRAME>(nullptr, ReportFrame, 10, 1, 0), 0);
}

TEST_F(ReportQueues, RegisteredCallbackTakesTheFrameInstead)
{
    kxtest::SlotFunction ignore = [](const void*) {};
    lin1->getCallbackSlot(ReportFrame).set(kxtest::callbackOf(&ignore));
    // The answer depends on the channel number inside the report: channel 1 has a callback,
    // channel 2 has a channel object without one, and channel 7 has no channel object.
    EXPECT_TRUE(queues().hasExternalCallback(ReceivedReport<_KXC_FRAME>(ReportFrame, 1, {})));
    EXPECT_FALSE(queues().hasExternalCallback(ReceivedReport<_KXC_FRAME>(ReportFrame, 2, {})));
    EXPECT_FALSE(queues().hasExternalCallback(ReceivedReport<_KXC_FRAME>(ReportFrame, 7, {})));
    pushFrame(1, 0x10);
    // The count stays at 1 because the callback thread is not running in this test.
    EXPECT_EQ(queues().queuedCount(ReportCallbackQueue), 1u);
    EXPECT_EQ(queues().queuedCount(ReportFrame), 0u);
    EXPECT_EQ(queues().queuedCount(ReportJumboFrame), 0u);
    // A channel number without a channel object goes to its polling queue.
    pushFrame(7, 0x10);
    EXPECT_EQ(queues().queuedCount(ReportFrame), 1u);
}

TEST_F(ReportQueues, OverflowKeepsTheNewestTwoThousandOverTwoChannels)
{
    // Even ids go to channel 1 and odd ids to channel 2. The bound is shared: of 2005 frames the
    // five oldest, 0 to 4, are dropped whatever their channel. Channel 1 had 1003 and loses 0, 2
    // and 4; channel 2 had 1002 and loses 1 and 3. That leaves 1000 for each.
    for (uint32_t i = 0; i < 2005; ++i)
        pushFrame(1 + i % 2, i);
    EXPECT_EQ(queues().queuedCount(ReportFrame), 2000u);
    std::vector<_KXC_FRAME> out(2000);
    const int ones = queues().takeReports(out.data(), ReportFrame, 2000, 1, 0);
    EXPECT_EQ(ones, 1000);
    EXPECT_EQ(out[0].frameId, 6u); // 0, 2, 4 were the oldest of channel 1
    EXPECT_EQ(out[ones - 1].frameId, 2004u);
    const int twos = queues().takeReports(out.data(), ReportFrame, 2000, 2, 0);
    EXPECT_EQ(twos, 1000);
    EXPECT_EQ(out[0].frameId, 5u);
}

TEST_F(ReportQueues, TakeWithoutTimeoutReturnsAtOnce)
{
    _KXC_FRAME f;
    const auto start = Clock::now();
    // The last argument is the time-out in milliseconds; 0 means look once and do not wait.
    EXPECT_EQ(queues().takeReports(&f, ReportFrame, 1, 1, 0), 0);
    EXPECT_LT(Clock::now() - start, milliseconds(50));
}

TEST_F(ReportQueues, SignalTakeByNumberLeavesOthersQueued)
{
    pushSignal(1, 2);
    pushSignal(1, 3);
    pushSignal(2, 3);
    pushSignal(1, 3);
    _KXC_SIGNAL out[4];
    // The signal number and the channel must both match. Of the four queued signals this takes the
    // second and the fourth, passing over signal 2 of channel 1 and signal 3 of channel 2.
    EXPECT_EQ(queues().takeSignalReports(out, 4, 1, 3), 2);
    EXPECT_EQ(out[0].index, 3u);
    EXPECT_EQ(queues().queuedCount(ReportSignal), 2u);
    // Signal number -1 matches any signal of the channel, so the one left for channel 1 comes out.
    EXPECT_EQ(queues().takeSignalReports(out, 4, 1, -1), 1);
    EXPECT_EQ(out[0].index, 2u);
    EXPECT_EQ(queues().takeSignalReports(out, 4, 2, 3), 1);
}

TEST_F(ReportQueues, FlushOfOneChannelKeepsTheOthers)
{
    pushFrame(1, 1);
    pushFrame(2, 2);
    pushSignal(1, 0);
    pushSignal(2, 0);
    // A channel number empties that channel's share of the frame, jumbo and signal queues alike;
    // the -1 further down does so for every channel.
    queues().flush(1);
    EXPECT_EQ(queues().queuedCount(ReportFrame), 1u);
    EXPECT_EQ(queues().queuedCount(ReportJumboFrame), 1u);
    EXPECT_EQ(queues().queuedCount(ReportSignal), 1u);
    _KXC_FRAME f;
    EXPECT_EQ(queues().takeReports(&f, ReportFrame, 1, 2, 0), 1);
    queues().flush(-1);
    EXPECT_EQ(queues().queuedCount(ReportSignal), 0u);
}

TEST_F(ReportQueues, SubscribersRunFirstInKeyOrderWithTheChannelNumber)
{
    std::vector<std::pair<int, uint32_t>> calls;
    // Key 20 is added before key 10, yet must run after it. The recorded number is the key plus
    // the channel, so 21 means key 20 called for channel 1 and shows both in one value.
    lin1->subscribers<ReportFrame>().add(20, [&](const _KXC_FRAME* f, int32_t channel) {
        calls.emplace_back(20 + channel, f->frameId);
    });
    EXPECT_TRUE(lin1->subscribers<ReportFrame>().add(10, [&](const _KXC_FRAME* f, int32_t channel) {
        calls.emplace_back(10 + channel, f->frameId);
    }));
    // A key that is taken is refused and the first function stays: the expected list still holds
    // its entry 11.
    EXPECT_FALSE(lin1->subscribers<ReportFrame>().add(10, [](const _KXC_FRAME*, int32_t) {}));
    lin1->subscribers<ReportDTLResponse>().add(1, [&](const DTLResponseValue* v, int32_t) {
        calls.emplace_back(99, v->value.length);
    });
    pushFrame(1, 0x21);
    // Subscribers belong to one channel, so this frame of channel 2 must leave no entry in calls.
    pushFrame(2, 0x22);
    static _KXC_DTL dtl{};
    dtl.length = 4;
    // The request has the same content as the response but a different report type. The single 99
    // entry proves that the response subscriber was not called for it.
    queues().pushReport(new ReceivedReport<_KXC_DTL>(ReportDTLRequest, 1, dtl));
    queues().pushReport(new ReceivedReport<_KXC_DTL>(ReportDTLResponse, 1, dtl));
    const std::vector<std::pair<int, uint32_t>> expected = {{11, 0x21}, {21, 0x21}, {99, 4}};
    // The list can be compared at once and without a lock, because subscribers run inside
    // pushReport on the pushing thread. The callback thread was never started.
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(lin1->subscribers<ReportFrame>().remove(10));
    EXPECT_FALSE(lin1->subscribers<ReportFrame>().remove(10));
}

TEST_F(ReportQueues, MonitorLinesFollowTheBands)
{
    fixture.debugLog().log(3, "start");
    for (uint32_t i = 0; i < 12; ++i)
        pushSignal(1, i);
    _KXC_SIGNAL out[12];
    // A log line appears when the count enters another band of five, and it names the band's upper
    // end. Twelve pushes pass 5 and 10, giving 10 and 15. Nine left falls in the band up to 10 and
    // four left in the band up to 5. Going from four to zero stays in that band and logs nothing.
    queues().takeSignalReports(out, 3, 1, -1); // 9 left
    queues().takeSignalReports(out, 5, 1, -1); // 4 left
    queues().takeSignalReports(out, 4, 1, -1); // 0 left
    std::vector<std::string> lines;
    for (const auto& [level, text] : fixture.logLines())
        if (text.find("ReportQueue:Signal report") != std::string::npos)
            lines.push_back(std::string(1, level) + " " + text);
    const std::vector<std::string> expected = {
        "L \"ReportQueue:Signal report\" count increased to 10",
        "L \"ReportQueue:Signal report\" count increased to 15",
        "L \"ReportQueue:Signal report\" count decreased to 10",
        "L \"ReportQueue:Signal report\" count decreased to 5",
    };
    EXPECT_EQ(lines, expected);
}

TEST(QueueLevelMonitorTest, ErrorLevelAndSilentWithoutLog)
{
    kxtest::DebugLogFolder logs;
    LogDumper log(std::string("/dev/monitor"), logs.place());
    QueueLevelMonitor monitor("M", &log, 5, 5, 50);
    // 55 starts the band up to 60, so a single large step gives one line for the band reached, not
    // one for each band passed.
    monitor.increase(55);
    monitor.decrease(3);
    // A default-built monitor has no log to write to; it must accept counts without one and gives
    // its name as Unknown.
    QueueLevelMonitor silent;
    silent.increase(1000);
    EXPECT_EQ(silent.getName(), "Unknown");
    const auto lines = logs.lines("monitor");
    // An assertion rather than an expectation, because the next check indexes the second line from
    // the end.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[lines.size() - 2].find("\"M\" count increased to 60"), std::string::npos);
    // This is a substring search. 55 less 3 is 52, which lies in the band up to 55, and a line
    // ending in 55 contains this text too.
    EXPECT_NE(lines.back().find("\"M\" count decreased to 5"), std::string::npos);
}

TEST(ReportTypeNames, Table)
{
    EXPECT_STREQ(ReportQueueThread::getReportTypeName(0), "Frame report");
    EXPECT_STREQ(ReportQueueThread::getReportTypeName(8), "DTL response report");
    EXPECT_STREQ(ReportQueueThread::getReportTypeName(9), "Unknown");
}

// ---- threaded -----------------------------------------------------------------

TEST_F(ReportQueues, TakeWaitsForItsOwnChannelThreaded)
{
    // Another channel's report does not end the wait; the own one does. The
    // wait is timed from before the producer starts, which may run first.
    const auto start = Clock::now();
    // The foreign frame comes after about 30 ms and the own one after about 60. A take that ended
    // at the first would return 0 or come back too early; the bound of 55 ms below leaves a little
    // room for clock rounding.
    std::thread producer([&] {
        std::this_thread::sleep_for(milliseconds(30));
        pushFrame(2, 0x22);
        std::this_thread::sleep_for(milliseconds(30));
        pushFrame(1, 0x11);
    });
    _KXC_FRAME f{};
    EXPECT_EQ(queues().takeReports(&f, ReportFrame, 4, 1, 2000), 1);
    EXPECT_EQ(f.frameId, 0x11u);
    EXPECT_GE(Clock::now() - start, milliseconds(55));
    producer.join();

    // Only another channel's report: the full time-out, then 0.
    std::thread other([&] { pushFrame(2, 0x23); });
    // It does not matter whether the other thread pushes before or during this wait: a report of
    // channel 2 can neither satisfy the take nor shorten it.
    const auto begin = Clock::now();
    EXPECT_EQ(queues().takeReports(&f, ReportFrame, 4, 1, 200), 0);
    EXPECT_GE(Clock::now() - begin, milliseconds(195));
    other.join();
}

TEST_F(ReportQueues, TwoWaitersEachGetTheirOwnReportThreaded)
{
    // The start value -1 is no possible count here, so a waiter that never stored its result is
    // told apart from one that timed out with 0.
    std::atomic<int> got1{-1}, got2{-1};
    std::atomic<int> started{0};
    std::thread w1([&] {
        ++started;
        _KXC_FRAME f;
        got1 = queues().takeReports(&f, ReportFrame, 1, 1, 3000);
    });
    std::thread w2([&] {
        ++started;
        _KXC_FRAME f;
        got2 = queues().takeReports(&f, ReportFrame, 1, 2, 3000);
    });
    ASSERT_TRUE(waitFor([&] { return started == 2; }));
    // The counter only shows that the threads have started. The pause gives both time to get from
    // there into the wait inside takeReports.
    std::this_thread::sleep_for(milliseconds(30));
    const auto start = Clock::now();
    // Channel 2 is served first, so the waiter for channel 1 may be woken by a report that is not
    // its own and has to go on waiting.
    pushFrame(2, 2);
    pushFrame(1, 1);
    w1.join();
    w2.join();
    EXPECT_EQ(got1, 1);
    EXPECT_EQ(got2, 1);
    // Well below the 3000 ms time-out: a waiter that missed its wake-up and found its report only
    // when the time ran out would fail here.
    EXPECT_LT(Clock::now() - start, milliseconds(1500));
}

TEST_F(ReportQueues, CallbacksOfTwoChannelsRunInOrderOnOneThreadThreaded)
{
    std::mutex mutex;
    std::vector<std::pair<uint32_t, uint32_t>> calls;
    std::set<std::thread::id> threads;
    kxtest::SlotFunction record = [&](const void* value) {
        const auto* f = static_cast<const _KXC_FRAME*>(value);
        std::lock_guard<std::mutex> guard(mutex);
        calls.emplace_back(f->channel, f->frameId);
        threads.insert(std::this_thread::get_id());
    };
    lin1->getCallbackSlot(ReportFrame).set(kxtest::callbackOf(&record));
    lin2->getCallbackSlot(ReportFrame).set(kxtest::callbackOf(&record));
    // Everything is queued before the thread starts, so the expected order is fixed: id i on
    // channel 1 + i % 2, alternating between the two callbacks.
    for (uint32_t i = 0; i < 200; ++i)
        pushFrame(1 + i % 2, i);
    ASSERT_EQ(queues().start(), 0);
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard<std::mutex> guard(mutex);
        return calls.size() == 200;
    }));
    // After the join nobody else touches calls and threads, so the checks below read them without
    // the mutex.
    queues().stop();
    queues().joinThread();
    for (uint32_t i = 0; i < 200; ++i)
        EXPECT_EQ(calls[i], std::make_pair(1 + i % 2, i));
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST_F(ReportQueues, CallbackRemovedBeforeDeliveryDropsTheReportThreaded)
{
    std::atomic<int> calls{0};
    kxtest::SlotFunction count = [&](const void*) { ++calls; };
    lin1->getCallbackSlot(ReportFrame).set(kxtest::callbackOf(&count));
    // The callback is still registered at this point, so the frame goes into the callback queue.
    // The slot is looked at again on delivery, finds nothing, and the report is dropped rather
    // than moved to the polling queue.
    pushFrame(1, 1);
    lin1->getCallbackSlot(ReportFrame).clear();
    ASSERT_EQ(queues().start(), 0);
    ASSERT_TRUE(waitFor([&] { return queues().queuedCount(ReportCallbackQueue) == 0; }));
    // The queue may be empty as soon as the report has been taken out, before a call would be
    // made. The pause gives a wrong call time to show up.
    std::this_thread::sleep_for(milliseconds(20));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(queues().queuedCount(ReportFrame), 0u);
}

TEST_F(ReportQueues, CallbackChangesItsOwnSlotWithoutDeadlockThreaded)
{
    // A callback that registers another function on its own slot, then one
    // that empties it: neither waits for itself; the next delivery uses the
    // new function and the emptied slot drops later reports.
    std::atomic<int> first{0}, second{0};
    // Declared ahead of firstFn, which takes its address. It gets its body below, before the
    // thread starts, so no call can meet an empty function.
    kxtest::SlotFunction secondFn;
    kxtest::SlotFunction firstFn = [&](const void*) {
        ++first;
        lin1->getCallbackSlot(ReportFrame).set(kxtest::callbackOf(&secondFn));
    };
    secondFn = [&](const void*) {
        ++second;
        lin1->getCallbackSlot(ReportFrame).clear();
    };
    lin1->getCallbackSlot(ReportFrame).set(kxtest::callbackOf(&firstFn));
    // One frame for each state of the slot: the first runs firstFn, the second runs secondFn, and
    // the third finds the slot empty and is dropped.
    for (int i = 0; i < 3; ++i)
        pushFrame(1, i);
    ASSERT_EQ(queues().start(), 0);
    ASSERT_TRUE(waitFor([&] { return queues().queuedCount(ReportCallbackQueue) == 0 && second == 1; }));
    std::this_thread::sleep_for(milliseconds(20));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(lin1->getCallbackSlot(ReportFrame).isRegistered());
}

TEST_F(ReportQueues, RegistrationFromAnotherThreadWaitsForTheRunningCallbackThreaded)
{
    kxtest::Gate inside, release;
    std::atomic<bool> callbackDone{false};
    kxtest::SlotFunction slow = [&](const void*) {
        inside.open();
        release.wait();
        callbackDone = true;
    };
    lin1->getCallbackSlot(ReportFrame).set(kxtest::callbackOf(&slow));
    pushFrame(1, 1);
    ASSERT_EQ(queues().start(), 0);
    // Past this gate the callback is known to be running, and it stays inside until release is
    // opened. Without it, the registrar could clear the slot before the call began and would have
    // nothing to wait for.
    ASSERT_TRUE(inside.wait());
    std::atomic<bool> registered{false};
    std::thread registrar([&] {
        lin1->getCallbackSlot(ReportFrame).clear();
        registered = true;
    });
    // Time for the registrar to reach clear(). It must still be blocked there, because the
    // callback has not been released.
    std::this_thread::sleep_for(milliseconds(30));
    EXPECT_FALSE(registered);
    release.open();
    registrar.join();
    // Once clear() has returned, the call that was running has finished. Code that unregisters a
    // callback relies on this before it destroys what the callback uses.
    EXPECT_TRUE(callbackDone);
}

TEST(ReportQueueLifetimeThreaded, CloseInsideACallbackDoesNotJoinItself)
{
    // The application drops the connection inside a frame callback: the
    // report queues die on their own thread, which ends after the callback.
    auto fixture = std::make_unique<ChannelFixture>();
    auto channel = fixture->addChannel(0, ChannelLIN);
    kxtest::Gate closed;
    std::atomic<int> calls{0};
    std::unique_ptr<ChannelFixture>* holder = &fixture;
    kxtest::SlotFunction closeAll = [&](const void*) {
        ++calls;
        // This destroys the fixture on the callback thread itself. The function, the gate and the
        // counter are locals of the test and outlive it, so the lines after the reset may still
        // use them. The gate opens only if the reset returns, which it could not do if the thread
        // joined itself.
        holder->reset();
        closed.open();
    };
    channel->getCallbackSlot(ReportFrame).set(kxtest::callbackOf(&closeAll));
    fixture->debugLog().log(3, "open");
    fixture->queues().pushReport(frameReport(makeFrame(0, 1, {1})));
    fixture->queues().pushReport(frameReport(makeFrame(0, 2, {1})));
    // Gives up the test's own reference, so that the channel is not kept alive past the reset in
    // the callback.
    channel.reset();
    // From here on the fixture may vanish at any moment, so nothing below touches it.
    ASSERT_EQ(fixture->queues().start(), 0);
    ASSERT_TRUE(closed.wait());
    std::this_thread::sleep_for(milliseconds(50));
    // The second frame was already queued when the connection went away; it must not be delivered.
    EXPECT_EQ(calls, 1);
}

TEST_F(ReportQueues, DurationLinesOfSubscribersAndCallbacksThreaded)
{
    fixture.debugLog().log(3, "open");
    lin1->subscribers<ReportFrame>().add(1, [](const _KXC_FRAME* f, int32_t) {
        std::this_thread::sleep_for(milliseconds(f->frameId == 1 ? 25 : 55));
    });
    // Subscribers run inside pushReport, so both duration lines are written when these calls
    // return. The frame id picks the delay: 25 ms is logged at level L, 55 ms at level E.
    pushFrame(1, 1);
    pushFrame(1, 2);
    EXPECT_EQ(fixture.levelOf("Duration of \"IntCallbackManager<FrameReport>::process\""), 'L');
    ASSERT_EQ(fixture.countLines("Duration of \"IntCallbackManager<FrameReport>::process\""), 2);
    EXPECT_EQ(fixture.logLines().back().first, 'E');

    std::atomic<int> calls{0};
    kxtest::SlotFunction slowEvent = [&](const void* value) {
        const auto* e = static_cast<const _KXC_EVENT*>(value);
        std::this_thread::sleep_for(milliseconds(e->event == 1 ? 2 : 55));
        ++calls;
    };
    lin2->getCallbackSlot(ReportEvent).set(kxtest::callbackOf(&slowEvent));
    _KXC_EVENT e{};
    e.event = 1;
    queues().pushReport(new ReceivedReport<_KXC_EVENT>(ReportEvent, 2, e));
    e.event = 2;
    queues().pushReport(new ReceivedReport<_KXC_EVENT>(ReportEvent, 2, e));
    ASSERT_EQ(queues().start(), 0);
    ASSERT_TRUE(waitFor([&] { return calls == 2; }));
    // The counter rises inside the callback, before its duration can be logged. Joining the thread
    // makes sure the second line is written before the log is read.
    queues().stop();
    queues().joinThread();
    std::vector<char> levels;
    for (const auto& [level, text] : fixture.logLines())
        if (text.find("Duration of \"ExtCallbackManager<EventReport>::process\"") != std::string::npos)
            levels.push_back(level);
    EXPECT_EQ(levels, (std::vector<char>{'L', 'E'}));
}

TEST_F(ReportQueues, ProducerCallbackThreadPollersAndRegistrationsThreaded)
{
    std::atomic<bool> done{false};
    std::atomic<int> delivered{0}, polled{0};
    kxtest::SlotFunction count = [&](const void*) { ++delivered; };
    lin1->subscribers<ReportSignal>().add(1, [](const _KXC_SIGNAL*, int32_t) {});
    ASSERT_EQ(queues().start(), 0);
    std::thread producer([&] {
        for (uint32_t i = 0; i < 20000; ++i) {
            // Frames of channel 1 switch between the callback queue and the polling queue as the
            // registrar sets and clears the slot. Some are dropped on the way, so the test has no
            // exact total to compare and mainly exercises the locking.
            pushFrame(1 + i % 2, i);
            pushSignal(1 + i % 2, i % 5);
        }
        done = true;
    });
    std::thread registrar([&] {
        for (int i = 0; !done; ++i) {
            if (i % 2)
                lin1->getCallbackSlot(ReportFrame).set(kxtest::callbackOf(&count));
            else
                lin1->getCallbackSlot(ReportFrame).clear();
            // Adds key i % 3 and removes the next one: i = 2 adds 2 and removes 0, then i = 3 adds
            // 0 and removes 1. The set keeps changing while channel 2's frames run through it, and
            // it never grows beyond three keys.
            lin2->subscribers<ReportFrame>().add(uint64_t(i % 3), [](const _KXC_FRAME*, int32_t) {});
            lin2->subscribers<ReportFrame>().remove(uint64_t((i + 1) % 3));
            std::this_thread::yield();
        }
    });
    auto poller = [&](uint32_t channel) {
        _KXC_FRAME frames[64];
        _KXC_SIGNAL signals[64];
        while (!done) {
            // The short time-out lets the loop notice done soon after the producer stops, even if
            // no more frames arrive for its channel.
            polled += queues().takeReports(frames, ReportFrame, 64, channel, 5);
            polled += queues().takeSignalReports(signals, 64, channel, -1);
        }
    };
    std::thread p1(poller, 1), p2(poller, 2);
    producer.join();
    registrar.join();
    p1.join();
    p2.join();
    queues().stop();
    queues().joinThread();
    EXPECT_GT(polled + delivered, 0);
}

// The owner of a pool takes blocks without a lock while other producers and
// consumers share the rest: no block is ever handed out twice, and blocks
// are reused rather than new slabs carved.
TEST(ReportPoolThreaded, OwnerAndOtherProducersNeverShareABlock)
{
    ReportPool pool(64);
    constexpr int kRounds = 20000;
    constexpr int kThreads = 4;
    constexpr uint64_t kHeld = 0x5EEDBEEFCAFEF00Dull;
    std::atomic<int> doubles{0};
    // A held block carries a mark behind the free list's link.
    auto mark = [](void* block) -> std::atomic_ref<uint64_t> {
        // Atomic access, because a block handed out twice would be marked by two threads at the
        // same moment.
        return std::atomic_ref<uint64_t>(static_cast<uint64_t*>(block)[1]);
    };
    auto produce = [&] {
        std::vector<void*> held;
        auto giveBack = [&] {
            for (void* b : held) {
                // The mark has to go before the release. Afterwards another thread may already
                // hold the block, and clearing it then would wipe out that thread's mark and hide
                // a double.
                mark(b).store(0);
                pool.release(b);
            }
            held.clear();
        };
        for (int i = 0; i < kRounds; ++i) {
            void* block = pool.allocate();
            // Sets the mark and reads the old value in one step. Finding the mark already there
            // means that somebody still holds this block.
            if (mark(block).exchange(kHeld) == kHeld)
                ++doubles;
            held.push_back(block);
            // Blocks are kept for 16 rounds and returned together, so the threads hold many at
            // once and the free list is both drained and refilled.
            if (held.size() == 16)
                giveBack();
        }
        giveBack();
    };
    // Has to happen before the other threads start, or one of them could become the owner instead.
    pool.release(pool.allocate()); // this thread becomes the owner
    std::vector<std::thread> others;
    for (int t = 0; t < kThreads; ++t)
        others.emplace_back(produce);
    produce();
    for (std::thread& t : others)
        t.join();
    EXPECT_EQ(doubles.load(), 0);
    EXPECT_LE(pool.slabCount(), 40u) << "100,000 allocations, at most 80 blocks held at once";
}

// Reports pushed out of the full callback queue come back as library error
// reports (type -1, status 3), one a drop, before the reports that pushed
// them out: to the error callback of the device's channel when it has one,
// else to the error polling queue; the subscribers see them either way.
TEST_F(ReportQueues, CallbackQueueDropsAreReportedOneEachThreaded)
{
    constexpr uint32_t kPushed = ReportQueueThread::kMaxQueued + 500;
    for (const bool errorCallback : {true, false}) {
        SCOPED_TRACE(errorCallback ? "error callback" : "error polling queue");
        ChannelFixture local;
        auto device = local.addChannel(0, ChannelDevice);
        auto lin = local.addChannel(1, ChannelLIN);
        ReportQueueThread& q = local.queues();
        std::mutex mutex;
        std::vector<uint32_t> frames;
        uint32_t errorsBeforeFirstFrame = 0, errors = 0, badErrors = 0;
        std::atomic<uint32_t> subscribed{0};
        kxtest::SlotFunction onFrame = [&](const void* value) {
            std::lock_guard<std::mutex> guard(mutex);
            frames.push_back(static_cast<const _KXC_FRAME*>(value)->frameId);
        };
        kxtest::SlotFunction onError = [&](const void* value) {
            const auto* e = static_cast<const _KXC_ERROR*>(value);
            std::lock_guard<std::mutex> guard(mutex);
            ++errors;
            // Adds 1 as long as no frame has been called back. At the end it must equal errors,
            // which means that the drop reports all came first.
            errorsBeforeFirstFrame += frames.empty();
            badErrors += e->type != -1 || e->status != 3;
        };
        lin->getCallbackSlot(ReportFrame).set(kxtest::callbackOf(&onFrame));
        if (errorCallback)
            device->getCallbackSlot(ReportError).set(kxtest::callbackOf(&onError));
        device->subscribers<ReportError>().add(1, [&](const _KXC_ERROR* e, int32_t channel) {
            if (e->type == -1 && e->status == 3 && channel == 0)
                ++subscribed;
        });
        for (uint32_t i = 0; i < kPushed; ++i)
            q.pushReport(frameReport(makeFrame(1, i, {1})));
        // The thread is not running yet, so the queue sits exactly at its bound and the 500
        // surplus frames are gone already.
        EXPECT_EQ(q.queuedCount(ReportCallbackQueue), ReportQueueThread::kMaxQueued);
        ASSERT_EQ(q.start(), 0);
        ASSERT_TRUE(waitFor([&] {
            std::lock_guard<std::mutex> guard(mutex);
            return frames.size() == ReportQueueThread::kMaxQueued;
        }));
        ASSERT_TRUE(waitFor([&] { return subscribed == 500; }));
        // Room for more than the 500 expected, so that surplus reports would show in the count.
        std::vector<_KXC_ERROR> polled(600);
        const int polledCount = q.takeReports(polled.data(), ReportError, 600, 0, 0);
        q.stop();
        q.joinThread();
        // Ids count up from 0, so with 0 to 499 dropped the first frame delivered is 500.
        EXPECT_EQ(frames.front(), 500u); // the oldest 500 were dropped
        EXPECT_EQ(frames.back(), kPushed - 1);
        EXPECT_EQ(errors, errorCallback ? 500u : 0u);
        EXPECT_EQ(errorsBeforeFirstFrame, errors);
        EXPECT_EQ(badErrors, 0u);
        EXPECT_EQ(polledCount, errorCallback ? 0 : 500);
        if (!errorCallback) {
            EXPECT_EQ(polled[0].type, -1);
            EXPECT_EQ(polled[499].status, 3u);
        }
    }
}

// A producer outruns a slow callback: every frame is either called back or
// accounted for by one drop report, and the drop reports push out no frame.
// The first callback holds until all frames are pushed, so the producer
// outruns it however the machine is loaded.
TEST_F(ReportQueues, FloodPastTheBoundLosesNothingUnreportedThreaded)
{
    std::atomic<uint64_t> frames{0}, drops{0};
    std::atomic<bool> pushed{false};
    kxtest::SlotFunction onFrame = [&](const void*) {
        const uint64_t frame = frames.fetch_add(1);
        // fetch_add returns the value before the addition, so 0 marks the first call. It blocks
        // the callback thread until the producer is done, which forces the queue over its bound.
        // Later calls pause now and then to stay slow.
        if (frame == 0)
            waitFor([&] { return pushed.load(); }, milliseconds(20000));
        else if (frame % 256 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    };
    kxtest::SlotFunction onError = [&](const void* value) {
        const auto* e = static_cast<const _KXC_ERROR*>(value);
        if (e->type == -1 && e->status == 3)
            ++drops;
    };
    lin1->getCallbackSlot(ReportFrame).set(kxtest::callbackOf(&onFrame));
    // The fixture keeps no pointer to the device's channel, so it is looked up as the connection's
    // child with number 0.
    std::static_pointer_cast<Channel>(fixture.connection().getChild(typeid(Channel), 0))
        ->getCallbackSlot(ReportError)
        .set(kxtest::callbackOf(&onError));
    ASSERT_EQ(queues().start(), 0);
    constexpr uint64_t kPushed = 200000;
    for (uint64_t i = 0; i < kPushed; ++i)
        pushFrame(1, static_cast<uint32_t>(i));
    pushed = true;
    // Both counters only go up, so the sum rests at 200000 exactly when each frame is either
    // called back or reported. A frame lost silently would keep it below and end the wait by
    // time-out.
    ASSERT_TRUE(waitFor([&] { return frames + drops == kPushed; }, milliseconds(20000)))
        << frames << " frames and " << drops << " drop reports";
    EXPECT_GT(drops, 0u) << "the producer never outran the callback";
    EXPECT_EQ(queues().queuedCount(ReportError), 0u);
}

// Frames flood the polling queues that nobody takes: every frame is polled
// (as a frame, or as a jumbo frame) or reported lost once, by the callback
// thread, to the error callback or into the error polling queue. When the
// loss reports overflow the error queue, its own drops are counted, not
// queued again, and the thread comes to rest.
TEST_F(ReportQueues, PollingQueueDropsAreReportedOneEachThreaded)
{
    constexpr uint32_t kMax = ReportQueueThread::kMaxQueued;
    struct Case {
        const char* name;
        bool errorCallback;
        uint32_t frames;
        uint32_t channelErrors; // error reports of the LIN channel, pushed first
    };
    const Case cases[] = {
        {"loss reports polled", false, kMax + 1500, 0},
        {"loss reports overflow the error queue", false, kMax + 5000, 0},
        {"error callback, error queue overflows", true, kMax + 5000, kMax + 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LossRig rig;
        ReportQueueThread& q = rig.local.queues();
        std::atomic<uint32_t> calledBack{0}, badErrors{0};
        kxtest::SlotFunction onError = [&](const void* value) {
            const auto* e = static_cast<const _KXC_ERROR*>(value);
            ++(e->type == -1 && e->status == 3 ? calledBack : badErrors);
        };
        if (c.errorCallback)
            rig.device->getCallbackSlot(ReportError).set(kxtest::callbackOf(&onError));
        ASSERT_EQ(q.start(), 0);
        // The application reads the frames and the errors of channel 1 from
        // the start: what their queues drop is lost.
        _KXC_FRAME frame;
        _KXC_ERROR error;
        // The queues are empty and nothing is taken; these takes matter because they mark both
        // queues as read for channel 1. The jumbo queue is left unread, so a frame dropped from
        // both queues is reported once.
        EXPECT_EQ(q.takeReports(&frame, ReportFrame, 1, 1, 0), 0);
        EXPECT_EQ(q.takeReports(&error, ReportError, 1, 1, 0), 0);
        _KXC_ERROR linError{};
        // Tells these errors apart from the loss reports, which have type -1.
        linError.type = 5;
        for (uint32_t i = 0; i < c.channelErrors; ++i)
            q.pushReport(new ReceivedReport<_KXC_ERROR>(ReportError, 1, linError));
        for (uint32_t i = 0; i < c.frames; ++i)
            q.pushReport(frameReport(makeFrame(1, i, {1})));
        // Loss reports to expect. The second case gives 5000. The third gives 5000 for the frames
        // and 300 for the channel errors, 5300 together.
        const uint64_t lost = (c.frames - kMax) + (c.channelErrors > kMax ? c.channelErrors - kMax : 0);
        // The error queue also holds the errors pushed for channel 1, at most as many as its
        // bound. They are taken off below so that only the loss reports in it are counted.
        const uint64_t queuedChannelErrors = std::min(c.channelErrors, kMax);
        ASSERT_TRUE(waitFor(
            [&] { return calledBack + q.queuedCount(ReportError) - queuedChannelErrors + q.lostErrorReports() == lost; },
            milliseconds(20000)))
            << calledBack << " called back, " << q.queuedCount(ReportError) << " queued, " << q.lostErrorReports()
            << " counted";
        // Two passes of the thread later nothing has moved: no churn.
        ASSERT_TRUE(rig.passTwice());
        // One place more than the bound, so that a queue grown past it would be noticed.
        std::vector<_KXC_FRAME> frames(kMax + 1);
        std::vector<_KXC_JUMBO_FRAME> jumbos(kMax + 1);
        std::vector<_KXC_ERROR> errors(2 * kMax);
        const int polledFrames = q.takeReports(frames.data(), ReportFrame, kMax + 1, 1, 0);
        const int polledJumbos = q.takeReports(jumbos.data(), ReportJumboFrame, kMax + 1, 1, 0);
        // Real errors carry channel 1 and loss reports channel 0, the device's, so two takes
        // separate them although they share one queue.
        const int polledChannelErrors = q.takeReports(errors.data(), ReportError, 2 * kMax, 1, 0);
        const int polledLosses = q.takeReports(errors.data(), ReportError, 2 * kMax, 0, 0);
        for (int i = 0; i < polledLosses; ++i)
            badErrors += errors[i].type != -1 || errors[i].status != 3;
        const uint64_t counted = q.lostErrorReports();
        q.stop();
        q.joinThread();
        EXPECT_EQ(polledFrames, static_cast<int>(kMax));
        EXPECT_EQ(polledJumbos, static_cast<int>(kMax));
        // The first case pushes 1500 more than the bound, so the oldest frame kept has id 1500.
        EXPECT_EQ(frames.front().frameId, c.frames - kMax); // the newest were kept
        EXPECT_EQ(badErrors, 0u);
        // The full account: what was pushed was polled, reported or counted. In the third case the
        // right side is a full frame queue, a full error queue and 5300 callbacks.
        EXPECT_EQ(c.frames + c.channelErrors,
                  polledFrames + polledChannelErrors + polledLosses + calledBack + counted);
        EXPECT_EQ(counted, c.errorCallback ? 0u : lost > kMax ? lost - kMax : 0u);
    }
}

// A polling queue's bound stays silent for a channel until the application
// takes from that queue for it (or waits on it): the reports it drops before
// were never asked for. A frame lost from both the frame and the jumbo-frame
// queue counts once, in the queue that is read. A loss report finds a full
// error queue: it is counted, and no real error is pushed out.
TEST_F(ReportQueues, OnlyTheQueuesTheApplicationReadsReportTheirDropsThreaded)
{
    constexpr uint32_t kMax = ReportQueueThread::kMaxQueued;
    constexpr uint32_t kOver = 500;
    // Matches none of the branches that read a queue below, so it stands for reading nothing.
    constexpr ReportType kNone = ReportCallbackQueue;
    struct Case {
        const char* name;
        ReportType read; // the queue read for readChannel before the flood
        uint32_t readChannel;
        bool errorCallback;
        uint64_t lost;
    };
    // The flood overfills the frame, jumbo and signal queues by 500 in every case, and the error
    // queue too when there is an error callback. The expected loss is still 500 at most, because
    // just the queue read beforehand reports its drops.
    const Case cases[] = {
        {"nothing read", kNone, 1, true, 0},
        {"frames of another channel read", ReportFrame, 2, true, 0},
        {"frames read", ReportFrame, 1, true, kOver},
        {"jumbo frames read", ReportJumboFrame, 1, true, kOver},
        {"signals read", ReportSignal, 1, true, kOver},
        {"errors read", ReportError, 1, true, kOver},
        {"frames read, the error queue full of real errors", ReportFrame, 1, false, kOver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LossRig rig;
        ReportQueueThread& q = rig.local.queues();
        std::atomic<uint32_t> calledBack{0};
        kxtest::SlotFunction onError = [&](const void*) { ++calledBack; };
        if (c.errorCallback)
            rig.device->getCallbackSlot(ReportError).set(kxtest::callbackOf(&onError));
        ASSERT_EQ(q.start(), 0);
        _KXC_FRAME frame;
        _KXC_JUMBO_FRAME jumbo;
        _KXC_SIGNAL signal;
        _KXC_ERROR error{};
        int taken = 0;
        if (c.read == ReportSignal)
            taken = q.takeSignalReports(&signal, 1, c.readChannel, -1);
        else if (c.read == ReportJumboFrame)
            taken = q.takeReports(&jumbo, ReportJumboFrame, 1, c.readChannel, 0);
        else if (c.read == ReportError)
            taken = q.takeReports(&error, ReportError, 1, c.readChannel, 0);
        else if (c.read == ReportFrame)
            taken = q.takeReports(&frame, ReportFrame, 1, c.readChannel, 0);
        // Nothing has been pushed yet, so the take returns 0. What counts is that it marks the
        // queue as read for that channel.
        EXPECT_EQ(taken, 0);
        // Without an error callback the loss reports go to the error queue,
        // here full of the errors of channel 1 first.
        error.type = 5;
        // With an error callback the error queue is overfilled like the others. Without one it is
        // filled exactly to its bound, so no real error is dropped and the 500 lost frames alone
        // make up the count.
        const uint32_t errors = c.errorCallback ? kMax + kOver : kMax;
        // These errors belong to channel 1, which has no error callback, so they go to the polling
        // queue even when the device's channel has one.
        for (uint32_t i = 0; i < errors; ++i)
            q.pushReport(new ReceivedReport<_KXC_ERROR>(ReportError, 1, error));
        for (uint32_t i = 0; i < kMax + kOver; ++i) {
            q.pushReport(frameReport(makeFrame(1, i, {1})));
            _KXC_SIGNAL s{};
            s.index = i;
            s.channel = 1;
            q.pushReport(new ReceivedReport<_KXC_SIGNAL>(ReportSignal, 1, s));
        }
        ASSERT_TRUE(waitFor([&] { return calledBack + q.lostErrorReports() == c.lost; }))
            << calledBack << " called back, " << q.lostErrorReports() << " counted";
        // Two passes of the thread later nothing more came.
        ASSERT_TRUE(rig.passTwice());
        EXPECT_EQ(calledBack + q.lostErrorReports(), c.lost);
        std::vector<_KXC_ERROR> queued(kMax + 1);
        EXPECT_EQ(q.takeReports(queued.data(), ReportError, kMax + 1, 0, 0), 0) << "no loss report is queued";
        // The buffer has one place more than the bound, so the result shows both that no real
        // error was pushed out and that the queue did not grow.
        EXPECT_EQ(q.takeReports(queued.data(), ReportError, kMax + 1, 1, 0), static_cast<int>(kMax))
            << "the real errors stay";
        q.stop();
        q.joinThread();
    }
}
