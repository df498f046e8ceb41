#pragma once
// The step every legacy KX_ function starts with: the connection handle to
// the connection's default channel (its first LIN channel), whose handle the
// KXC_ twin then receives. The connection is held for the call.

#include "api/ExportFrame.h"
#include "kestrix/kestrix.h"

#include <memory>

namespace kestrix {
class Channel;
class Connection;
} // namespace kestrix

namespace kestrix::api {

struct LegacyCall {
    std::shared_ptr<Connection> connection;
    Channel* channel = nullptr;

    explicit operator bool() const { return channel != nullptr; }
    KXC_HANDLE handle() const { return channelHandle(channel); }
};

// Empty for anything but a connection with a LIN channel.
LegacyCall resolveLegacy(KXC_HANDLE handle);

// The twin with the default channel's handle, or KXC_ERR_INVALID_HANDLE.
template <class Twin, class... Args>
int forwardToDefaultChannel(KXC_HANDLE handle, Twin twin, Args... args)
{
    const LegacyCall call = resolveLegacy(handle);
    return call ? twin(call.handle(), args...) : KXC_ERR_INVALID_HANDLE;
}

} // namespace kestrix::api
