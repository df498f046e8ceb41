// The handle-API face that every diagnostic service shares: name and place,
// the flag word, the request and response bytes, the state word and the
// settings of the exchange, the completion callbacks, the child "mapping"
// and the actions "execute", "wait_start" and "wait_complete".

#include "diag/ServiceBase.h"

#include "diag/DiagPropertyEntries.h"
#include "diag/ServiceDataCollector.h"

namespace kestrix {
namespace {

using namespace diag_entries;
using S = ServiceBase;
using Action = utils::PropertyManager<S>::Action;

[[maybe_unused]] const bool kServiceBaseTables = utils::PropertyManager<S>::fillTables(
    {
        {"name", rw<S, &S::getName, &S::setName>},
        {"index", ro<S, &S::getIndex>},
        {"isolated_from_sdf", rw<S, &S::getSDFIsolated, &S::setSDFIsolated>},
        {"extend_frameid", rw<S, &S::getUse29BitIDs, &S::setUse29BitIDs>},
        {"lin_version", rw<S, &S::getLinVersion, &S::setLinVersion>},
        {"slave_only", rw<S, &S::getLinSlaveOnly, &S::setLinSlaveOnly>},
        {"req_data", rw<S, &S::getRequestData, &S::setRequestData>},
        {"rsp_data", rw<S, &S::getResponseData, &S::setResponseData>},
        {"state", ro<S, &S::getState>},
        {"req_simulate", rw<S, &S::getIsSimulatingRequest, &S::setIsSimulatingRequest>},
        {"rsp_simulate", rw<S, &S::getIsSimulatingResponse, &S::setIsSimulatingResponse>},
        {"padding", rw<S, &S::getPaddingByte, &S::setPaddingByte>},
        {"timeout_response", rw<S, &S::getTimeoutResponse, &S::setTimeoutResponse>},
        {"timeout_frame", rw<S, &S::getTimeoutFrame, &S::setTimeoutFrame>},
        {"req_slottime", rw<S, &S::getRequestSlotTime, &S::setRequestSlotTime>},
        {"rsp_slottime", rw<S, &S::getResponseSlotTime, &S::setResponseSlotTime>},
        {"req_frame_id", rw<S, &S::getRequestFrameID, &S::setRequestFrameID>},
        {"rsp_frame_id", rw<S, &S::getResponseFrameID, &S::setResponseFrameID>},
        {"req_complete", wo<S, &S::setRequestCompleteCB>},
        {"rsp_complete", wo<S, &S::setResponseCompleteCB>},
    },
    {{"mapping", &utils::descriptor<utils::PropertyFollowVoid<S, &S::getServiceDataColector>>}},
    {},
    {
        {"execute", static_cast<Action>(&S::executeService)},
        {"wait_start", static_cast<Action>(&S::waitStart)},
        {"wait_complete", static_cast<Action>(&S::waitComplete)},
    });

} // namespace

// Defined with the tables, so that a program that has the class has them too.
std::shared_ptr<utils::PropertyManagerInterface> ServiceBase::getPropertyManager()
{
    return utils::managerPartOf<utils::PropertyManager<ServiceBase>>(*this);
}

} // namespace kestrix
