// The direct-mode exports: the device's "dm_" commands on a LIN channel and
// the reads from the channel's direct-mode byte queue.

#include "api/ExportFrame.h"
#include "channel/Channel.h"
#include "channel/DirectModeBuffer.h"
#include "device/Connection.h"

#include <algorithm>
#include <chrono>
#include <string>

using namespace kestrix;
using namespace kestrix::api;

namespace {

constexpr uint32_t kMaxSend = 1023;
// "dm_rep" that KXC_dmStart sends last.
constexpr uint32_t kStartReportTimeout = 5;
constexpr uint32_t kStartReportBytes = 8;

bool isLin(const ChannelCall& channel)
{
    return channel->type() == ChannelLIN;
}

// The common start of a direct-mode call: the channel, or the code that ends
// it: -100002 for no channel; for a channel that is not LIN, the function's
// refusal code (-100008, or -100002 where the device's command answers so)
// with a text naming the function.
int checkChannel(const ChannelCall& channel, const char* function, int notLin = KXC_ERR_INVALID_PARAMETER)
{
    if (!channel)
        return KXC_ERR_INVALID_HANDLE;
    if (!isLin(channel))
        return failWith(notLin, std::string(function) + " works on LIN channels only; channel " +
                                    std::to_string(channel->id()) + " is " +
                                    (channel->type() == ChannelCAN ? "a CAN channel" : "the device's own channel"));
    return KXC_OK;
}

int readChecks(const ChannelCall& channel, const uint8_t* buffer, uint32_t bufferSize, const char* function)
{
    if (const int code = checkChannel(channel, function); code != KXC_OK)
        return code;
    if (!buffer)
        return failNull("buffer");
    if (bufferSize == 0)
        return failNotPositive("bufferSize");
    return KXC_OK;
}

} // namespace

int KXC_dmStart(KXC_HANDLE handle, uint32_t config0, uint32_t config1, uint32_t config2, uint32_t config3)
{
    CallTrace trace("KXC_dmStart", TracePointer{"handle", handle});
    const ChannelCall channel = resolveChannel(handle);
    if (const int code = checkChannel(channel, "KXC_dmStart"); code != KXC_OK)
        return trace.result(code);
    if (static_cast<int32_t>(config0) < 1)
        return trace.result(failArgument("config0 should be at least 1 (is " +
                                         std::to_string(static_cast<int32_t>(config0)) + ")"));
    if (const int code = channel->executeDmConfig(0, 0, 0, 0).getCode(); code != 0)
        return trace.result(code);
    if (const int code = channel->executeDmConfig(config0, config1, config2, config3).getCode(); code != 0)
        return trace.result(code);
    if (const int code = channel->executeDmOpen(1).getCode(); code != 0)
        return trace.result(code);
    return trace.result(channel->executeDmRep(kStartReportTimeout, kStartReportBytes).getCode());
}

int KXC_dmWrite(KXC_HANDLE handle, const uint8_t* data, uint32_t length)
{
    CallTrace trace("KXC_dmWrite", TracePointer{"handle", handle});
    const ChannelCall channel = resolveChannel(handle);
    if (const int code = checkChannel(channel, "KXC_dmWrite"); code != KXC_OK)
        return trace.result(code);
    if (!data)
        return trace.result(failNull("data"));
    const uint32_t count = std::min(length, kMaxSend);
    const int code = channel->executeDmSend(data, count).getCode();
    if (code == 0)
        return trace.result(static_cast<int>(count));
    return trace.result(code > 0 ? -code : code);
}

namespace {

// "dm_timer", the work of KXC_dmPulse and KXC_dmDelay.
int dmTimer(const char* function, KXC_HANDLE handle, uint32_t timer0, uint32_t timer1)
{
    CallTrace trace(function, TracePointer{"handle", handle});
    const ChannelCall channel = resolveChannel(handle);
    if (const int code = checkChannel(channel, function); code != KXC_OK)
        return trace.result(code);
    return trace.result(channel->executeDmTimer(timer0, timer1).getCode());
}

} // namespace

int KXC_dmPulse(KXC_HANDLE handle, uint32_t timer0, uint32_t timer1)
{
    return dmTimer("KXC_dmPulse", handle, timer0, timer1);
}

int KXC_dmDelay(KXC_HANDLE handle, uint32_t time)
{
    return dmTimer("KXC_dmDelay", handle, 0, time);
}

