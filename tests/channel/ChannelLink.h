#pragma once
// Channels of a connection to the simulated device, for the command
// methods' tests: channel 0 the device's own, 1 LIN, 2 CAN, at a chosen
// protocol version; the error texts the library reports while a test runs;
// and the expected command messages, element by element.

#include "core/MessageHandler.h"
#include "device/SimFixture.h"
#include "simdevice/SimMessage.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kxtest {

using kestrix::Channel;
using kestrix::CommandResult;
using kestrix::CommandResultEntry;
using kxsim::Element;
using E = kxsim::Element;
using Bytes = std::vector<uint8_t>;

enum ChannelNumber : uint16_t { kDeviceChannel = 0, kLinChannel = 1, kCanChannel = 2 };

inline kxsim::DeviceConfig threeChannels()
{
    kxsim::DeviceConfig config;
    config.channels = {{0, 99, "DEVICE"}, {1, 0, "LIN1"}, {2, 1, "CAN1"}};
    return config;
}

// A connection over the pseudo-terminal, established by hand, with one
// channel per channel of the device's configuration.
struct ChannelLink {
    std::unique_ptr<kxsim::SimDevice> device;
    std::shared_ptr<kestrix::Connection> connection;

    explicit ChannelLink(int32_t protocolVersion, kxsim::DeviceConfig config = threeChannels(),
                         const kestrix::DebugLogPlace& logPlace = {})
        : device(std::make_unique<kxsim::SimDevice>(kxsim::LinkKind::Pty, std::move(config)))
    {
        device->start();
        const std::string path = device->ptyPath();
        kestrix::setSerialPortPathResolver([path](uint32_t port) {
            return port == kSimPort ? path : "/dev/ttyUSB" + std::to_string(port);
        });
        connection = std::make_shared<kestrix::Connection>(new kestrix::DeviceConnection(kSimPort, logPlace));
        connection->setProtocolSupportVersion(protocolVersion);
        if (connection->isState(kestrix::ConnectionState::Connected))
            connection->setState(kestrix::ConnectionState::Established);
        // Commands of up to 5120 bytes, as a device with the feature allows.
        connection->getTransactionQueue().setMessageBufferSize(5120);
        for (const kxsim::ChannelConfig& c : device->config().channels)
            connection->addChannel(std::make_shared<kestrix::Channel>(connection.get(), c.number, c.kind));
    }

    ~ChannelLink()
    {
        connection.reset();
        device->stop();
        kestrix::setSerialPortPathResolver({});
    }

    kestrix::Channel& channel(uint16_t number) { return *connection->getChannelByNumber(number); }
    kestrix::Channel& own() { return channel(kDeviceChannel); }
    kestrix::Channel& lin() { return channel(kLinChannel); }
    kestrix::Channel& can() { return channel(kCanChannel); }
    kxsim::SimDevice& sim() { return *device; }

    // The messages the device received since the last call.
    std::vector<kxsim::ReceivedCommand> takeReceived()
    {
        auto r = sim().received();
        sim().clearReceived();
        return r;
    }
    // The device answers the next such command with this code.
    void answerOnce(const std::string& name, int32_t code, std::vector<Element> values = {})
    {
        kxsim::Reply reply;
        reply.code = code;
        reply.values = std::move(values);
        sim().setReplyOnce(name, reply);
    }
};

// The command message a channel sends: its name, "chid" (unless chid is
// -1) and the elements.
inline Bytes command(const std::string& name, int16_t chid, std::vector<Element> elements = {})
{
    if (chid >= 0)
        elements.insert(elements.begin(), Element::i16(chid, "chid"));
    return kxsim::buildMessage(name, elements);
}

// Bytes as lower-case hex pairs, for readable failures.
inline std::string hex(const Bytes& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
        out += ' ';
    }
    return out;
}

// Collects the error texts (kind 2) reported while it lives.
class ErrorTexts {
public:
    ErrorTexts()
    {
        debug::getMessageHandler().registerCallback(
            [this](int kind, const std::string&, int, const std::string&, const std::string& category,
                   const std::string& text) {
                if (kind != debug::MessageKindError || category != "default")
                    return;
                std::lock_guard<std::mutex> guard(mutex_);
                texts_.push_back(text);
            });
    }
    ~ErrorTexts() { debug::getMessageHandler().registerCallback({}); }

    std::vector<std::string> take()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        std::vector<std::string> out;
        out.swap(texts_);
        return out;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> texts_;
};

} // namespace kxtest
