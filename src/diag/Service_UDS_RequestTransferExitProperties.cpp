// The handle-API names of RequestTransferExit: the parameter record each way.

#include "diag/Service_UDS_RequestTransferExit.h"

#include "diag/DiagPropertyEntries.h"

namespace kestrix {
namespace {

using namespace diag_entries;
using S = Service_UDS_RequestTransferExit;

[[maybe_unused]] const bool kTables = utils::PropertyManager<S>::fillTables({
    {"req_transferrequestparameterrecord",
     rw<S, &S::getTransferRequestParameterRecord, &S::setTransferRequestParameterRecord>},
    {"rsp_transferresponseparameterrecord",
     rw<S, &S::getTransferResponseParameterRecord, &S::setTransferResponseParameterRecord>},
});

} // namespace

// Defined with the tables, so that a program that has the class has them too.
std::shared_ptr<utils::PropertyManagerInterface> Service_UDS_RequestTransferExit::getPropertyManager()
{
    return utils::managerPartOf<utils::PropertyManager<Service_UDS_RequestTransferExit>>(*this);
}

} // namespace kestrix
