// The handle-API names of ControlDTCSetting: the setting type each way and the option record.

#include "diag/Service_UDS_ControlDTCSetting.h"

#include "diag/DiagPropertyEntries.h"

namespace kestrix {
namespace {

using namespace diag_entries;
using S = Service_UDS_ControlDTCSetting;

[[maybe_unused]] const bool kTables = utils::PropertyManager<S>::fillTables({
    {"req_dtcsettingcontroloptionrecord",
     rw<S, &S::getDTCSettingControlOperationRecord, &S::setDTCSettingControlOperationRecord>},
    {"req_subfunction", rw<S, &S::getRequestDTCSettingType, &S::setRequestDTCSettingType>},
    {"rsp_subfunction", rw<S, &S::getResponseDTCSettingType, &S::setResponseDTCSettingType>},
});

} // namespace

// Defined with the tables, so that a program that has the class has them too.
std::shared_ptr<utils::PropertyManagerInterface> Service_UDS_ControlDTCSetting::getPropertyManager()
{
    return utils::managerPartOf<utils::PropertyManager<Service_UDS_ControlDTCSetting>>(*this);
}

} // namespace kestrix
