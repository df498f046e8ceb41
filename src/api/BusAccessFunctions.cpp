// The diagnostic transport, raw master/slave and monitor exports: thin
// layers over the channel's commands that answer the command's code.

#include "api/ExportFrame.h"
#include "channel/Channel.h"
#include "device/Connection.h"

#include <string>
#include <vector>

using namespace kestrix;
using namespace kestrix::api;

namespace {

// The checks of a data pointer and its length (the pointer must be there for
// a positive length): KXC_OK, or the failure with its text.
int checkData(const void* data, const char* dataName, int length, const char* lengthName)
{
    if (length < 0)
        return failArgument(std::string(lengthName) + " should not be negative (is " + std::to_string(length) + ")");
    if (!data && length > 0)
        return failNull(dataName);
    return KXC_OK;
}

// The data values of "mon_set": each int widened with its sign, then taken
// as the command's 32-bit value; none for a length of 0.
std::vector<uint32_t> monitorData(const int* databytes, int len)
{
    std::vector<uint32_t> data;
    if (len > 0)
        data.assign(databytes, databytes + len);
    return data;
}

} // namespace

int KXC_getDTLRequestStatus(KXC_HANDLE handle)
{
    CallTrace trace("KXC_getDTLRequestStatus", TracePointer{"handle", handle});
    const ChannelCall channel = resolveChannel(handle);
    return trace.result(channel ? static_cast<int>(channel->getDTLRequestStatus()) : KXC_ERR_INVALID_HANDLE);
}

int KXC_getDTLResponseStatus(KXC_HANDLE handle)
{
    CallTrace trace("KXC_getDTLResponseStatus", TracePointer{"handle", handle});
    const ChannelCall channel = resolveChannel(handle);
    return trace.result(channel ? static_cast<int>(channel->getDTLResponseStatus()) : KXC_ERR_INVALID_HANDLE);
}

int KXC_setDTLMode(KXC_HANDLE handle, int mode)
{
    CallTrace trace("KXC_setDTLMode", TracePointer{"handle", handle}, TraceSigned{"mode", mode});
    const ChannelCall channel = resolveChannel(handle);
    if (!channel)
        return trace.result(KXC_ERR_INVALID_HANDLE);
    return trace.result(channel->executeDtlmode(static_cast<uint32_t>(mode)).getCode());
}

namespace {

int sendDTL(const char* function, KXC_HANDLE handle, uint8_t nad, int length, const uint8_t* data, bool response)
{
    CallTrace trace(function, TracePointer{"handle", handle}, TraceChar{"nad", nad}, TraceSigned{"length", length},
                    TracePointer{"data", data});
    const ChannelCall channel = resolveChannel(handle);
    if (!channel)
        return trace.result(KXC_ERR_INVALID_HANDLE);
    if (const int code = checkData(data, "data", length, "length"); code != KXC_OK)
        return trace.result(code);
    const uint32_t size = static_cast<uint32_t>(length);
    return trace.result((response ? channel->sendDTLResponse(nad, size, data)
                                  : channel->sendDTLRequest(nad, size, data))
                            .getCode());
}

} // namespace

int KXC_sendDTLRequest(KXC_HANDLE handle, uint8_t nad, int length, const uint8_t* data)
{
    return sendDTL("KXC_sendDTLRequest", handle, nad, length, data, false);
}

int KXC_sendDTLResponse(KXC_HANDLE handle, uint8_t nad, int length, const uint8_t* data)
{
    return sendDTL("KXC_sendDTLResponse", handle, nad, length, data, true);
}

int KXC_sendRawMasterRequest(KXC_HANDLE handle, const uint8_t* data, int count)
{
    CallTrace trace("KXC_sendRawMasterRequest", TracePointer{"handle", handle}, TracePointer{"data", data},
                    TraceSigned{"count", count});
    const ChannelCall channel = resolveChannel(handle);
    if (!channel)
        return trace.result(KXC_ERR_INVALID_HANDLE);
    return trace.result(channel->sendRawMasterRequest(data, count).getCode());
}

