#pragma once
// A bus channel without a device, its ISO-TP protocol, and services on the
// in-process bus.

#include "channel/Channel.h"
#include "diag/Protocol_ISO_TP.h"
#include "diag/ServiceISOTP.h"
#include "support/IsoTpTestBus.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kxtest {

using Bytes = std::vector<uint8_t>;

// n bytes: first, then 7, 14, 21, ... (mod 256).
inline Bytes counting(std::size_t n, uint8_t first)
{
    Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(i == 0 ? first : i * 7);
    return bytes;
}

inline std::shared_ptr<kestrix::Channel> makeBusChannel(uint16_t kind)
{
    return std::make_shared<kestrix::Channel>(nullptr, 1, kind);
}

inline std::shared_ptr<kestrix::Protocol_ISO_TP> makeProtocol(const std::shared_ptr<kestrix::Channel>& channel)
{
    return std::dynamic_pointer_cast<kestrix::Protocol_ISO_TP>(channel->create_ISO_TP_Protocol("diag", {}));
}

inline std::shared_ptr<kestrix::ServiceISOTP> makeService(const std::shared_ptr<kestrix::Protocol_ISO_TP>& protocol,
                                                          const char* name = "svc")
{
    auto service = std::make_shared<kestrix::ServiceISOTP>(name, *protocol);
    service->setParent(protocol);
    return service;
}

inline _KXC_JUMBO_FRAME jumbo(uint32_t id, const Bytes& data, uint16_t flags = 0)
{
    _KXC_JUMBO_FRAME frame{};
    frame.frameId = id;
    frame.length = static_cast<uint32_t>(data.size());
    std::copy(data.begin(), data.end(), frame.data);
    frame.frameFlags = flags;
    return frame;
}

// A channel of a kind, its protocol, one service and the bus it talks on.
struct DiagBench {
    explicit DiagBench(uint16_t kind)
        : channel(makeBusChannel(kind)), protocol(makeProtocol(channel)), service(makeService(protocol)),
          bus(std::make_shared<IsoTpTestBus>(protocol))
    {
        service->setLink(bus);
        // On CAN the engine waits this long for the read-back of each frame
        // and for the node's next one: far beyond the bus thread's turn on a
        // busy machine. Tests of the frame time-out set their own.
        if (kind == kestrix::ChannelCAN)
            service->setTimeoutFrame(kBusyFrameWaitMs);
    }
    static constexpr uint32_t kBusyFrameWaitMs = 2000;
    ~DiagBench()
    {
        service->setLink(nullptr);
        bus.reset();
    }
    // A node peer on the protocol's ids, with the service's frame length and padding.
    std::shared_ptr<kxsim::SimIsoTpNode> node(kxsim::IsoTpNodeConfig config)
    {
        auto peer = std::make_shared<kxsim::SimIsoTpNode>(std::move(config));
        bus->setPeer(peer);
        return peer;
    }
    kxsim::IsoTpNodeConfig nodeConfig() const
    {
        kxsim::IsoTpNodeConfig c;
        c.receiveId = service->getRequestFrameID();
        c.sendId = service->getResponseFrameID();
        c.frameLength = service->getFrameLength();
        c.padding = service->getPaddingByte();
        c.lin = channel->getKind() == kestrix::ChannelLIN;
        return c;
    }

    std::shared_ptr<kestrix::Channel> channel;
    std::shared_ptr<kestrix::Protocol_ISO_TP> protocol;
    std::shared_ptr<kestrix::ServiceISOTP> service;
    std::shared_ptr<IsoTpTestBus> bus;
};

} // namespace kxtest
