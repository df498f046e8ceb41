// Closing a connection while commands are on their way: every command in
// flight or waiting for its turn ends at once with the lost-link code, and
// nothing is written to the port once it is closed.

#include "SimFixture.h"
#include "core/ErrorCodes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace kxtest {
namespace {

using Clock = std::chrono::steady_clock;
using kxsim::LinkKind;

TEST(SerialCloseThreaded, CommandsFromThreadsEndPromptlyAndNothingIsWrittenAfterTheClose)
{
    constexpr int kRounds = 200;
    constexpr int kSenders = 3;
    for (int round = 0; round < kRounds; ++round) {
        LinkedDevice link(LinkKind::Pty, 4);
        std::atomic<int> answered{0};
        std::vector<Clock::time_point> ended(kSenders);
        std::vector<std::thread> senders;
        for (int i = 0; i < kSenders; ++i) {
            senders.emplace_back([&, i] {
                // Until the close fails them.
                while (link.handler().status(1)->getResultCode() == 0)
                    answered.fetch_add(1);
                ended[i] = Clock::now();
            });
        }
        ASSERT_TRUE(waitFor([&] { return answered.load() >= 3; }, 5000)) << "round " << round;
        const auto closing = Clock::now();
        link.connection->shutdown();
        // The number of the closed port is taken again at once: whatever a
        // late write sent would land in this file.
        std::FILE* reused = std::tmpfile();
        ASSERT_NE(reused, nullptr);
        for (std::thread& sender : senders)
            sender.join();
        std::fseek(reused, 0, SEEK_END);
        EXPECT_EQ(std::ftell(reused), 0L) << "round " << round;
        std::fclose(reused);
        for (int i = 0; i < kSenders; ++i)
            EXPECT_LT(ended[i] - closing, std::chrono::milliseconds(100)) << "round " << round << " sender " << i;
        if (::testing::Test::HasFailure())
            break;
    }
}

} // namespace
} // namespace kxtest
