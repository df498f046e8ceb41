/*
 * Checks how error and debug streams deliver their text through a message handler to one
 * registered callback, and how the handler remembers the last error. A stream collects text and
 * reports it when it is destroyed, so the tests end each stream's life before they look at the
 * result. The fixture puts a recorder on the process-wide handler for each test and removes it
 * afterwards. Tests that need no streams use a handler of their own, and the threaded ones check
 * that callbacks can be replaced, re-entered and kept alive while reports are running.
 */
#include "core/DebugStream.h"
#include "core/ErrorStream.h"
#include "core/MessageHandler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Owns copies of the strings, because the callback receives only references. The fields follow the
// callback's argument order, which the brace initialization in Recorder relies on.
struct Message {
    int kind;
    std::string file;
    int line;
    std::string function;
    std::string category;
    std::string text;
};

// Collects what reaches the process-wide handler while a test runs.
class Recorder {
public:
    debug::MessageCallback callback()
    {
        // The callback holds a plain pointer to the recorder, so it has to be unregistered or
        // replaced before any report that comes after the recorder is gone.
        return [this](int kind, const std::string& file, int line, const std::string& function,
                      const std::string& category, const std::string& text) {
            std::lock_guard<std::mutex> guard(lock_);
            messages_.push_back({kind, file, line, function, category, text});
        };
    }
    std::vector<Message> take()
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Hands over the messages and leaves the list empty in one locked step, so each call
        // returns only what arrived since the last one.
        return std::exchange(messages_, {});
    }

private:
    std::mutex lock_;
    std::vector<Message> messages_;
};

class Diagnostics : public ::testing::Test {
protected:
    void SetUp() override
    {
        debug::getMessageHandler().registerCallback(recorder.callback());
        // Registering sends a confirmation message to the new callback. It is dropped here so that
        // the tests count only their own messages.
        recorder.take();
    }
    // The handler outlives the fixture, and gtest runs this before the recorder is destroyed.
    void TearDown() override { debug::getMessageHandler().registerCallback({}); }

    Recorder recorder;
};

TEST_F(Diagnostics, ErrorStreamReachesCallbackAndBecomesLastError)
{
    // The temporary stream is destroyed at the end of this statement, which is when the message is
    // sent.
    debug::ErrorStream("", 0, "", "default") << "pErrorBuffer should not be null";
    const auto messages = recorder.take();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, debug::MessageKindError);
    EXPECT_EQ(messages[0].file, "");
    EXPECT_EQ(messages[0].line, 0);
    EXPECT_EQ(messages[0].function, "");
    EXPECT_EQ(messages[0].category, "default");
    EXPECT_EQ(messages[0].text, "pErrorBuffer should not be null");
    EXPECT_EQ(debug::getMessageHandler().getLastError(), "pErrorBuffer should not be null");
}

TEST_F(Diagnostics, LastErrorKeepsTheLatestErrorOnly)
{
    debug::ErrorStream("", 0, "", "default") << "first " << -42;
    debug::ErrorStream("", 0, "", "sdf.deserialize") << "second " << -42;
    debug::DebugStream("", 0, "", "kxlib.call") << "a trace line";
    debug::getMessageHandler().report(debug::MessageKindWarning, "", 0, "", "serializing", "a warning");
    // The debug line and the warning came later but do not replace the last error.
    EXPECT_EQ(debug::getMessageHandler().getLastError(), "second -42");

    const auto messages = recorder.take();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[2].kind, debug::MessageKindDebug);
    EXPECT_EQ(messages[2].category, "kxlib.call");
    EXPECT_EQ(messages[3].kind, debug::MessageKindWarning);
}

TEST_F(Diagnostics, EmptyErrorStreamClearsLastError)
{
    debug::ErrorStream("", 0, "", "default") << "something failed";
    { debug::ErrorStream empty("", 0, "", "default"); }
    // An error stream with nothing written still reports, so its empty text replaces the earlier
    // error and counts as the second message.
    EXPECT_EQ(debug::getMessageHandler().getLastError(), "");
    EXPECT_EQ(recorder.take().size(), 2u);
}

TEST_F(Diagnostics, DismissedErrorStreamLeavesNoTrace)
{
    debug::ErrorStream("", 0, "", "default") << "kept";
    {
        debug::ErrorStream dropped("", 0, "", "default");
        dropped << "dropped";
        // Cancels both the delivery and the update of the last error that the destructor would
        // otherwise make at the closing brace.
        dropped.dismiss();
    }
    EXPECT_EQ(debug::getMessageHandler().getLastError(), "kept");
    EXPECT_EQ(recorder.take().size(), 1u);
}

TEST_F(Diagnostics, DebugStreamWithNothingWrittenStillReports)
{
    { debug::DebugStream empty("", 0, "", "kxlib.internals"); }
    const auto messages = recorder.take();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "");
}