int KXC_dmStop(KXC_HANDLE handle)
{
    CallTrace trace("KXC_dmStop", TracePointer{"handle", handle});
    const ChannelCall channel = resolveChannel(handle);
    if (const int code = checkChannel(channel, "KXC_dmStop"); code != KXC_OK)
        return trace.result(code);
    return trace.result(channel->executeDmOpen(0).getCode());
}

int KXC_dmReportConfig(KXC_HANDLE handle, uint32_t timeout, int32_t bytes)
{
    CallTrace trace("KXC_dmReportConfig", TracePointer{"handle", handle}, TraceSigned{"bytes", bytes},
                    TraceUnsigned{"timeout", timeout});
    const ChannelCall channel = resolveChannel(handle);
    if (const int code = checkChannel(channel, "KXC_dmReportConfig", KXC_ERR_INVALID_HANDLE); code != KXC_OK)
        return trace.result(code);
    // The byte count goes along only when it is 0 or more.
    return trace.result(channel->executeDmRep(timeout, static_cast<uint32_t>(bytes)).getCode());
}

int KXC_dmPrepare(KXC_HANDLE channelHandle, uint8_t mode)
{
    CallTrace trace("KXC_dmPrepare", TracePointer{"channel", channelHandle}, TraceChar{"mode", mode});
    const ChannelCall channel = resolveChannel(channelHandle);
    if (const int code = checkChannel(channel, "KXC_dmPrepare", KXC_ERR_INVALID_HANDLE); code != KXC_OK)
        return trace.result(code);
    return trace.result(channel->executeDmPrepare(mode).getCode());
}

int KXC_dmRead(KXC_HANDLE handle, uint8_t* buffer, uint32_t bufferSize)
{
    CallTrace trace("KXC_dmRead", TracePointer{"handle", handle});
    const ChannelCall channel = resolveChannel(handle);
    if (const int code = readChecks(channel, buffer, bufferSize, "KXC_dmRead"); code != KXC_OK)
        return trace.result(code);
    DirectModeBuffer& queue = channel->getDirectModeBuffer();
    // Another reader may take bytes between the wait and the take: what this
    // call took stays its own and it waits for the rest.
    std::size_t taken = 0;
    while (taken < bufferSize) {
        const std::size_t wanted = bufferSize - taken;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::hours(1);
        switch (queue.waitFor(wanted, deadline)) {
        case DirectModeBuffer::WaitResult::Ready: taken += queue.take(buffer + taken, wanted); break;
        case DirectModeBuffer::WaitResult::TimedOut: break;
        case DirectModeBuffer::WaitResult::Closed:
            return trace.result(failWith(KXC_ERR_NOT_OPENED, "the connection closed while waiting for direct-mode bytes"));
        case DirectModeBuffer::WaitResult::TooLarge:
            return trace.result(failArgument("bufferSize " + std::to_string(bufferSize) + " is more than the " +
                                             std::to_string(DirectModeBuffer::kMaxBytes) +
                                             " bytes the direct-mode queue holds"));
        }
    }
    return trace.result(static_cast<int>(bufferSize));
}

int KXC_dmReadTimeout(KXC_HANDLE handle, uint8_t* buffer, uint32_t bufferSize, uint32_t timeout_ms)
{
    CallTrace trace("KXC_dmReadTimeout", TracePointer{"handle", handle}, TracePointer{"buffer", buffer},
                    TraceUnsigned{"bufferSize", bufferSize}, TraceUnsigned{"timeout_ms", timeout_ms});
    const ChannelCall channel = resolveChannel(handle);
    if (const int code = readChecks(channel, buffer, bufferSize, "KXC_dmReadTimeout"); code != KXC_OK)
        return trace.result(code);
    DirectModeBuffer& queue = channel->getDirectModeBuffer();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    // A count beyond what the queue can hold waits for nothing: what is
    // there is taken.
    const DirectModeBuffer::WaitResult waited =
        queue.waitFor(std::min<std::size_t>(bufferSize, DirectModeBuffer::kMaxBytes), deadline);
    const std::size_t taken = queue.take(buffer, bufferSize);
    if (taken > 0)
        return trace.result(static_cast<int>(taken));
    if (waited == DirectModeBuffer::WaitResult::Closed)
        return trace.result(failWith(KXC_ERR_NOT_OPENED, "the connection closed while waiting for direct-mode bytes"));
    return trace.result(failWith(KXC_ERR_TIMEOUT, "no direct-mode byte arrived within " + std::to_string(timeout_ms) +
                                                      " ms"));
}
