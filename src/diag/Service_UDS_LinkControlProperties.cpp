// The handle-API names of LinkControl: control type, mode identifier and the 24-bit link record
// (above 0xFFFFFF refused by its setter's code).

#include "diag/Service_UDS_LinkControl.h"

#include "diag/DiagPropertyEntries.h"

namespace kestrix {
namespace {

using namespace diag_entries;
using S = Service_UDS_LinkControl;

[[maybe_unused]] const bool kTables = utils::PropertyManager<S>::fillTables({
    {"req_linkcontrolmodeidentifier", rw<S, &S::getLinkModeIdentifier, &S::setLinkModeIdentifier>},
    {"req_linkrecord", rw<S, &S::getLinkRecord, &S::setLinkRecord>},
    {"req_subfunction", rw<S, &S::getRequestLinkControlType, &S::setRequestLinkControlType>},
    {"rsp_subfunction", rw<S, &S::getResponseLinkControlType, &S::setResponseLinkControlType>},
});

} // namespace

// Defined with the tables, so that a program that has the class has them too.
std::shared_ptr<utils::PropertyManagerInterface> Service_UDS_LinkControl::getPropertyManager()
{
    return utils::managerPartOf<utils::PropertyManager<Service_UDS_LinkControl>>(*this);
}

} // namespace kestrix
