// Who holds a handle, through the C API: a hold made with KXC_createHandle
// ends with KXC_releaseHandle and never closes what its opener still holds,
// a close of the wrong kind changes nothing, and no small integer names an
// object.

#include "api/SdfApiFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

using namespace kxtest;

namespace {

constexpr uint64_t k2Pow32 = uint64_t{1} << 32;

uint64_t valueOf(KXC_HANDLE handle) { return reinterpret_cast<uintptr_t>(handle); }

// The connection and its LIN channel answer as an open connection does.
void expectOpen(const ApiDevice& api)
{
    EXPECT_EQ(KXC_getChannelCount(api.connection), 3);
    _KXC_CHANNELINFO info{};
    EXPECT_EQ(KXC_getChannelInfo(api.lin, &info), 0);
    EXPECT_EQ(KXC_sendCommand(api.lin, "status"), 0);
    EXPECT_TRUE(api.object().isState(kestrix::ConnectionState::Established));
}

struct FrameCount {
    std::atomic<int> frames{0};
};

void countFrame(KXC_HANDLE, _KXC_FRAME, void* user)
{
    ++static_cast<FrameCount*>(user)->frames;
}

} // namespace

TEST(HandleOwnershipThreaded, ReleasingHandleApiHoldsLeavesTheOpenersObjects)
{
    ApiDevice api;
    FrameCount count;
    ASSERT_EQ(KXC_registerUserDataFrameCallback(api.lin, countFrame, &count), 0);
    ASSERT_EQ(KXC_sendCommand(api.lin, "disframe 0xff 1"), 0);
    struct Case {
        const char* name;
        KXC_HANDLE from;
        const char* path;
        KXC_HANDLE object;
    };
    const Case cases[] = {
        {"the connection itself", api.connection, "", api.connection},
        {"its LIN channel", api.connection, "channel=1", api.lin},
        {"the channel itself", api.lin, "", api.lin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two holds, each ended once, then a release that no hold backs.
        KXC_HANDLE first = nullptr;
        KXC_HANDLE second = nullptr;
        ASSERT_EQ(KXC_createHandle(c.from, c.path, &first), 0);
        ASSERT_EQ(KXC_createHandle(c.from, c.path, &second), 0);
        EXPECT_EQ(first, c.object);
        EXPECT_EQ(second, c.object);
        EXPECT_EQ(KXC_releaseHandle(first), 0);
        EXPECT_EQ(KXC_releaseHandle(second), 0);
        EXPECT_EQ(KXC_releaseHandle(c.object), 0);
        expectOpen(api);
        const int before = count.frames.load();
        api.sendFrame(0x10, {1});
        EXPECT_TRUE(waitFor([&] { return count.frames.load() > before; }, 3000));
    }
    // The callback is still reached through the channel handle.
    EXPECT_EQ(KXC_registerUserDataFrameCallback(api.lin, nullptr, nullptr), 0);
}

namespace {

// A result function that makes the handle it is lent lasting.
struct Lasting {
    KXC_HANDLE lent = nullptr;
    KXC_HANDLE lasting = nullptr;
    int made = -1;
    std::atomic<bool> done{false};
};

void makeLasting(int, KXC_HANDLE object, void* user)
{
    auto* lasting = static_cast<Lasting*>(user);
    lasting->lent = object;
    lasting->made = KXC_createHandle(object, "", &lasting->lasting);
    lasting->done.store(true);
}

} // namespace

TEST(HandleOwnershipThreaded, ACallbacksHandleMadeLastingAndReleasedLeavesTheObject)
{
    ApiDevice api;
    for (const KXC_HANDLE object : {api.connection, api.lin}) {
        Lasting lasting;
        // No such action: the result function runs all the same.
        ASSERT_EQ(KXC_execute_async(object, "no_such_action", makeLasting, &lasting), 0);
        ASSERT_TRUE(waitFor([&] { return lasting.done.load(); }, 3000));
        EXPECT_EQ(lasting.lent, object);
        ASSERT_EQ(lasting.made, 0);
        EXPECT_EQ(lasting.lasting, object);
        EXPECT_EQ(KXC_releaseHandle(lasting.lasting), 0);
        expectOpen(api);
    }
}

TEST(HandleOwnership, AHandleApiLogFileEndsWithItsLastHold)
{
    KXC_HANDLE root = nullptr;
    ASSERT_EQ(KXC_createHandle(nullptr, "", &root), 0);
    KXC_HANDLE log = nullptr;
    ASSERT_EQ(KXC_createHandle(root, "new_logfile=held", &log), 0);
    EXPECT_EQ(KXC_releaseHandle(root), 0);
    KXC_HANDLE again = nullptr;
    ASSERT_EQ(KXC_createHandle(log, "", &again), 0);
    EXPECT_EQ(again, log);
    const std::weak_ptr<utils::PropertyManagerInterface> watch = SharedObject::lookup(log);

    uint64_t reports = 1;
    EXPECT_EQ(KXC_releaseHandle(again), 0);
    EXPECT_EQ(KXC_getUnsignedNumber(log, "count_report", &reports), 0);
    EXPECT_EQ(reports, 0u);
    EXPECT_FALSE(watch.expired());

    EXPECT_EQ(KXC_releaseHandle(log), 0);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(KXC_getUnsignedNumber(log, "count_report", &reports), KXC_ERR_INVALID_HANDLE);
}

TEST(HandleOwnership, ACloseOfTheWrongKindIsRefusedAndChangesNothing)
{
    ApiDevice api;
    const KXC_HANDLE sdf = SDF_openLDF(kDemoLdf.c_str());
    ASSERT_NE(sdf, nullptr);
    const int sections = SDF_getSectionCount(sdf);
    ASSERT_GT(sections, 0);

    EXPECT_EQ(SDF_close(api.lin), KXC_ERR_NO_SDF_HANDLE);
    EXPECT_EQ(SDF_close(api.connection), KXC_ERR_NO_SDF_HANDLE);
    EXPECT_EQ(SDF_close(SDF_getSectionHandle(sdf, 0)), KXC_ERR_NO_SDF_HANDLE);
    EXPECT_EQ(KXC_close(sdf), KXC_ERR_INVALID_HANDLE);
    EXPECT_EQ(KXC_close(api.lin), KXC_ERR_INVALID_HANDLE);
    expectOpen(api);
    EXPECT_EQ(SDF_getSectionCount(sdf), sections);

    // SDF_close ends the hold SDF_open gave, once; a handle-API hold keeps
    // the model until it is released.
    KXC_HANDLE held = nullptr;
    ASSERT_EQ(KXC_createHandle(sdf, "", &held), 0);
    EXPECT_EQ(SDF_close(sdf), 0);
    EXPECT_EQ(SDF_close(sdf), KXC_ERR_NO_SDF_HANDLE);
    EXPECT_EQ(SDF_getSectionCount(held), sections);
    EXPECT_EQ(KXC_releaseHandle(held), 0);
    EXPECT_EQ(SDF_getSectionCount(sdf), KXC_ERR_NO_SDF_HANDLE);
}

// Every handle the library gives lies at or above 2^32, so that a channel
// number, an index or a small uninitialised integer passed as a handle
// names nothing.
TEST(HandleOwnership, NoIntegerBelowTwoToTheThirtyTwoNamesAnObject)
{
    ApiDevice api;
    const KXC_HANDLE sdf = SDF_openLDF(kDemoLdf.c_str());
    ASSERT_NE(sdf, nullptr);
    KXC_HANDLE root = nullptr;
    KXC_HANDLE log = nullptr;
    KXC_HANDLE model = nullptr;
    ASSERT_EQ(KXC_createHandle(nullptr, "", &root), 0);
    ASSERT_EQ(KXC_createHandle(root, "new_logfile=values", &log), 0);
    ASSERT_EQ(KXC_loadLDF(api.connection, kDemoLdf.c_str(), 0), 0);
    ASSERT_EQ(KXC_createHandle(api.connection, "sdf", &model), 0);
    const KXC_HANDLE given[] = {api.connection, api.channel0, api.lin, api.can, sdf,
                                SDF_getSectionHandle(sdf, 0), root, log, model};
    for (const KXC_HANDLE handle : given) {
        EXPECT_GE(valueOf(handle), k2Pow32);
    }

    // Each kind of object refuses the value in its own way.
    const auto accepted = [](uint64_t value) {
        const auto handle = reinterpret_cast<KXC_HANDLE>(static_cast<uintptr_t>(value));
        KXC_HANDLE out = nullptr;
        _KXC_CHANNELINFO info{};
        return KXC_createHandle(handle, "", &out) != KXC_ERR_INVALID_HANDLE ||
               KXC_getChannelCount(handle) != KXC_ERR_INVALID_HANDLE ||
               KXC_getChannelInfo(handle, &info) != KXC_ERR_INVALID_HANDLE ||
               SDF_getSectionCount(handle) != KXC_ERR_NO_SDF_HANDLE;
    };
    std::vector<uint64_t> wrong;
    for (uint64_t value = 1; value <= 65536; ++value) {
        if (accepted(value))
            wrong.push_back(value);
    }
    std::mt19937_64 random(20261227);
    std::uniform_int_distribution<uint64_t> below(1, k2Pow32 - 1);
    for (int i = 0; i < 10000; ++i) {
        const uint64_t value = below(random);
        if (accepted(value))
            wrong.push_back(value);
    }
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " accepted, the first " << wrong.front();

    KXC_releaseHandle(model);
    KXC_destroy(log);
    KXC_releaseHandle(root);
    SDF_close(sdf);
}
