// The handle-API names of ECUReset: the reset type each way and the power-down time.

#include "diag/Service_UDS_ECUReset.h"

#include "diag/DiagPropertyEntries.h"

namespace kestrix {
namespace {

using namespace diag_entries;
using S = Service_UDS_ECUReset;

[[maybe_unused]] const bool kTables = utils::PropertyManager<S>::fillTables({
    {"req_subfunction", rw<S, &S::getRequestResetType, &S::setRequestResetType>},
    {"rsp_powerdowntime", rw<S, &S::getResponseDownTime, &S::setResponseDownTime>},
    {"rsp_subfunction", rw<S, &S::getResponseResetType, &S::setResponseResetType>},
});

} // namespace

// Defined with the tables, so that a program that has the class has them too.
std::shared_ptr<utils::PropertyManagerInterface> Service_UDS_ECUReset::getPropertyManager()
{
    return utils::managerPartOf<utils::PropertyManager<Service_UDS_ECUReset>>(*this);
}

} // namespace kestrix
