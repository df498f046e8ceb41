// The serial transport over a pseudo-terminal, the network transport over
// loopback sockets, and the listing of the family's serial ports.

#include "core/MessageHandler.h"
#include "device/DeviceConnection.h"
#include "device/NetDeviceConnection.h"
#include "device/SerialPortPath.h"
#include "simdevice/SimLink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <thread>
#include <vector>

namespace kxtest {
namespace {

using kestrix::ConnectionType;
using kestrix::DeviceConnection;
using kestrix::NetDeviceConnection;

std::string lastError()
{
    return debug::getMessageHandler().getLastError();
}

// Reads from the link until count bytes came or a second passed.
std::vector<uint8_t> drain(kxsim::SimLink& link, std::size_t count)
{
    std::vector<uint8_t> got;
    std::vector<uint8_t> buffer(65536);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (got.size() < count && std::chrono::steady_clock::now() < end) {
        pollfd p{link.pollFd(), POLLIN, 0};
        if (::poll(&p, 1, 20) > 0) {
            const std::size_t n = link.read(buffer.data(), buffer.size());
            got.insert(got.end(), buffer.begin(), buffer.begin() + static_cast<long>(n));
        }
    }
    return got;
}

// A serial transport on the slave side of a fresh pseudo-terminal.
class SerialTransport : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string path = pty_.path();
        kestrix::setSerialPortPathResolver([path](uint32_t port) {
            return port == 5 ? path : std::string("/nonexistent/ttyUSB") + std::to_string(port);
        });
    }
    void TearDown() override { kestrix::setSerialPortPathResolver({}); }

    kxsim::PtyLink pty_;
};

TEST_F(SerialTransport, MissingPortFailsWithTheSerialErrorText)
{
    DeviceConnection port(7);
    EXPECT_FALSE(port.open());
    EXPECT_EQ(lastError().rfind("Error opening COM-Port 7 code: 2 msg: No such file or directory", 0), 0u)
        << lastError();
    EXPECT_TRUE(port.isClosed());
    uint8_t buffer[8] = {1, 2, 3};
    EXPECT_EQ(port.read(buffer, sizeof(buffer)), 0);
    EXPECT_EQ(port.writeRaw(buffer, 3), 0);
    EXPECT_TRUE(port.closeAndWait());
}

TEST_F(SerialTransport, DefaultPathIsTheUsbBridge)
{
    kestrix::setSerialPortPathResolver({});
    EXPECT_EQ(kestrix::serialPortPath(12), "/dev/ttyUSB12");
}

