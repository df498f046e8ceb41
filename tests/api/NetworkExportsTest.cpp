// The exports that reach the text-line connection and the discovery: an
// "ascii" port opened through KXC_openPort answers KXC_sendASCIICommand, and
// the port search appends what discovery found on 127.0.0.1.

#include "device/NetworkDiscovery.h"
#include "kestrix/kestrix.h"
#include "simdevice/SimAsciiServer.h"
#include "simdevice/SimDiscovery.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(AsciiExportThreaded, SendAsciiCommandClearsSendsAndWaits)
{
    kxsim::SimAsciiServer server;
    server.setAnswer("version", {{":3.2.1\r\n"}});
    server.setAnswer("two", {{":OK\r:DONE\r\n"}});
    _KXC_PORTINFO port{};
    port.type = 3;
    port.portNr = server.port();
    std::strcpy(port.device, "127.0.0.1");
    KXC_HANDLE handle = KXC_openPort(port);
    ASSERT_NE(handle, nullptr);
    char answer[32];
    EXPECT_EQ(KXC_sendASCIICommand(handle, "version", answer, sizeof answer, 1000), 0);
    EXPECT_STREQ(answer, "3.2.1");
    EXPECT_EQ(KXC_sendASCIICommand(handle, ":two\n", answer, sizeof answer, 1000), 0);
    EXPECT_TRUE(std::strcmp(answer, "DONE") == 0 || std::strcmp(answer, "OK") == 0) << answer;
    EXPECT_EQ(KXC_sendASCIICommand(handle, "silent", answer, sizeof answer, 20), -100022);
    EXPECT_EQ(KXC_sendASCIICommand(handle, "version", answer, 5, 1000), -100008);
    EXPECT_EQ(KXC_close(handle), 0);
}

TEST(PortSearchThreaded, NetworkDevicesFollowTheSerialPorts)
{
    kxsim::SimDiscovery responder;
    responder.setReplies({"KESTRIX-DX-II; IP: 127.0.0.1; MAC: 00-11-22-33-44-55; NAME: Bench A;"});
    responder.setFollowUpAnswers({"SWITCH_MODE: client; DLL_CONNECTOR_PORT: 6000;"});
    kestrix::DiscoveryPlace place;
    place.broadcastAddress = "127.0.0.1";
    place.port = responder.port();
    place.adapters = [] { return std::set<std::string>{"127.0.0.1"}; };
    const kestrix::DiscoveryPlace before = kestrix::discoveryPlace();
    kestrix::setDiscoveryPlace(place);

    _KXC_PORTINFO list[64]{};
    const int capacity = 64;
    const int serial = KXC_getKestrixPortsTimout(list, &capacity, 0);
    ASSERT_GE(serial, 0);
    EXPECT_TRUE(responder.received().empty());
    ASSERT_LT(serial, capacity);
    const int all = KXC_getKestrixPortsTimout(list, &capacity, 300);
    kestrix::setDiscoveryPlace(before);
    ASSERT_EQ(all, serial + 1);
    EXPECT_STREQ(list[serial].name, "Bench A\\MAC:00-11-22-33-44-55");
    EXPECT_STREQ(list[serial].device, "127.0.0.1");
    EXPECT_EQ(list[serial].type, 2u);
    EXPECT_EQ(list[serial].portNr, 6000u);
}

} // namespace
