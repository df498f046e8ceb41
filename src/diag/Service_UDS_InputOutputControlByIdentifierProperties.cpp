// The handle-API names of InputOutputControlByIdentifier: the data identifier each way, the
// control option record and the control status record.

#include "diag/Service_UDS_InputOutputControlByIdentifier.h"

#include "diag/DiagPropertyEntries.h"

namespace kestrix {
namespace {

using namespace diag_entries;
using S = Service_UDS_InputOutputControlByIdentifier;

[[maybe_unused]] const bool kTables = utils::PropertyManager<S>::fillTables({
    {"req_controloptionrecord", rw<S, &S::getControlOperationRecord, &S::setControlOpertaionRecord>},
    {"req_dataidentifier", rw<S, &S::getRequestDataIdentifier, &S::setRequestDataIdentifier>},
    {"rsp_controlstatusrecord", rw<S, &S::getResponseControlStatusRecord, &S::setResponseControlStatusRecord>},
    {"rsp_dataidentifier", rw<S, &S::getResponseDataIdentifier, &S::setResponseDataIdentifier>},
});

} // namespace

// Defined with the tables, so that a program that has the class has them too.
std::shared_ptr<utils::PropertyManagerInterface> Service_UDS_InputOutputControlByIdentifier::getPropertyManager()
{
    return utils::managerPartOf<utils::PropertyManager<Service_UDS_InputOutputControlByIdentifier>>(*this);
}

} // namespace kestrix
