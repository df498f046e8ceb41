#include "diag/ChannelIsoTpLink.h"

#include "channel/Channel.h"
#include "channel/ChannelHost.h"
#include "channel/KestrixProtocolHandlerBase.h"
#include "channel/Transaction.h"

namespace kestrix {

IsoTpLink::Ticket ChannelIsoTpLink::post(uint32_t flags, uint32_t frameId, const std::vector<uint32_t>& data,
                                         uint32_t separation, int32_t fill)
{
    return connection_.getProtocolHandler().inject(false, channel_.getNumber(), flags, frameId,
                                                   static_cast<uint32_t>(data.size()), data, separation, 0, fill);
}

int32_t ChannelIsoTpLink::waitForAnswer(const Ticket& ticket)
{
    if (!ticket)
        return 0;
    return connection_.waitForTransaction(std::static_pointer_cast<Transaction>(ticket));
}

int32_t ChannelIsoTpLink::inject(uint32_t flags, uint32_t frameId, uint32_t length, const std::vector<uint32_t>& data,
                                 uint32_t separation, int32_t fill)
{
    return channel_.executeInject(flags, frameId, static_cast<int32_t>(length), data, separation, 0, fill).getCode();
}

bool ChannelIsoTpLink::awaitDelivery(uint64_t timeoutMs)
{
    return channel_.awaitProtocolFrames(timeoutMs);
}

} // namespace kestrix
