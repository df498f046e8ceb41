// Closing a connection while commands are on their way: every command in
// flight or waiting for its turn ends at once with the lost-link code, and
// nothing is written to the port once it is closed.

#include "SimFixture.h"
#include "core/ErrorCodes.h"
#include "core/MessageHandler.h"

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

class CloseThreaded : public ::testing::TestWithParam<LinkKind> {};

TEST_P(CloseThreaded, ACommandWithoutAnswerFailsAtOnceWhenTheConnectionCloses)
{
    LinkedDevice link(GetParam(), 4);
    kxsim::Reply silent;
    silent.mode = kxsim::Reply::NoAnswer;
    link.device->setReply("status", silent);
    std::atomic<int32_t> code{0};
    std::atomic<bool> done{false};
    Clock::time_point ended;
    std::thread caller([&] {
        code = link.handler().status(1)->getResultCode();
        ended = Clock::now();
        done = true;
    });
    ASSERT_TRUE(link.device->waitForReceived(1, 2000));
    const auto closing = Clock::now();
    link.connection->shutdown();
    caller.join();
    EXPECT_EQ(code.load(), kestrix::KX_ERR_TIMEOUT);
    // The time-out would be 500 ms on the serial link, 2000 ms on a socket.
    EXPECT_LT(ended - closing, std::chrono::milliseconds(100));
    EXPECT_NE(debug::getMessageHandler().getLastError().find("was closed"), std::string::npos)
        << debug::getMessageHandler().getLastError();
    // A command after the close fails without being written.
    const std::size_t received = link.device->received().size();
    EXPECT_EQ(link.handler().status(1)->getResultCode(), kestrix::KX_ERR_TIMEOUT);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(link.device->received().size(), received);
}

INSTANTIATE_TEST_SUITE_P(Transports, CloseThreaded, kAllLinks, linkName);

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
