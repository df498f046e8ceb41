// The handle-API names of WriteDataByIdentifier: the identifier each way and the data record.

#include "diag/Service_UDS_WriteDataByIdentifier.h"

#include "diag/DiagPropertyEntries.h"

namespace kestrix {
namespace {

using namespace diag_entries;
using S = Service_UDS_WriteDataByIdentifier;

[[maybe_unused]] const bool kTables = utils::PropertyManager<S>::fillTables({
    {"req_datarecord", rw<S, &S::getRequestData, &S::setRequestData>},
    {"req_dataidentifier", rw<S, &S::getRequestDataIdentifier, &S::setRequestDataIdentifer>},
    {"rsp_dataidentifier", rw<S, &S::getResponseDataIdentifier, &S::setResponseDataIdentifier>},
});

} // namespace

// Defined with the tables, so that a program that has the class has them too.
std::shared_ptr<utils::PropertyManagerInterface> Service_UDS_WriteDataByIdentifier::getPropertyManager()
{
    return utils::managerPartOf<utils::PropertyManager<Service_UDS_WriteDataByIdentifier>>(*this);
}

} // namespace kestrix
