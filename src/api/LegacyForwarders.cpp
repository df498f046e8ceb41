// The legacy KX_ functions that only put the default channel's handle in
// place of the connection handle and call their KXC_ twin.

#include "api/LegacyChannel.h"

int KX_getNodeCount(KXC_HANDLE handle)
{
    return kestrix::api::forwardToDefaultChannel(handle, KXC_getNodeCount);
}

int KX_getNodeName(KXC_HANDLE handle, int idx, char* dstbuf, int buflen)
{
    return kestrix::api::forwardToDefaultChannel(handle, KXC_getNodeName, idx, dstbuf, buflen);
}

int KX_getFrameCount(KXC_HANDLE handle)
{
    return kestrix::api::forwardToDefaultChannel(handle, KXC_getFrameCount);
}

int KX_getFrameName(KXC_HANDLE handle, int idx, char* dstbuf, int buflen)
{
    return kestrix::api::forwardToDefaultChannel(handle, KXC_getFrameName, idx, dstbuf, buflen);
}

int KX_getSignalCount(KXC_HANDLE handle)
{
    return kestrix::api::forwardToDefaultChannel(handle, KXC_getSignalCount);
}

int KX_getSignalName(KXC_HANDLE handle, int idx, char* dstbuf, int buflen)
{
    return kestrix::api::forwardToDefaultChannel(handle, KXC_getSignalName, idx, dstbuf, buflen);
}

int KX_isSignalArray(KXC_HANDLE handle, int idx)
{
    return kestrix::api::forwardToDefaultChannel(handle, KXC_isSignalArray, idx);
}

int KX_getSignalsInFrameCount(KXC_HANDLE handle, int idx)
{
    return kestrix::api::forwardToDefaultChannel(handle, KXC_getSignalsInFrameCount, idx);
}

int KX_getSignalInFrame(KXC_HANDLE handle, int frameIndex, int signalIndex)
{
    return kestrix::api::forwardToDefaultChannel(handle, KXC_getSignalInFrame, frameIndex, signalIndex);
}

int KX_getFrameDetails(KXC_HANDLE handle, int idx, int* pbusid, int* psize, int* pnodenum, int* pframetype)
{
    return kestrix::api::forwardToDefaultChannel(handle, KXC_getFrameDetails, idx, pbusid, psize, pnodenum,
                                                 pframetype);
}

int KX_encodeSignal(KXC_HANDLE handle, int signalNr, unsigned long long value, char* encSignal, size_t* buffLen0,
                    char* encUnit, size_t* buffLen1)
{
    return kestrix::api::forwardToDefaultChannel(handle, KXC_encodeSignal, signalNr, value, encSignal, buffLen0,
                                                 encUnit, buffLen1);
}

int KX_getSignalArray(KXC_HANDLE handle, int signalNr, uint8_t* array)
{
    return kestrix::api::forwardToDefaultChannel(handle, KXC_getSignalArray, signalNr, array);
}

int KX_getSignalArrayByName(KXC_HANDLE handle, const char* signalName, uint8_t* array)
{
    return kestrix::api::forwardToDefaultChannel(handle, KXC_getSignalArrayByName, signalName, array);
}

int KX_setDTLMode(KXC_HANDLE handle, int mode)
{
    return kestrix::api::forwardToDefaultChannel(handle, KXC_setDTLMode, mode);
}

int KX_getDTLRequestStatus(KXC_HANDLE handle)
{
    return kestrix::api::forwardToDefaultChannel(handle, KXC_getDTLRequestStatus);
}

int KX_getDTLResponseStatus(KXC_HANDLE handle)
{
    return kestrix::api::forwardToDefaultChannel(handle, KXC_getDTLResponseStatus);
}

int KX_sendDTLRequest(KXC_HANDLE handle, uint8_t nad, int length, const uint8_t* data)
{
    return kestrix::api::forwardToDefaultChannel(handle, KXC_sendDTLRequest, nad, length, data);
}

int KX_sendDTLResponse(KXC_HANDLE handle, uint8_t nad, int length, const uint8_t* data)
{
    return kestrix::api::forwardToDefaultChannel(handle, KXC_sendDTLResponse, nad, length, data);
}

int KX_sendRawMasterRequest(KXC_HANDLE handle, const uint8_t* data, int count)
{
    return kestrix::api::forwardToDefaultChannel(handle, KXC_sendRawMasterRequest, data, count);
}

int KX_getRawSlaveResponse(KXC_HANDLE handle, uint8_t* data, int length)
{
    return kestrix::api::forwardToDefaultChannel(handle, KXC_getRawSlaveResponse, data, length);
}

int KX_sendRawSlaveResponse(KXC_HANDLE handle, const uint8_t* reqdata, const uint8_t* reqmask, const uint8_t* data,
                            int length)
{
    return kestrix::api::forwardToDefaultChannel(handle, KXC_sendRawSlaveResponse, reqdata, reqmask, data, length);
}

int KX_updRawSlaveResponse(KXC_HANDLE handle)
{
    return kestrix::api::forwardToDefaultChannel(handle, KXC_updRawSlaveResponse);
}

int KX_mon_set(KXC_HANDLE handle, int frameid, const int* databytes, int len)
{
    return kestrix::api::forwardToDefaultChannel(handle, KXC_mon_set, frameid, databytes, len);
}

int KX_mon_xmit(KXC_HANDLE handle, int frameId, int slottime)
{
    return kestrix::api::forwardToDefaultChannel(handle, KXC_mon_xmit, frameId, slottime);
}
