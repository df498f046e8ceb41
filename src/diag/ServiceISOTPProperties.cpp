// The handle-API face of the ISO-TP service: node addresses, flow control,
// frame length, service ids, negative response code and the flow-control
// callbacks. The names of the service base follow it. The UDS base between
// it and the UDS services adds no name of its own.

#include "diag/ServiceISOTP.h"

#include "diag/Service_UDS_Base.h"

#include "diag/DiagPropertyEntries.h"

namespace kestrix {
namespace {

using namespace diag_entries;
using S = ServiceISOTP;

// One descriptor behind both names of the negative response code.
constexpr const utils::PropertyInterface<S>* kNegativeResponse =
    rw<S, &S::getNegativeResponse, &S::setNegativeResponse>;

[[maybe_unused]] const bool kServiceIsoTpTables = utils::PropertyManager<S>::fillTables({
    {"req_node_address", rw<S, &S::getRequestNAD, &S::setRequestNAD>},
    {"rsp_node_address", rw<S, &S::getResponseNAD, &S::setResponseNAD>},
    {"req_flowstate", rw<S, &S::getRequestFlowControlState, &S::setRequestFlowControlState>},
    {"rsp_flowstate", rw<S, &S::getResponseFlowControlState, &S::setResponseFlowControlState>},
    {"req_blocksize", rw<S, &S::getRequestBlockSize, &S::setRequestBlockSize>},
    {"rsp_blocksize", rw<S, &S::getResponseBlockSize, &S::setResponseBlockSize>},
    {"optimize", rw<S, &S::getOptimize, &S::setOptimize>},
    {"max_flow_wait", rw<S, &S::getMaxFlowWait, &S::setMaxFlowWait>},
    {"max_continue_count", rw<S, &S::getMaxContinueCount, &S::setMaxContinueCount>},
    {"frame_length", rw<S, &S::getFrameLength, &S::setFrameLength>},
    {"service_id", rw<S, &S::getServiceID, &S::setServiceID>},
    {"rsp_service_id", rw<S, &S::getResponseServiceID, &S::setResponseServiceID>},
    {"negative_response_code", kNegativeResponse},
    {"negative_return_code", kNegativeResponse},
    {"receive_flow", wo<S, &S::setReceivedFlowControlCB>},
    {"send_flow", wo<S, &S::setFlowControlRequiredCB>},
});

[[maybe_unused]] const bool kUdsBaseTables = utils::PropertyManager<Service_UDS_Base>::fillTables({});

} // namespace

// Defined with the tables, so that a program that has the class has them too.
std::shared_ptr<utils::PropertyManagerInterface> ServiceISOTP::getPropertyManager()
{
    return utils::managerPartOf<utils::PropertyManager<ServiceISOTP>>(*this);
}

} // namespace kestrix
