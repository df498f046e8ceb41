// The handle-API names of RoutineControl: control type, routine identifier each way, the option
// record, the routine info and the status record.

#include "diag/Service_UDS_RoutineControl.h"

#include "diag/DiagPropertyEntries.h"

namespace kestrix {
namespace {

using namespace diag_entries;
using S = Service_UDS_RoutineControl;

[[maybe_unused]] const bool kTables = utils::PropertyManager<S>::fillTables({
    {"req_routinecontroloptionrecord",
     rw<S, &S::getRequestRoutineControlOperionRecord, &S::setRequestRoutineControlOperionRecord>},
    {"req_routineidentifier", rw<S, &S::getRequestRoutineIdentifier, &S::setRequestRoutineIdentifier>},
    {"req_subfunction", rw<S, &S::getRequestRoutineControlType, &S::setRequestRoutineControlType>},
    {"rsp_routineidentifier", rw<S, &S::getResponseRoutineIdentifier, &S::setResponseRoutineIdentifier>},
    {"rsp_routineinfo", rw<S, &S::getResponseRoutineInfo, &S::setResponseRoutineInfo>},
    {"rsp_routinestatusrecord",
     rw<S, &S::getResponseRoutineStatusRecordRoutineInfo, &S::setResponseRoutineStatusRecordRoutineInfo>},
    {"rsp_subfunction", rw<S, &S::getResponseRoutineControlType, &S::setResponseRoutineControlType>},
});

} // namespace

// Defined with the tables, so that a program that has the class has them too.
std::shared_ptr<utils::PropertyManagerInterface> Service_UDS_RoutineControl::getPropertyManager()
{
    return utils::managerPartOf<utils::PropertyManager<Service_UDS_RoutineControl>>(*this);
}

} // namespace kestrix
