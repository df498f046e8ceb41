#pragma once
// A connection over a real transport to the simulated device, established
// by hand at a chosen protocol version (the initialisation sequence is not
// part of the link core).

#include "channel/Channel.h"
#include "device/Connection.h"
#include "device/DeviceConnection.h"
#include "device/NetDeviceConnection.h"
#include "device/SerialPortPath.h"
#include "simdevice/SimDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kxtest {

// The COM port number that tests map to the pseudo-terminal.
constexpr uint32_t kSimPort = 77;

// The three links, for tests that run over each; named for their reports.
inline const auto kAllLinks = ::testing::Values(kxsim::LinkKind::Pty, kxsim::LinkKind::Tcp, kxsim::LinkKind::Udp);
inline std::string linkName(const ::testing::TestParamInfo<kxsim::LinkKind>& info)
{
    return info.param == kxsim::LinkKind::Pty ? "Pty" : info.param == kxsim::LinkKind::Tcp ? "Tcp" : "Udp";
}

inline kestrix::BaseDeviceConnection* makeTransport(kxsim::LinkKind kind, const kxsim::SimDevice& device,
                                                   const kestrix::DebugLogPlace& logPlace = {})
{
    switch (kind) {
    case kxsim::LinkKind::Pty: {
        const std::string path = device.ptyPath();
        kestrix::setSerialPortPathResolver([path](uint32_t port) {
            return port == kSimPort ? path : "/dev/ttyUSB" + std::to_string(port);
        });
        return new kestrix::DeviceConnection(kSimPort, logPlace);
    }
    case kxsim::LinkKind::Tcp:
        return new kestrix::NetDeviceConnection("127.0.0.1", device.port(), kestrix::ConnectionType::Tcp, logPlace);
    case kxsim::LinkKind::Udp:
        return new kestrix::NetDeviceConnection("127.0.0.1", device.port(), kestrix::ConnectionType::Udp, logPlace);
    }
    return nullptr;
}

struct LinkedDevice {
    std::unique_ptr<kxsim::SimDevice> device;
    std::shared_ptr<kestrix::Connection> connection;

    LinkedDevice(kxsim::LinkKind kind, int32_t protocolVersion, kxsim::DeviceConfig config = {},
                 const kestrix::DebugLogPlace& logPlace = {})
        : device(std::make_unique<kxsim::SimDevice>(kind, std::move(config)))
    {
        device->start();
        connection = std::make_shared<kestrix::Connection>(makeTransport(kind, *device, logPlace));
        connection->setProtocolSupportVersion(protocolVersion);
        if (connection->isState(kestrix::ConnectionState::Connected))
            connection->setState(kestrix::ConnectionState::Established);
        const kxsim::DeviceConfig actual = device->config();
        for (const kxsim::ChannelConfig& c : actual.channels)
            connection->addChannel(std::make_shared<kestrix::Channel>(connection.get(), c.number, c.kind));
    }

    ~LinkedDevice()
    {
        connection.reset();
        device->stop();
        kestrix::setSerialPortPathResolver({});
    }

    kestrix::KestrixProtocolHandlerBase& handler() { return connection->getProtocolHandler(); }
};

// The (type, status) of every queued error report, oldest first.
inline std::vector<std::pair<int, int>> errorReports(kestrix::Connection& connection)
{
    auto& queue = connection.getReportQueues().getQueue(kestrix::ReportError);
    std::lock_guard<std::mutex> guard(queue.mutex);
    std::vector<std::pair<int, int>> out;
    for (const kestrix::ReceivedReportBase* report : queue.reports) {
        if (const auto* error = report->as<_KXC_ERROR>())
            out.emplace_back(error->getRecord().type, error->getRecord().status);
    }
    return out;
}

// Polls the condition every 2 ms; false when it did not hold in time.
inline bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A connection that the factory opened to the simulated device: the whole
// start-up sequence ran. connection is empty when the factory refused.
struct OpenedDevice {
    std::unique_ptr<kxsim::SimDevice> device;
    std::shared_ptr<kestrix::Connection> connection;

    OpenedDevice(kxsim::LinkKind kind, kxsim::DeviceConfig config, const kestrix::DebugLogPlace& logPlace = {},
                 const std::function<void(kxsim::SimDevice&)>& script = {})
        : device(std::make_unique<kxsim::SimDevice>(kind, std::move(config)))
    {
        if (script)
            script(*device);
        device->start();
        const auto type = kind == kxsim::LinkKind::Pty   ? kestrix::ConnectionType::Serial
                          : kind == kxsim::LinkKind::Tcp ? kestrix::ConnectionType::Tcp
                                                         : kestrix::ConnectionType::Udp;
        connection = std::static_pointer_cast<kestrix::Connection>(
            kestrix::ConnectionBase::create(makeTransport(kind, *device, logPlace), static_cast<uint32_t>(type)));
    }

    ~OpenedDevice()
    {
        connection.reset();
        device->stop();
        kestrix::setSerialPortPathResolver({});
    }
};

} // namespace kxtest
