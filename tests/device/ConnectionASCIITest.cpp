// The text-line connection: cutting answer lines, and commands and answers
// against the line server on 127.0.0.1 through the factory's type 3.

#include "device/ConnectionASCII.h"

#include "core/ErrorCodes.h"
#include "core/MessageHandler.h"
#include "device/NetDeviceConnection.h"
#include "simdevice/SimAsciiServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using kestrix::ConnectionASCII;
using kxsim::AsciiAnswer;
using kxsim::SimAsciiServer;

constexpr uint32_t kAsciiType = 3;

std::shared_ptr<ConnectionASCII> open(SimAsciiServer& server)
{
    auto* transport = new kestrix::NetDeviceConnection("127.0.0.1", server.port(), kestrix::ConnectionType::Ascii);
    return std::dynamic_pointer_cast<ConnectionASCII>(kestrix::ConnectionBase::create(transport, kAsciiType));
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(AsciiLines, CuttingAnswerLines)
{
    struct Case {
        std::string buffer;
        bool ok;
        std::string answer;
        std::string rest;
    };
    const Case cases[] = {
        {":3.2.1\r\n", true, "3.2.1", ""},
        {":3.2.1\n\r", true, "3.2.1", ""},
        {" \r\n:A \n\r:B\r", true, "A ", ":B\r"},
        {":3.2.1\n", false, ":3.2.1", ""},
        {":OK", false, ":OK", ""},
        {"\n", false, "", ""},
        {"OK\r", false, "OK", "\r"},
        {std::string("\0x\r", 3), false, "", std::string("\0x\r", 3)},
    };
    for (const Case& c : cases) {
        std::string buffer = c.buffer;
        std::string answer;
        EXPECT_EQ(kestrix::getNextAnswer(buffer, answer), c.ok) << c.buffer;
        if (c.ok || !c.answer.empty()) {
            EXPECT_EQ(answer, c.answer) << c.buffer;
        }
        EXPECT_EQ(buffer, c.rest) << c.buffer;
    }
    const std::pair<std::string, bool> incomplete[] = {
        {":OK", true}, {":OK\n ", true}, {"\r\n:OK", true}, {":OK\r", false}, {"OK", false}, {"\n", false}, {"", false},
    };
    for (const auto& [buffer, expected] : incomplete)
        EXPECT_EQ(kestrix::isAnswerIncomplete(buffer), expected) << buffer;
}

TEST(AsciiConnectionThreaded, CommandsAreTrimmedIntoOneLine)
{
    SimAsciiServer server;
    server.setAnswer("version", {{":3.2.1\r\n"}});
    auto connection = open(server);
    ASSERT_TRUE(connection);
    EXPECT_TRUE(connection->isState(kestrix::ConnectionState::Established));
    for (const char* command : {":version\n", "  ::version \r\n"})
        EXPECT_EQ(connection->sendCommand(command), 0);
    for (const char* command : {"", " :: "})
        EXPECT_EQ(connection->sendCommand(command), 0);
    pause(50);
    EXPECT_EQ(server.received(), ":version\n:version\n:version\n");
}

TEST(AsciiConnectionThreaded, AnswersAndWaits)
{
    SimAsciiServer server;
    server.setAnswer("version", {{":3.2.1\r"}});
    server.setAnswer("two", {{":OK\r:DONE\r\n"}});
    server.setAnswer("split", {{":OK", "\r\n"}, 60});
    server.setAnswer("stray", {{":A\r", "\n:B\r"}, 30});
    server.setAnswer("junk", {{"junk\r"}});
    std::string many;
    for (int i = 0; i < 300; ++i)
        many += ":L" + std::to_string(i) + "\r";
    server.setAnswer("many", {{many}});
    auto connection = open(server);
    ASSERT_TRUE(connection);
    char buffer[64];

    connection->clearAnswers();
    ASSERT_EQ(connection->sendCommand("two"), 0);
    pause(100);
    ASSERT_EQ(connection->waitForAnswer(buffer, sizeof(buffer), 1000), 0);
    EXPECT_STREQ(buffer, "DONE");
    EXPECT_EQ(connection->waitForAnswer(buffer, sizeof(buffer), 0), kestrix::KX_ERR_TIMEOUT);

    // An answer whose carriage return comes with the next read.
    ASSERT_EQ(connection->sendCommand("split"), 0);
    ASSERT_EQ(connection->waitForAnswer(buffer, sizeof(buffer), 1000), 0);
    EXPECT_STREQ(buffer, "OK");

    ASSERT_EQ(connection->sendCommand("stray"), 0);
    pause(100);
    ASSERT_EQ(connection->waitForAnswer(buffer, sizeof(buffer), 1000), 0);
    EXPECT_STREQ(buffer, "B");

    // The newest of more answers than the queue keeps.
    ASSERT_EQ(connection->sendCommand("many"), 0);
    pause(100);
    ASSERT_EQ(connection->waitForAnswer(buffer, sizeof(buffer), 1000), 0);
    EXPECT_STREQ(buffer, "L299");

    ASSERT_EQ(connection->sendCommand("version"), 0);
    pause(50);
    EXPECT_EQ(connection->waitForAnswer(buffer, 5, 1000), kestrix::KX_ERR_INVALID_PARAMETER);
    EXPECT_EQ(connection->waitForAnswer(buffer, 6, 1000), 0);
    EXPECT_STREQ(buffer, "3.2.1");

    // An answer that cannot be read leaves its text as the last error.
    ASSERT_EQ(connection->sendCommand("junk"), 0);
    EXPECT_EQ(connection->waitForAnswer(buffer, sizeof(buffer), 300), kestrix::KX_ERR_TIMEOUT);
    for (int i = 0; i < 200 && debug::getMessageHandler().getLastError().find("junk") == std::string::npos; ++i)
        pause(10);
    EXPECT_NE(debug::getMessageHandler().getLastError().find("Fail to parse ASCII answer: 'junk"), std::string::npos);

    connection->shutdown();
    EXPECT_EQ(connection->sendCommand("version"), kestrix::KX_ERR_NOT_OPENED);
    EXPECT_EQ(connection->waitForAnswer(buffer, sizeof(buffer), 10), kestrix::KX_ERR_NOT_OPENED);
}

TEST(AsciiConnectionThreaded, SilentDeviceIsEstablishedAfterAboutOneSecond)
{
    SimAsciiServer server;
    const auto start = std::chrono::steady_clock::now();
    auto connection = open(server);
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(connection);
    EXPECT_TRUE(connection->isState(kestrix::ConnectionState::Established));
    EXPECT_GE(took, std::chrono::milliseconds(990));
    EXPECT_LT(took, std::chrono::milliseconds(1500));
    EXPECT_EQ(server.commands(), std::vector<std::string>{"version"});
}

} // namespace
