// An open connection to a silent device sleeps: its threads wake for the
// keep-alive "nop" and its answer, not on a polling cadence.

#include "SimFixture.h"
#include "simdevice/SimCatalog.h"
#include "support/ProcessTasks.h"

#include <gtest/gtest.h>

#include <set>

namespace kxtest {
namespace {

using Clock = std::chrono::steady_clock;

TEST(IdleWakeupThreaded, ASilentConnectionWakesOnlyForItsKeepAlive)
{
    kxsim::DeviceConfig config;
    kxsim::configureForProtocolVersion(config, 6);
    kxsim::SimDevice device(kxsim::LinkKind::Tcp, config);
    device.start();
    const std::set<int> before = threadIds();
    auto connection = kestrix::ConnectionBase::create(makeTransport(kxsim::LinkKind::Tcp, device),
                                                      static_cast<uint32_t>(kestrix::ConnectionType::Tcp));
    ASSERT_TRUE(connection);
    std::set<int> library;
    for (int id : threadIds()) {
        if (!before.count(id))
            library.insert(id);
    }
    EXPECT_EQ(library.size(), 3u);

    // Past the start-up and its first "nop"; then a few idle seconds.
    ASSERT_TRUE(waitFor([&] { return device.received().size() >= 6; }, 5000));
    const uint64_t from = voluntarySwitches(library);
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double perSecond = static_cast<double>(voluntarySwitches(library) - from) / seconds;
    // About 3 (a "nop", its answer read, the waiter woken); a 10 ms poll
    // would give some 100 per thread.
    EXPECT_LE(perSecond, 12.0);
    connection.reset();
    device.stop();
}

} // namespace
} // namespace kxtest
