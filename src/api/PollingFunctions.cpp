// The polling exports: each takes the oldest queued reports of one kind of
// its channel from the connection's polling queues, straight into the
// caller's memory, and refuses while a callback of that kind is registered.

#include "api/ExportFrame.h"
#include "channel/Channel.h"
#include "channel/ReportQueueThread.h"
#include "device/Connection.h"
#include "sdf/model/AbstractSection.h"

using namespace kestrix;
using namespace kestrix::api;

namespace {

// One poll: the record pointer's name for its check text, the kind, and for
// the array forms the size pointer with the name its check text uses.
struct Poll {
    const char* recordName;
    ReportType kind;
    int* size = nullptr;
    const char* sizeName = nullptr;
    int timeoutMs = 0;
};

// The checks shared by every polling function; 0 when the take may go on.
template <class Record>
int check(const ChannelCall& channel, const Record* out, const Poll& poll)
{
    if (!channel)
        return KXC_ERR_INVALID_HANDLE;
    if (!out)
        return failNull(poll.recordName);
    if (poll.sizeName) {
        if (!poll.size)
            return failNull("size");
        if (*poll.size <= 0)
            return failNotPositive(poll.sizeName);
    }
    if (channel->getCallbackSlot(poll.kind).isRegistered())
        return failWith(KXC_ERR_NOT_AVAILABLE,
                        "a callback of this report kind is registered on the channel: its reports go there");
    // An empty queue answers KXC_ERR_NOT_AVAILABLE without a text: pollers ask
    // far more often than reports come.
    return KXC_OK;
}

template <class Record>
int take(KXC_HANDLE handle, Record* out, const Poll& poll)
{
    const ChannelCall channel = resolveChannel(handle);
    if (const int checked = check(channel, out, poll); checked != KXC_OK)
        return checked;
    const uint32_t wanted = poll.sizeName ? static_cast<uint32_t>(*poll.size) : 1;
    const int taken = channel.connection->getReportQueues().takeReports(out, poll.kind, wanted,
                                                                        channel->getNumber(), poll.timeoutMs);
    if (poll.sizeName)
        *poll.size = taken;
    return taken > 0 ? KXC_OK : KXC_ERR_NOT_AVAILABLE;
}

// A signal number of 0 or more asks for the reports of one bus signal: with
// a section loaded, a number it lacks is refused, since no report could ever
// answer it.
int signalMissing(const Channel& channel, int signalNumber)
{
    const auto section = channel.section();
    if (signalNumber < 0 || !section || section->getSignalByIndex(static_cast<uint64_t>(signalNumber)))
        return KXC_OK;
    return failArgument("KXC_getNextSignalsForNumber: the channel's section has no signal " +
                        std::to_string(signalNumber));
}

int takeSignals(KXC_HANDLE handle, _KXC_SIGNAL* out, const Poll& poll, int maxCount, int signalNumber)
{
    const ChannelCall channel = resolveChannel(handle);
    if (const int checked = check(channel, out, poll); checked != KXC_OK)
        return checked;
    if (const int missing = signalMissing(*channel, signalNumber); missing != KXC_OK)
        return missing;
    return channel.connection->getReportQueues().takeSignalReports(out, maxCount, channel->getNumber(),
                                                                    signalNumber);
}

constexpr const char* kFramedata = "framedata";

} // namespace

int KXC_getNextFrame(KXC_HANDLE handle, _KXC_FRAME* framedata)
{
    CallTrace trace("KXC_getNextFrame", TracePointer{"handle", handle}, TracePointer{"framedata", framedata});
    return trace.result(take(handle, framedata, Poll{kFramedata, ReportFrame}));
}

int KXC_getNextFrameTimeout(KXC_HANDLE handle, _KXC_FRAME* framedata, int timeout_ms)
{
    CallTrace trace("KXC_getNextFrameTimeout", TracePointer{"handle", handle}, TracePointer{"framedata", framedata},
                    TraceSigned{"timeout_ms", timeout_ms});
    return trace.result(take(handle, framedata, Poll{kFramedata, ReportFrame, nullptr, nullptr, timeout_ms}));
}

int KXC_getNextFrames(KXC_HANDLE handle, _KXC_FRAME* framedata, int* size)
{
    CallTrace trace("KXC_getNextFrames", TracePointer{"handle", handle}, TracePointer{"framedata", framedata});
    return trace.result(take(handle, framedata, Poll{kFramedata, ReportFrame, size, "size"}));
}

int KXC_getNextFramesTimeout(KXC_HANDLE handle, _KXC_FRAME* framedata, int timeout_ms, int* size)
{
    CallTrace trace("KXC_getNextFramesTimeout", TracePointer{"handle", handle},
                    TracePointer{"framedata", framedata}, TraceSigned{"timeout_ms", timeout_ms});
    return trace.result(take(handle, framedata, Poll{kFramedata, ReportFrame, size, "*size", timeout_ms}));
}