TEST_F(SerialTransport, ReadsAndWritesMoveAtMost4096Bytes)
{
    DeviceConnection port(5);
    ASSERT_TRUE(port.open());
    EXPECT_EQ(port.getDefaultTimeout(), 500u);

    std::vector<uint8_t> data(5000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7);
    EXPECT_EQ(port.writeRaw(data.data(), 5000), 4096);
    EXPECT_EQ(drain(pty_, 4096), std::vector<uint8_t>(data.begin(), data.begin() + 4096));

    ASSERT_TRUE(pty_.write(data.data(), data.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::vector<uint8_t> in(5000);
    const int32_t n = port.read(in.data(), 5000);
    EXPECT_GT(n, 0);
    EXPECT_LE(n, 4096);

    port.close();
    EXPECT_TRUE(port.isClosed());
    EXPECT_EQ(port.read(in.data(), 10), 0);
    EXPECT_EQ(port.writeRaw(data.data(), 10), 0);
    EXPECT_TRUE(port.closeAndWait());
}

TEST_F(SerialTransport, WriteSendsAWholeLargeCommand)
{
    DeviceConnection port(5);
    ASSERT_TRUE(port.open());
    std::vector<uint8_t> command(5120);
    for (std::size_t i = 0; i < command.size(); ++i)
        command[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(port.write(command.data(), 5120), 5120);
    EXPECT_EQ(drain(pty_, 5120), command);
}

TEST(NetTransport, UdpExchangesDatagramsAndARefusedReceiveReadsNothing)
{
    kxsim::UdpLink device;
    NetDeviceConnection net("127.0.0.1", device.port(), ConnectionType::Udp);
    EXPECT_EQ(net.getName(), "127.0.0.1:" + std::to_string(device.port()));
    ASSERT_TRUE(net.open());
    EXPECT_EQ(net.getDefaultTimeout(), 2000u);
    EXPECT_EQ(net.writeRaw(reinterpret_cast<const uint8_t*>("x"), 0), 0);

    const uint8_t hello[] = {0x80, 0x91, 'a', 0x8F};
    ASSERT_EQ(net.writeRaw(hello, 4), 4);
    EXPECT_EQ(drain(device, 4), std::vector<uint8_t>(hello, hello + 4));
    ASSERT_TRUE(device.write(hello, 4));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    uint8_t in[16];
    EXPECT_EQ(net.read(in, sizeof(in)), 4);

    // Nobody listens on the port of a closed socket: the receive is refused.
    uint16_t deadPort;
    {
        kxsim::UdpLink gone;
        deadPort = gone.port();
    }
    NetDeviceConnection refused("127.0.0.1", deadPort, ConnectionType::Udp);
    ASSERT_TRUE(refused.open());
    refused.writeRaw(hello, 4);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(refused.read(in, sizeof(in)), 0);
    EXPECT_FALSE(refused.isClosed());
}

TEST(NetTransport, TcpWritesEverythingAndAsciiIsTcpToo)
{
    for (ConnectionType type : {ConnectionType::Tcp, ConnectionType::Ascii}) {
        kxsim::TcpLink device;
        NetDeviceConnection net("127.0.0.1", device.port(), type);
        ASSERT_TRUE(net.open());
        drain(device, 0);  // accept
        std::vector<uint8_t> data(3000, 0x5A);
        EXPECT_EQ(net.writeRaw(data.data(), 3000), 3000);
        EXPECT_EQ(drain(device, 3000).size(), 3000u);
        net.close();
        EXPECT_TRUE(net.isClosed());
        net.close();  // a second close gives back nothing
        EXPECT_TRUE(net.isClosed());
        EXPECT_TRUE(net.closeAndWait());
    }
}

TEST(NetTransport, OpenFailuresReportTheirTexts)
{
    NetDeviceConnection unknownType("127.0.0.1", 1, static_cast<ConnectionType>(4));
    EXPECT_FALSE(unknownType.open());
    EXPECT_EQ(lastError().rfind("could not create socket: ", 0), 0u) << lastError();

    uint16_t deadPort;
    {
        kxsim::TcpLink gone;
        deadPort = gone.port();
    }
    NetDeviceConnection refused("127.0.0.1", deadPort, ConnectionType::Tcp);
    EXPECT_FALSE(refused.open());
    EXPECT_EQ(lastError().rfind("could not connect to device: ", 0), 0u) << lastError();
    EXPECT_TRUE(refused.isClosed());

    NetDeviceConnection badAddress("localhost", 30004, ConnectionType::Udp);
    EXPECT_FALSE(badAddress.open());
}

TEST(NetTransport, StopWithoutStartIsReportedAndCounted)
{
    const int32_t before = kestrix::getWsaStarted();
    for (int32_t i = 0; i <= before; ++i)
        kestrix::stopWsa();
    EXPECT_EQ(kestrix::getWsaStarted(), -1);
    EXPECT_EQ(lastError(), "stopWsa called too often. wsaStarted=-1");
    for (int32_t i = 0; i <= before; ++i)
        kestrix::startWsa();
    EXPECT_EQ(kestrix::getWsaStarted(), before);
}

TEST(NetTransport, AdapterListTakesWiredEthernetOnce)
{
    using kestrix::adapter_list::AdapterInfo;
    const std::vector<AdapterInfo> adapters = {
        {"eth1", true, false, false, "192.0.2.20"},
        {"lo", false, false, true, "127.0.0.1"},
        {"wlan0", true, true, false, "198.51.100.7"},
        {"eth0", true, false, false, "192.0.2.10"},
        {"eth2", true, false, false, ""},
        {"eth3", true, false, false, "192.0.2.10"},
        {"tun0", false, false, false, "203.0.113.1"},
    };
    const std::set<std::string> expected = {"0.0.0.0", "192.0.2.10", "192.0.2.20"};
    EXPECT_EQ(kestrix::selectAdapterAddresses(adapters), expected);
}

TEST(NetTransportThreaded, StalledPeerEndsTheWriteAfterASecondAndCloseWaitsForIt)
{
    kxsim::TcpLink device;
    NetDeviceConnection net("127.0.0.1", device.port(), ConnectionType::Tcp);
    ASSERT_TRUE(net.open());
    drain(device, 0);  // accept, then never read

    const std::vector<uint8_t> data(64u << 20, 0x11);
    std::atomic<int32_t> sent{-1};
    const auto begin = std::chrono::steady_clock::now();
    std::thread writer([&] { sent = net.writeRaw(data.data(), static_cast<uint32_t>(data.size())); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    net.close();
    // The running write still holds the socket.
    EXPECT_FALSE(net.isClosed());
    writer.join();
    const auto took = std::chrono::steady_clock::now() - begin;
    EXPECT_GT(sent.load(), 0);
    EXPECT_LT(sent.load(), static_cast<int32_t>(data.size()));
    EXPECT_GE(took, std::chrono::milliseconds(1000));
    EXPECT_TRUE(net.isClosed());
    EXPECT_TRUE(net.closeAndWait());
}

TEST(NetTransportThreaded, AnIncompleteWriteFailsVisibly)
{
    kxsim::TcpLink device;
    NetDeviceConnection net("127.0.0.1", device.port(), ConnectionType::Tcp);
    ASSERT_TRUE(net.open());
    drain(device, 0);
    const std::vector<uint8_t> data(64u << 20, 0x22);
    const int32_t written = net.write(data.data(), static_cast<uint32_t>(data.size()));
    EXPECT_LT(written, static_cast<int32_t>(data.size()));
    EXPECT_NE(lastError().find("could not write to device 127.0.0.1:"), std::string::npos) << lastError();
}

} // namespace
} // namespace kxtest
