// The handle-API names of ReadDataByIdentifier: the identifier each way and the data record.

#include "diag/Service_UDS_ReadDataByIdentifier.h"

#include "diag/DiagPropertyEntries.h"

namespace kestrix {
namespace {

using namespace diag_entries;
using S = Service_UDS_ReadDataByIdentifier;

[[maybe_unused]] const bool kTables = utils::PropertyManager<S>::fillTables({
    {"req_dataidentifier", rw<S, &S::getRequestIdentiffier, &S::setRequestIdentifier>},
    {"rsp_dataidentifier", rw<S, &S::getResponseIdentifer, &S::setResponseIdentifier>},
    {"rsp_datarecord", rw<S, &S::getResponseData, &S::setResponseData>},
});

} // namespace

// Defined with the tables, so that a program that has the class has them too.
std::shared_ptr<utils::PropertyManagerInterface> Service_UDS_ReadDataByIdentifier::getPropertyManager()
{
    return utils::managerPartOf<utils::PropertyManager<Service_UDS_ReadDataByIdentifier>>(*this);
}

} // namespace kestrix