TEST_F(Diagnostics, RegisteringConfirmsToTheNewCallbackAtOnce)
{
    Recorder second;
    debug::getMessageHandler().registerCallback(second.callback());
    const auto messages = second.take();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, debug::MessageKindDebug);
    EXPECT_EQ(messages[0].category, "kxlib.internals");
    EXPECT_EQ(messages[0].text, "sucessfully added message handler");
    // The confirmation goes only to the new callback. The old one, emptied in SetUp(), gets
    // nothing.
    EXPECT_TRUE(recorder.take().empty());
}

TEST_F(Diagnostics, StreamsShortenFileNamesAndCarryTheirPlace)
{
    struct Case {
        const char* file;
        const char* shortened;
    };
    // Only the part after the last slash or backslash is kept, so a path ending in a slash gives
    // an empty name. Null pointers for file, function or category become empty strings.
    const Case cases[] = {
        {"src/core/Channel.cpp", "Channel.cpp"},
        {"C:\\work\\src\\Channel.cpp", "Channel.cpp"},
        {"Channel.cpp", "Channel.cpp"},
        {"src/", ""},
        {"", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases) {
        debug::DebugStream(c.file, 17, "open", "serial.io") << "d";
        debug::ErrorStream(c.file, 18, nullptr, nullptr) << "e";
        const auto messages = recorder.take();
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0].file, c.shortened) << (c.file ? c.file : "null");
        EXPECT_EQ(messages[0].line, 17);
        EXPECT_EQ(messages[0].function, "open");
        EXPECT_EQ(messages[1].file, c.shortened) << (c.file ? c.file : "null");
        EXPECT_EQ(messages[1].function, "");
        EXPECT_EQ(messages[1].category, "");
    }
}

TEST_F(Diagnostics, NullTextPointerStopsTheStream)
{
    const char* missing = nullptr;
    // The null pointer ends the output for good: " more" is dropped too, but the text before it is
    // still reported.
    debug::ErrorStream("", 0, "", "sdf.deserialize") << "name: " << missing << " more";
    EXPECT_EQ(debug::getMessageHandler().getLastError(), "name: ");
}

TEST_F(Diagnostics, ThrowingCallbackDoesNotEscapeTheStream)
{
    // The confirmation already makes this callback throw during registration, so
    // registerCallback() has to contain the exception as well.
    debug::getMessageHandler().registerCallback(
        [](int, const std::string&, int, const std::string&, const std::string&, const std::string&) {
            throw std::runtime_error("callback failed");
        });
    // The streams report from their destructors, where an escaping exception would normally end
    // the process. The error is remembered although its delivery failed.
    EXPECT_NO_THROW({ debug::ErrorStream("", 0, "", "default") << "still kept"; });
    EXPECT_NO_THROW({ debug::DebugStream("", 0, "", "default") << "lost"; });
    EXPECT_EQ(debug::getMessageHandler().getLastError(), "still kept");
}

TEST(MessageHandler, WithoutCallbackOnlyErrorsLeaveTheLastError)
{
    debug::MessageHandler handler;
    handler.report(debug::MessageKindDebug, "", 0, "", "default", "debug");
    handler.report(debug::MessageKindWarning, "", 0, "", "default", "warning");
    EXPECT_EQ(handler.getLastError(), "");
    handler.report(debug::MessageKindError, "", 0, "", "default", "error");
    EXPECT_EQ(handler.getLastError(), "error");
}

TEST(MessageHandler, EmptyCallbackStopsForwardingButKeepsLastError)
{
    debug::MessageHandler handler;
    int calls = 0;
    handler.registerCallback([&](int, const std::string&, int, const std::string&, const std::string&,
                                 const std::string&) { ++calls; });
    // The one call is the confirmation. The count stays at 1 because an empty callback ends
    // forwarding.
    EXPECT_EQ(calls, 1);
    handler.registerCallback({});
    handler.report(debug::MessageKindError, "", 0, "", "default", "after");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(handler.getLastError(), "after");
}

