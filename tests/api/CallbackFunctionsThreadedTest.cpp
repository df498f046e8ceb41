// Callback registration through the C API: which function a report reaches,
// the record forms, and registering or closing from inside a callback.

#include "api/ApiFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

using namespace kxtest;

namespace {

// What the user-data callbacks saw; the user pointer leads here.
struct Seen {
    std::mutex mutex;
    std::vector<uint32_t> ids;
    std::vector<KXC_HANDLE> handles;
    std::set<std::thread::id> threads;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};

    void note(KXC_HANDLE handle, uint32_t id)
    {
        if (running.fetch_add(1) != 0)
            overlapped.store(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        {
            std::lock_guard<std::mutex> guard(mutex);
            ids.push_back(id);
            handles.push_back(handle);
            threads.insert(std::this_thread::get_id());
        }
        running.fetch_sub(1);
    }
    std::size_t count()
    {
        std::lock_guard<std::mutex> guard(mutex);
        return ids.size();
    }
};

void onFrame(KXC_HANDLE h, _KXC_FRAME f, void* user)
{
    static_cast<Seen*>(user)->note(h, f.frameId);
}

void onJumbo(KXC_HANDLE h, _KXC_JUMBO_FRAME f, void* user)
{
    // Widened frames keep their id; 0x1000 marks the jumbo function.
    static_cast<Seen*>(user)->note(h, 0x1000 | f.frameId);
}

Seen plainSeen;
void onPlainFrame(KXC_HANDLE h, _KXC_FRAME f)
{
    plainSeen.note(h, f.frameId);
}

Seen stdcallSeen;
_KXC_ERROR stdcallError{};
void onStdcallError(KXC_HANDLE h, _KXC_ERROR* error)
{
    stdcallError = *error;
    stdcallSeen.note(h, 0);
}

Seen plainErrorSeen;
_KXC_ERROR plainError{};
void onPlainError(KXC_HANDLE h, _KXC_ERROR error)
{
    plainError = error;
    plainErrorSeen.note(h, 0);
}

struct CallbackDevice : ApiDevice {
    CallbackDevice()
        : ApiDevice(kxsim::LinkKind::Udp, [](kxsim::DeviceConfig& c) { c.channels[2] = {2, 0, "LIN2"}; })
    {
        KXC_sendCommand(lin, "disframe 0xff 1");
        KXC_sendCommand(can, "disframe 0xff 1");
    }
};

bool waitCount(Seen& seen, std::size_t count)
{
    return waitFor([&] { return seen.count() >= count; }, 3000);
}

} // namespace

TEST(CallbackRegistrationThreaded, TheLastRegistrationOfAKindWins)
{
    CallbackDevice api;
    Seen first, second;
    ASSERT_EQ(KXC_registerUserDataFrameCallback(api.lin, onFrame, &first), 0);
    ASSERT_EQ(KXC_registerUserDataFrameCallback(api.lin, onFrame, &second), 0);
    api.sendFrame(0x10, {1});
    ASSERT_TRUE(waitCount(second, 1));
    EXPECT_EQ(first.count(), 0u);
    EXPECT_EQ(second.handles[0], api.lin);

    // A jumbo registration takes the frame slot too: frames arrive widened.
    Seen jumbo;
    ASSERT_EQ(KXC_registerUserDataJumboFrameCallback(api.lin, onJumbo, &jumbo), 0);
    api.sendFrame(0x11, {1});
    ASSERT_TRUE(waitCount(jumbo, 1));
    EXPECT_EQ(jumbo.ids[0], 0x1011u);
    EXPECT_EQ(second.count(), 1u);

    // A frame registration afterwards takes the frame slot back.
    ASSERT_EQ(KXC_registerFrameCallback(api.lin, onPlainFrame), 0);
    api.sendFrame(0x12, {1});
    ASSERT_TRUE(waitCount(plainSeen, 1));
    EXPECT_EQ(jumbo.count(), 1u);

    // Emptying through the jumbo form empties both slots: polling again.
    ASSERT_EQ(KXC_registerJumboFrameCallback(api.lin, nullptr), 0);
    api.sendFrame(0x13, {1});
    _KXC_FRAME frame{};
    EXPECT_EQ(KXC_getNextFrameTimeout(api.lin, &frame, 2000), 0);
    EXPECT_EQ(frame.frameId, 0x13u);
    // The widened copy is queued just after the plain frame: wait for it too.
    _KXC_JUMBO_FRAME widened{};
    EXPECT_EQ(KXC_getNextJumboFrameTimeout(api.lin, &widened, 2000), 0);
    EXPECT_EQ(plainSeen.count(), 1u);

    // The user-data form with a null function and a user pointer empties too.
    ASSERT_EQ(KXC_registerUserDataFrameCallback(api.lin, onFrame, &first), 0);
    ASSERT_EQ(KXC_registerUserDataFrameCallback(api.lin, nullptr, &first), 0);
    api.sendFrame(0x14, {1});
    EXPECT_EQ(KXC_getNextFrameTimeout(api.lin, &frame, 2000), 0);
    EXPECT_EQ(first.count(), 0u);

    EXPECT_EQ(KXC_registerFrameCallback(api.connection, onPlainFrame), KXC_ERR_INVALID_HANDLE);
    EXPECT_EQ(KXC_registerFrameCallbackSTDCall(api.connection, onPlainFrame), KXC_ERR_INVALID_HANDLE);
}

