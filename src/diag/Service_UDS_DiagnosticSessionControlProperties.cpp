// The handle-API names of DiagnosticSessionControl: the session type each way, P2 and P2* and the
// session parameter record that covers them.

#include "diag/Service_UDS_DiagnosticSessionControl.h"

#include "diag/DiagPropertyEntries.h"

namespace kestrix {
namespace {

using namespace diag_entries;
using S = Service_UDS_DiagnosticSessionControl;

[[maybe_unused]] const bool kTables = utils::PropertyManager<S>::fillTables({
    {"req_subfunction", rw<S, &S::getRequestDiagnostigSessionType, &S::setRequestDiagnostigSessionType>},
    {"rsp_p2", rw<S, &S::getTimingSupport, &S::setTimingSupport>},
    {"rsp_p2*", rw<S, &S::getEnhancedTimingSupport, &S::setEnhancedTimingSupport>},
    {"rsp_sessionparameterrecord",
     rw<S, &S::getResponseSessionParameterRecord, &S::setResponseSessionParameterRecord>},
    {"rsp_subfunction", rw<S, &S::getResponseDiagnostigSessionType, &S::setResponseDiagnostigSessionType>},
});

} // namespace

// Defined with the tables, so that a program that has the class has them too.
std::shared_ptr<utils::PropertyManagerInterface> Service_UDS_DiagnosticSessionControl::getPropertyManager()
{
    return utils::managerPartOf<utils::PropertyManager<Service_UDS_DiagnosticSessionControl>>(*this);
}

} // namespace kestrix