TEST(MessageHandlerThreaded, ReportsFromManyThreadsWhileCallbacksAreReplaced)
{
    debug::MessageHandler handler;
    std::atomic<int> delivered{0};
    auto counting = [&](int kind, const std::string&, int, const std::string&, const std::string& category,
                        const std::string&) {
        // Confirmations from the replacing thread and the debug reports arrive here too, so both
        // kind and category are checked before counting.
        if (kind == debug::MessageKindError && category == "load")
            delivered.fetch_add(1, std::memory_order_relaxed);
    };
    handler.registerCallback(counting);

    constexpr int Threads = 6;
    constexpr int PerThread = 400;
    std::atomic<bool> done{false};
    std::thread replacer([&] {
        while (!done.load())
            handler.registerCallback(counting);
    });
    std::vector<std::thread> reporters;
    for (int t = 0; t < Threads; ++t) {
        // t is captured by value because the loop changes it while the threads run.
        reporters.emplace_back([&, t] {
            for (int i = 0; i < PerThread; ++i) {
                handler.report(debug::MessageKindError, "", 0, "", "load", "error from " + std::to_string(t));
                handler.report(debug::MessageKindDebug, "", 0, "", "load", "debug");
                (void)handler.getLastError();
            }
        });
    }
    for (auto& r : reporters)
        r.join();
    // Set only after the reporters have finished, so callbacks keep being replaced during all of
    // their reports.
    done = true;
    replacer.join();

    // All 6 * 400 = 2400 errors must arrive exactly once, whichever copy of the callback was
    // registered at that moment.
    EXPECT_EQ(delivered.load(), Threads * PerThread);
    // Which thread reported last is unknown, so only the start of the text is compared.
    EXPECT_EQ(handler.getLastError().rfind("error from ", 0), 0u);
}

TEST(MessageHandlerThreaded, CallbackMayCallBackIntoTheHandler)
{
    debug::MessageHandler handler;
    std::atomic<int> nested{0};
    std::atomic<int> replacements{0};
    handler.registerCallback([&](int kind, const std::string&, int, const std::string&,
                                 const std::string& category, const std::string& text) {
        // Skips the confirmation and also the nested "inner" report below, which would otherwise
        // recurse without end.
        if (category != "outer")
            return;
        // The error has to be stored before the callback is called. This and the next calls would
        // also deadlock if the handler held a plain mutex during the callback.
        EXPECT_EQ(handler.getLastError(), text);
        handler.report(debug::MessageKindDebug, "", 0, "", "inner", "nested");
        nested.fetch_add(1);
        if (kind == debug::MessageKindError && replacements.fetch_add(1) == 0) {
            // Replace this very callback while it runs.
            handler.registerCallback([](int, const std::string&, int, const std::string&, const std::string&,
                                        const std::string&) {});
        }
    });
    std::thread t([&] { handler.report(debug::MessageKindError, "", 0, "", "outer", "boom"); });
    t.join();
    handler.report(debug::MessageKindError, "", 0, "", "outer", "second");
    // The second "outer" error reaches the replacement, which does nothing, so the count stays at
    // 1.
    EXPECT_EQ(nested.load(), 1);
    EXPECT_EQ(handler.getLastError(), "second");
}

TEST(MessageHandlerThreaded, ReplacedCallbackLivesUntilItsRunningCallReturns)
{
    debug::MessageHandler handler;
    // Lets the two threads meet: the callback sets entered once it is running, and the test sets
    // release to let it return. Both flags are guarded by lock.
    struct State {
        std::mutex lock;
        std::condition_variable changed;
        bool entered = false;
        bool release = false;
    };
    auto state = std::make_shared<State>();
    auto alive = std::make_shared<std::atomic<bool>>(true);
    // The capture tells when the first callback's function object is destroyed.
    struct Guard {
        std::shared_ptr<std::atomic<bool>> flag;
        ~Guard()
        {
            if (flag)
                *flag = false;
        }
    };
    // Copies of the callback share this one object, so its destructor clears the flag only when
    // the last copy is gone.
    auto guard = std::make_shared<Guard>();
    guard->flag = alive;
    handler.registerCallback([state, guard](int kind, const std::string&, int, const std::string&,
                                            const std::string&, const std::string&) {
        if (kind != debug::MessageKindError)
            return;
        std::unique_lock<std::mutex> lock(state->lock);
        state->entered = true;
        state->changed.notify_all();
        // Gives up the lock while waiting, so the test can set release. The condition also covers
        // spurious wake-ups.
        state->changed.wait(lock, [&] { return state->release; });
        EXPECT_TRUE(guard->flag->load());
    });
    // Drops the test's own reference, so that only the callback keeps the guard alive.
    guard.reset();

    std::thread reporter([&] { handler.report(debug::MessageKindError, "", 0, "", "default", "slow"); });
    {
        std::unique_lock<std::mutex> lock(state->lock);
        state->changed.wait(lock, [&] { return state->entered; });
    }
    // Must return while the old callback is still blocked. If it waited for that call, the test
    // would hang, because release is set only afterwards.
    handler.registerCallback({});
    EXPECT_TRUE(alive->load());
    {
        std::lock_guard<std::mutex> lock(state->lock);
        state->release = true;
    }
    state->changed.notify_all();
    reporter.join();
    // With the reporting thread finished, no copy of the old callback may remain.
    EXPECT_FALSE(alive->load());
}

} // namespace
