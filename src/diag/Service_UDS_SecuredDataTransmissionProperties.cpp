// The handle-API names of SecuredDataTransmission: the secured data record each way.

#include "diag/Service_UDS_SecuredDataTransmission.h"

#include "diag/DiagPropertyEntries.h"

namespace kestrix {
namespace {

using namespace diag_entries;
using S = Service_UDS_SecuredDataTransmission;

[[maybe_unused]] const bool kTables = utils::PropertyManager<S>::fillTables({
    {"req_securitydatarequestrecord", rw<S, &S::getRequestEncryptedData, &S::setRequestEncryptedData>},
    {"rsp_securitydataresponserecord", rw<S, &S::getResponseEncryptedData, &S::setResponseEncryptedData>},
});

} // namespace

// Defined with the tables, so that a program that has the class has them too.
std::shared_ptr<utils::PropertyManagerInterface> Service_UDS_SecuredDataTransmission::getPropertyManager()
{
    return utils::managerPartOf<utils::PropertyManager<Service_UDS_SecuredDataTransmission>>(*this);
}

} // namespace kestrix