int KXC_getRawSlaveResponse(KXC_HANDLE handle, uint8_t* data, int length)
{
    CallTrace trace("KXC_getRawSlaveResponse", TracePointer{"handle", handle}, TracePointer{"data", data},
                    TraceSigned{"length", length});
    const ChannelCall channel = resolveChannel(handle);
    if (!channel)
        return trace.result(KXC_ERR_INVALID_HANDLE);
    const int code = channel->getRawSlaveResponse(data, length).getCode();
    if (code == KXC_ERR_NOT_AVAILABLE)
        return trace.result(failWith(code, "fewer than " + std::to_string(length) +
                                               " bytes of slave responses are captured"));
    return trace.result(code);
}

int KXC_sendRawSlaveResponse(KXC_HANDLE handle, const uint8_t* reqdata, const uint8_t* reqmask, const uint8_t* data,
                             int length)
{
    CallTrace trace("KXC_sendRawSlaveResponse", TracePointer{"handle", handle}, TracePointer{"reqdata", reqdata},
                    TracePointer{"reqmask", reqmask}, TracePointer{"data", data}, TraceSigned{"length", length});
    const ChannelCall channel = resolveChannel(handle);
    if (!channel)
        return trace.result(KXC_ERR_INVALID_HANDLE);
    return trace.result(channel->sendRawSlaveResponse(reqdata, reqmask, data, length).getCode());
}

int KXC_updRawSlaveResponse(KXC_HANDLE handle)
{
    CallTrace trace("KXC_updRawSlaveResponse", TracePointer{"handle", handle});
    const ChannelCall channel = resolveChannel(handle);
    if (!channel)
        return trace.result(KXC_ERR_INVALID_HANDLE);
    channel->updRawSlaveResponse();
    return trace.result(KXC_OK);
}

int KXC_mon_set(KXC_HANDLE handle, int frameid, const int* databytes, int len)
{
    CallTrace trace("KXC_mon_set", TracePointer{"handle", handle}, TraceSigned{"frameid", frameid},
                    TracePointer{"databytes", databytes}, TraceSigned{"len", len});
    const ChannelCall channel = resolveChannel(handle);
    if (!channel || channel->type() == ChannelDevice)
        return trace.result(KXC_ERR_INVALID_HANDLE);
    if (const int code = checkData(databytes, "databytes", len, "len"); code != KXC_OK)
        return trace.result(code);
    return trace.result(channel->executeMonSet(static_cast<uint32_t>(frameid), monitorData(databytes, len)).getCode());
}

int KXC_mon_xmit(KXC_HANDLE handle, int frameId, int slottime)
{
    CallTrace trace("KXC_mon_xmit", TracePointer{"handle", handle}, TraceSigned{"frameId", frameId},
                    TraceSigned{"slottime", slottime});
    const ChannelCall channel = resolveChannel(handle);
    if (!channel || channel->type() == ChannelDevice)
        return trace.result(KXC_ERR_INVALID_HANDLE);
    return trace.result(
        channel->executeMonXmit(static_cast<uint32_t>(frameId), static_cast<uint32_t>(slottime)).getCode());
}

int KXC_mon_set_xmit(KXC_HANDLE handle, int frameId, const int* databytes, int len, int slottime)
{
    CallTrace trace("KXC_mon_set_xmit", TracePointer{"handle", handle}, TraceSigned{"frameId", frameId},
                    TracePointer{"databytes", databytes}, TraceSigned{"len", len}, TraceSigned{"slottime", slottime});
    const ChannelCall channel = resolveChannel(handle);
    if (!channel || channel->type() == ChannelDevice)
        return trace.result(KXC_ERR_INVALID_HANDLE);
    if (channel->type() != ChannelLIN)
        return trace.result(failWith(KXC_ERR_INVALID_HANDLE, "KXC_mon_set_xmit works on LIN channels only; channel " +
                                                                 std::to_string(channel->id()) + " is a CAN channel"));
    if (const int code = checkData(databytes, "databytes", len, "len"); code != KXC_OK)
        return trace.result(code);
    const uint32_t id = static_cast<uint32_t>(frameId);
    if (const int code = channel->executeMonSet(id, monitorData(databytes, len)).getCode(); code != 0)
        return trace.result(code);
    return trace.result(channel->executeMonXmit(id, static_cast<uint32_t>(slottime)).getCode());
}
