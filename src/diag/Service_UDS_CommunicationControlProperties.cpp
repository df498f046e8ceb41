// The handle-API names of CommunicationControl: control type, communication type and node
// identification number.

#include "diag/Service_UDS_CommunicationControl.h"

#include "diag/DiagPropertyEntries.h"

namespace kestrix {
namespace {

using namespace diag_entries;
using S = Service_UDS_CommunicationControl;

[[maybe_unused]] const bool kTables = utils::PropertyManager<S>::fillTables({
    {"req_communicationtype", rw<S, &S::getCommunicationType, &S::setCommunicationType>},
    {"req_nodeidentificationnumber", rw<S, &S::getNodeIdentificationNumber, &S::setNodeIdentificationNumber>},
    {"req_subfunction", rw<S, &S::getRequestControlType, &S::setRequestControlType>},
    {"rsp_subfunction", rw<S, &S::getResponseControlType, &S::setResponseControlType>},
});

} // namespace

// Defined with the tables, so that a program that has the class has them too.
std::shared_ptr<utils::PropertyManagerInterface> Service_UDS_CommunicationControl::getPropertyManager()
{
    return utils::managerPartOf<utils::PropertyManager<Service_UDS_CommunicationControl>>(*this);
}

} // namespace kestrix
