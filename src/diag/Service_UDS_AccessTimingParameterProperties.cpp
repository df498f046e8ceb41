// The handle-API names of AccessTimingParameter: the access type each way and the two timing
// parameter records.

#include "diag/Service_UDS_AccessTimingParameter.h"

#include "diag/DiagPropertyEntries.h"

namespace kestrix {
namespace {

using namespace diag_entries;
using S = Service_UDS_AccessTimingParameter;

[[maybe_unused]] const bool kTables = utils::PropertyManager<S>::fillTables({
    {"req_subfunction", rw<S, &S::getRequestTimingParameterAccessType, &S::setRequestTimingParameterAccessType>},
    {"req_timingparameterrequestrecord",
     rw<S, &S::getTimingParameterRequestRecord, &S::setTimingParameterRequestRecord>},
    {"rsp_subfunction", rw<S, &S::getResponseTimingParameterAccessType, &S::setResponseTimingParameterAccessType>},
    {"rsp_timingparameterresponserecord",
     rw<S, &S::getTimingParameterResponseRecord, &S::setTimingParameterResponseRecord>},
});

} // namespace

// Defined with the tables, so that a program that has the class has them too.
std::shared_ptr<utils::PropertyManagerInterface> Service_UDS_AccessTimingParameter::getPropertyManager()
{
    return utils::managerPartOf<utils::PropertyManager<Service_UDS_AccessTimingParameter>>(*this);
}

} // namespace kestrix
