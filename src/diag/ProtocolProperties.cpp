// The handle-API face of a channel's diagnostic protocol: the settings that
// every new service copies, the first-frame callback and the child "service"
// (ProtocolBase), and the ISO-TP settings (Protocol_ISO_TP). The create
// entries of the ISO-TP protocol are in ProtocolCreateProperties.cpp.

#include "diag/Protocol_ISO_TP.h"

#include "diag/DiagPropertyEntries.h"
#include "diag/ServiceBase.h"

namespace kestrix {
namespace {

using namespace diag_entries;
using Base = ProtocolBase;
using Iso = Protocol_ISO_TP;

[[maybe_unused]] const bool kProtocolBaseTables = utils::PropertyManager<Base>::fillTables(
    {
        {"name", rw<Base, &Base::getName, &Base::setName>},
        {"index", ro<Base, &Base::getIndex>},
        {"service_count", ro<Base, &Base::getServiceCount>},
        {"isolated_from_sdf", rw<Base, &Base::getSDFIsolated, &Base::setSDFIsolated>},
        {"extend_frameid", rw<Base, &Base::getUse29BitIDs, &Base::setUse29BitIDs>},
        {"lin_version", rw<Base, &Base::getLinVersion, &Base::setLinVersion>},
        {"slave_only", rw<Base, &Base::getLinSlaveOnly, &Base::setLinSlaveOnly>},
        {"padding", rw<Base, &Base::getPaddingByte, &Base::setPaddingByte>},
        {"timeout_response", rw<Base, &Base::getTimeoutResponse, &Base::setTimeoutResponse>},
        {"timeout_frame", rw<Base, &Base::getTimeoutFrame, &Base::setTimeoutFrame>},
        {"req_slottime", rw<Base, &Base::getRequestSlotTime, &Base::setRequestSlotTime>},
        {"rsp_slottime", rw<Base, &Base::getResponseSlotTime, &Base::setResponseSlotTime>},
        {"req_frame_id", rw<Base, &Base::getRequestFrameID, &Base::setRequestFrameID>},
        {"rsp_frame_id", rw<Base, &Base::getResponseFrameID, &Base::setResponseFrameID>},
        {"ff_callback", wo<Base, &Base::setFirstFrameCallback>},
    },
    {
        {"service", &utils::descriptor<
                        utils::PropertyFollowIndexName<Base, &Base::getServiceByIndex, &Base::getServiceByName>>},
    });

[[maybe_unused]] const bool kProtocolIsoTpTables = utils::PropertyManager<Iso>::fillTables({
    {"node_address", rw<Iso, &Iso::getNAD, &Iso::setNAD>},
    {"blocksize", rw<Iso, &Iso::getBlockSize, &Iso::setBlockSize>},
    {"optimize", rw<Iso, &Iso::getOptimize, &Iso::setOptimize>},
    {"frame_length", rw<Iso, &Iso::getFrameLength, &Iso::setFrameLength>},
    {"max_flow_wait", rw<Iso, &Iso::getMaxFlowWait, &Iso::setMaxFlowWait>},
    {"max_continue_count", rw<Iso, &Iso::getMaxContinueCount, &Iso::setMaxContinueCount>},
});

} // namespace
} // namespace kestrix
