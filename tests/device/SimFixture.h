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

#include <memory>
#include <string>

namespace kxtest {

// The COM port number that tests map to the pseudo-terminal.
constexpr uint32_t kSimPort = 77;

inline kestrix::BaseDeviceConnection* makeTransport(kxsim::LinkKind kind, const kxsim::SimDevice& device)
{
    switch (kind) {
    case kxsim::LinkKind::Pty: {
        const std::string path = device.ptyPath();
        kestrix::setSerialPortPathResolver([path](uint32_t port) {
            return port == kSimPort ? path : "/dev/ttyUSB" + std::to_string(port);
        });
        return new kestrix::DeviceConnection(kSimPort);
    }
    case kxsim::LinkKind::Tcp:
        return new kestrix::NetDeviceConnection("127.0.0.1", device.port(), kestrix::ConnectionType::Tcp);
    case kxsim::LinkKind::Udp:
        return new kestrix::NetDeviceConnection("127.0.0.1", device.port(), kestrix::ConnectionType::Udp);
    }
    return nullptr;
}

struct LinkedDevice {
    std::unique_ptr<kxsim::SimDevice> device;
    std::shared_ptr<kestrix::Connection> connection;

    LinkedDevice(kxsim::LinkKind kind, int32_t protocolVersion, kxsim::DeviceConfig config = {})
        : device(std::make_unique<kxsim::SimDevice>(kind, std::move(config)))
    {
        device->start();
        connection = std::make_shared<kestrix::Connection>(makeTransport(kind, *device));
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

} // namespace kxtest