TEST(CallbackRegistrationThreaded, ErrorRecordByValueOrByPointer)
{
    CallbackDevice api;
    ASSERT_EQ(KXC_registerErrorCallbackSTDCall(api.lin, onStdcallError), 0);
    api.device->send(kxsim::reports::erep(1, 77, 5, 6));
    ASSERT_TRUE(waitCount(stdcallSeen, 1));
    EXPECT_EQ(stdcallError.timestamp, 77u);
    EXPECT_EQ(stdcallError.type, 5);
    EXPECT_EQ(stdcallError.status, 6);

    ASSERT_EQ(KXC_registerErrorCallback(api.lin, onPlainError), 0);
    api.device->send(kxsim::reports::erep(1, 78, 7, 8));
    ASSERT_TRUE(waitCount(plainErrorSeen, 1));
    EXPECT_EQ(plainError.status, 8);
    EXPECT_EQ(stdcallSeen.count(), 1u);
    ASSERT_EQ(KXC_registerErrorCallbackSTDCall(api.lin, nullptr), 0);
    api.device->send(kxsim::reports::erep(1, 79, 7, 9));
    _KXC_ERROR error{};
    ASSERT_TRUE(waitFor([&] { return KXC_getNextBusError(api.lin, &error) == 0; }, 2000));
    EXPECT_EQ(error.status, 9);
}

TEST(CallbackRegistrationThreaded, ChannelsOfOneConnectionShareOneThreadOneAtATime)
{
    CallbackDevice api;
    Seen seen;
    ASSERT_EQ(KXC_registerUserDataFrameCallback(api.lin, onFrame, &seen), 0);
    ASSERT_EQ(KXC_registerUserDataFrameCallback(api.can, onFrame, &seen), 0);
    for (uint8_t i = 0; i < 20; ++i)
        api.sendFrame(i, {i}, i, 1 + i % 2);
    ASSERT_TRUE(waitCount(seen, 20));
    EXPECT_FALSE(seen.overlapped.load());
    EXPECT_EQ(seen.threads.size(), 1u);
    EXPECT_EQ(seen.threads.count(std::this_thread::get_id()), 0u);
    // In arrival order.
    for (uint32_t i = 0; i < 20; ++i)
        EXPECT_EQ(seen.ids[i], i);
}

namespace {

// Registers a second function on its own slot from inside the callback.
struct Swapper {
    Seen seen;
    Seen after;
};

void swappingFrame(KXC_HANDLE h, _KXC_FRAME f, void* user)
{
    auto* swapper = static_cast<Swapper*>(user);
    swapper->seen.note(h, f.frameId);
    KXC_registerUserDataFrameCallback(h, onFrame, &swapper->after);
}

struct Closer {
    KXC_HANDLE connection = nullptr;
    std::atomic<int> result{1};
    std::atomic<int> calls{0};
};

void closingFrame(KXC_HANDLE, _KXC_FRAME, void* user)
{
    auto* closer = static_cast<Closer*>(user);
    if (closer->calls.fetch_add(1) == 0)
        closer->result.store(KXC_close(closer->connection));
}

} // namespace

TEST(CallbackRegistrationThreaded, RegisteringFromInsideACallback)
{
    CallbackDevice api;
    Swapper swapper;
    ASSERT_EQ(KXC_registerUserDataFrameCallback(api.lin, swappingFrame, &swapper), 0);
    api.sendFrame(0x01, {1});
    ASSERT_TRUE(waitCount(swapper.seen, 1));
    api.sendFrame(0x02, {1});
    ASSERT_TRUE(waitCount(swapper.after, 1));
    EXPECT_EQ(swapper.seen.count(), 1u);
    EXPECT_EQ(swapper.after.ids[0], 0x02u);
}

TEST(CallbackRegistrationThreaded, ClosingTheConnectionInsideACallback)
{
    CallbackDevice api;
    Closer closer;
    closer.connection = api.connection;
    ASSERT_EQ(KXC_registerUserDataFrameCallback(api.lin, closingFrame, &closer), 0);
    for (uint8_t i = 0; i < 5; ++i)
        api.sendFrame(i, {i});
    ASSERT_TRUE(waitFor([&] { return closer.result.load() != 1; }, 3000));
    EXPECT_EQ(closer.result.load(), 0);
    EXPECT_EQ(KXC_getChannelCount(api.connection), KXC_ERR_INVALID_HANDLE);
    EXPECT_EQ(KXC_registerFrameCallback(api.lin, nullptr), KXC_ERR_INVALID_HANDLE);
}
