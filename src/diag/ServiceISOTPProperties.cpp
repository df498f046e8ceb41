// The handle-API face of the ISO-TP service: node addresses, flow control,
// frame length, service ids, negative response code and the flow-control
// callbacks. The names of the service base follow it.

#include "diag/ServiceISOTP.h"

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

} // namespace
} // namespace kestrix
