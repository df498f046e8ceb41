#pragma once
// UDS services made through the protocol's factories on a bus channel
// without a device.

#include "DiagFixture.h"

#include "diag/Protocol_ISO_TP.h"

#include <memory>

namespace kxtest {

using Factory = std::shared_ptr<kestrix::ServiceBase> (kestrix::Protocol_ISO_TP::*)(
    const std::string&, utils::PropertyTokenList&);

struct UdsBench {
    explicit UdsBench(uint16_t kind = kestrix::ChannelCAN) : channel(makeBusChannel(kind)), protocol(makeProtocol(channel)) {}

    template <class S>
    std::shared_ptr<S> make(Factory factory, const char* name = "uds")
    {
        utils::PropertyTokenList none;
        return std::dynamic_pointer_cast<S>(((*protocol).*factory)(name, none));
    }

    std::shared_ptr<kestrix::Channel> channel;
    std::shared_ptr<kestrix::Protocol_ISO_TP> protocol;
};

} // namespace kxtest
