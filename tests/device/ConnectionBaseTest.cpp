// The connection states, their logged changes, the shutdown and the factory.

#include "DebugLogFolder.h"
#include "FakeTransport.h"
#include "device/Connection.h"
#include "device/ConnectionBase.h"

#include <gtest/gtest.h>

namespace kxtest {
namespace {

using kestrix::ConnectionBase;
using kestrix::ConnectionState;

std::vector<std::string> stateLines(const DebugLogFolder& folder)
{
    std::vector<std::string> out;
    for (const std::string& line : folder.lines("debug_port99")) {
        if (line.rfind("ConnectionState changed", 0) == 0)
            out.push_back(line);
    }
    return out;
}

TEST(ConnectionBaseStates, SchemeWordsAreComparedExactly)
{
    const std::pair<const char*, int32_t> cases[] = {
        {"serial", 0}, {"udp", 1}, {"tcp", 2}, {"ascii", 3}, {"TCP", -1}, {"tcpx", -1}, {"", -1}, {"com", -1},
    };
    for (const auto& [word, type] : cases)
        EXPECT_EQ(kestrix::urlTypeFromScheme(word), type) << word;
}

TEST(ConnectionBaseStates, StateNamesAreThoseOfTheChangeLines)
{
    const char* names[] = {"Uninitialized", "Connected", "Established", "SectionDownloading",
                           "SdfDownloading", "Closing",  "Closed",      "Error"};
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_STREQ(kestrix::connectionStateName(i), names[i]);
}

TEST(ConnectionBaseStates, UnknownTypeBuildsNothingAndLeavesTheTransport)
{
    auto transport = std::make_unique<FakeTransport>(true);
    EXPECT_EQ(ConnectionBase::create(transport.get(), 4), nullptr);
    EXPECT_TRUE(transport->isClosed());  // never opened
}

TEST(ConnectionBaseStates, TransportThatDoesNotOpenEndsInError)
{
    DebugLogFolder folder;
    {
        auto* transport = new FakeTransport(false, 500, folder.place());
        EXPECT_EQ(ConnectionBase::create(transport, 0), nullptr);
    }
    EXPECT_EQ(stateLines(folder),
              (std::vector<std::string>{"ConnectionState changed from Uninitialized to Error"}));
}

TEST(ConnectionBaseStates, ShutdownRunsOnceAndLogsEachChange)
{
    DebugLogFolder folder;
    FakeTransport transport(false, 500, folder.place());
    auto base = std::make_shared<ConnectionBase>(&transport);
    EXPECT_TRUE(base->isState(ConnectionState::Error));
    base->setState(ConnectionState::Error);  // the same state again: no line
    base->shutdown();
    EXPECT_TRUE(base->isState(ConnectionState::Closed));
    base->shutdown();
    base.reset();
    transport.getDebugLog().close();
    EXPECT_EQ(stateLines(folder), (std::vector<std::string>{
                                      "ConnectionState changed from Uninitialized to Error",
                                      "ConnectionState changed from Error to Closing",
                                      "ConnectionState changed from Closing to Closed",
                                  }));
}

TEST(ConnectionBaseStates, WithoutTransportTheStateChangesSilently)
{
    auto base = std::make_shared<ConnectionBase>(nullptr);
    EXPECT_TRUE(base->isState(ConnectionState::Uninitialized));
    base->probe();
    EXPECT_TRUE(base->isState(ConnectionState::Established));
}

TEST(ConnectionFactoryThreaded, AConnectionWhoseInitialisationFailsIsNotHandedOut)
{
    DebugLogFolder folder;
    auto* transport = new FakeTransport(true, 50, folder.place());
    EXPECT_EQ(ConnectionBase::create(transport, 0), nullptr);
    const std::vector<std::string> lines = stateLines(folder);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "ConnectionState changed from Uninitialized to Connected");
    EXPECT_EQ(lines[1], "ConnectionState changed from Connected to Error");
}

} // namespace
} // namespace kxtest

namespace kxtest {
namespace {

TEST(ConnectionBaseStates, HandleFaceHasNoNamesAndClosesTheConnection)
{
    auto base = std::make_shared<ConnectionBase>(nullptr);
    std::shared_ptr<utils::PropertyManagerInterface> face = base->getPropertyManager();
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->isDestroyable());
    EXPECT_EQ(face->getSharedBaseItem(), base);
    int64_t value = 0;
    EXPECT_NE(face->getSigned("state", &value), 0);
    face->destroy();
    EXPECT_TRUE(base->isState(ConnectionState::Closed));
}

} // namespace
} // namespace kxtest
