// The handle-API names of SecurityAccess: the access type each way, the access data record or
// key (one place in the request, two names) and the seed.

#include "diag/Service_UDS_SecuretyAccess.h"

#include "diag/DiagPropertyEntries.h"

namespace kestrix {
namespace {

using namespace diag_entries;
using S = Service_UDS_SecuretyAccess;

[[maybe_unused]] const bool kTables = utils::PropertyManager<S>::fillTables({
    {"req_securityaccessdatarecord", rw<S, &S::getRequestAccessRecord, &S::setRequestAccessRecord>},
    {"req_securitykey", rw<S, &S::getRequestKey, &S::setRequestKey>},
    {"req_subfunction", rw<S, &S::getRequestAccesType, &S::setRequestAccessType>},
    {"rsp_securityseed", rw<S, &S::getResponseSeed, &S::setResponseSeed>},
    {"rsp_subfunction", rw<S, &S::getResponseAccessType, &S::setResponseAccessType>},
});

} // namespace

// Defined with the tables, so that a program that has the class has them too.
std::shared_ptr<utils::PropertyManagerInterface> Service_UDS_SecuretyAccess::getPropertyManager()
{
    return utils::managerPartOf<utils::PropertyManager<Service_UDS_SecuretyAccess>>(*this);
}

} // namespace kestrix
