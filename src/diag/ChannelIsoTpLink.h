#pragma once
// The engine's link through a channel and its connection: data frames posted
// through the connection's protocol handler, the other injects through the
// channel.

#include "diag/IsoTpLink.h"

namespace kestrix {

class Channel;
class ChannelHost;

class ChannelIsoTpLink : public IsoTpLink {
public:
    ChannelIsoTpLink(ChannelHost& connection, Channel& channel) : connection_(connection), channel_(channel) {}

    Ticket post(uint32_t flags, uint32_t frameId, const std::vector<uint32_t>& data, uint32_t separation,
                int32_t fill) override;
    int32_t waitForAnswer(const Ticket& ticket) override;
    int32_t inject(uint32_t flags, uint32_t frameId, uint32_t length, const std::vector<uint32_t>& data,
                   uint32_t separation, int32_t fill) override;
    bool awaitDelivery(uint64_t timeoutMs) override;

private:
    ChannelHost& connection_;
    Channel& channel_;
};

} // namespace kestrix
