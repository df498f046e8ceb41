// The handle-API names of TesterPresent: the sub-function each way and the cycle time, whose
// write starts, retimes or ends the cycle (-100099 when its thread cannot start).

#include "diag/Service_UDS_TesterPresent.h"

#include "diag/DiagPropertyEntries.h"

namespace kestrix {
namespace {

using namespace diag_entries;
using S = Service_UDS_TesterPresent;

[[maybe_unused]] const bool kTables = utils::PropertyManager<S>::fillTables({
    {"cycle_time", rw<S, &S::getCycleTime, &S::setCycleTime>},
    {"req_subfunction", rw<S, &S::getRequestSubFunctionID, &S::setRequestSubFunctionID>},
    {"rsp_subfunction", rw<S, &S::getResponseSubFunctionID, &S::setResponseSubFunctionID>},
});

} // namespace

// Defined with the tables, so that a program that has the class has them too.
std::shared_ptr<utils::PropertyManagerInterface> Service_UDS_TesterPresent::getPropertyManager()
{
    return utils::managerPartOf<utils::PropertyManager<Service_UDS_TesterPresent>>(*this);
}

} // namespace kestrix