int KXC_getNextJumboFrame(KXC_HANDLE handle, _KXC_JUMBO_FRAME* framedata)
{
    CallTrace trace("KXC_getNextJumboFrame", TracePointer{"handle", handle}, TracePointer{"framedata", framedata});
    return trace.result(take(handle, framedata, Poll{kFramedata, ReportJumboFrame}));
}

int KXC_getNextJumboFrameTimeout(KXC_HANDLE handle, _KXC_JUMBO_FRAME* framedata, int timeout_ms)
{
    CallTrace trace("KXC_getNextJumboFrameTimeout", TracePointer{"handle", handle},
                    TracePointer{"framedata", framedata}, TraceSigned{"timeout_ms", timeout_ms});
    return trace.result(take(handle, framedata, Poll{kFramedata, ReportJumboFrame, nullptr, nullptr, timeout_ms}));
}

int KXC_getNextJumboFrames(KXC_HANDLE handle, _KXC_JUMBO_FRAME* framedata, int* size)
{
    CallTrace trace("KXC_getNextJumboFrames", TracePointer{"handle", handle}, TracePointer{"framedata", framedata});
    return trace.result(take(handle, framedata, Poll{kFramedata, ReportJumboFrame, size, "size"}));
}

int KXC_getNextJumboFramesTimeout(KXC_HANDLE handle, _KXC_JUMBO_FRAME* framedata, int timeout_ms, int* size)
{
    CallTrace trace("KXC_getNextJumboFramesTimeout", TracePointer{"handle", handle},
                    TracePointer{"framedata", framedata}, TraceSigned{"timeout_ms", timeout_ms});
    return trace.result(take(handle, framedata, Poll{kFramedata, ReportJumboFrame, size, "*size", timeout_ms}));
}

int KXC_getNextSignal(KXC_HANDLE handle, _KXC_SIGNAL* signaldata)
{
    CallTrace trace("KXC_getNextSignal", TracePointer{"handle", handle}, TracePointer{"signaldata", signaldata});
    const int taken = takeSignals(handle, signaldata, Poll{"signaldata", ReportSignal}, 1, -1);
    return trace.result(taken == 1 ? KXC_OK : taken == 0 ? KXC_ERR_NOT_AVAILABLE : taken);
}

int KXC_getNextSignals(KXC_HANDLE handle, _KXC_SIGNAL* signaldata, int* size)
{
    CallTrace trace("KXC_getNextSignals", TracePointer{"handle", handle}, TracePointer{"signaldata", signaldata});
    const Poll poll{"signaldata", ReportSignal, size, "size"};
    const int taken = takeSignals(handle, signaldata, poll, size ? *size : 0, -1);
    if (taken < 0)
        return trace.result(taken);
    *size = taken;
    return trace.result(taken > 0 ? KXC_OK : KXC_ERR_NOT_AVAILABLE);
}

int KXC_getNextSignalsForNumber(KXC_HANDLE handle, _KXC_SIGNAL* signaldata, int size, int signalNumber)
{
    CallTrace trace("KXC_getNextSignalsForNumber", TracePointer{"handle", handle},
                    TracePointer{"signaldata", signaldata});
    // The length comes by value: checked as "size", through a local pointer.
    int length = size;
    const int taken =
        takeSignals(handle, signaldata, Poll{"signaldata", ReportSignal, &length, "size"}, size, signalNumber);
    return trace.result(taken == 0 ? KXC_ERR_NOT_AVAILABLE : taken);
}

int KXC_getNextBusError(KXC_HANDLE handle, _KXC_ERROR* errordata)
{
    CallTrace trace("KXC_getNextBusError", TracePointer{"handle", handle}, TracePointer{"errordata", errordata});
    return trace.result(take(handle, errordata, Poll{"errordata", ReportError}));
}

int KXC_getNextDTLRequest(KXC_HANDLE handle, _KXC_DTL* frame)
{
    CallTrace trace("KXC_getNextDTLRequest", TracePointer{"handle", handle}, TracePointer{"frame", frame});
    return trace.result(take(handle, frame, Poll{"frame", ReportDTLRequest}));
}

int KXC_getNextDTLResponse(KXC_HANDLE handle, _KXC_DTL* frame)
{
    CallTrace trace("KXC_getNextDTLResponse", TracePointer{"handle", handle}, TracePointer{"frame", frame});
    return trace.result(take(handle, frame, Poll{"frame", ReportDTLResponse}));
}

int KXC_flush(KXC_HANDLE handle)
{
    CallTrace trace("KXC_flush", TracePointer{"handle", handle});
    const ChannelCall channel = resolveChannel(handle);
    if (!channel)
        return trace.result(KXC_ERR_INVALID_HANDLE);
    return trace.result(channel->flush().getCode());
}
