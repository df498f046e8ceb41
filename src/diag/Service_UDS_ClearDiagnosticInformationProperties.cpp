// The handle-API name of ClearDiagnosticInformation: the 24-bit group of DTCs (above 0xFFFFFF
// refused by its setter's code).

#include "diag/Service_UDS_ClearDiagnosticInformation.h"

#include "diag/DiagPropertyEntries.h"

namespace kestrix {
namespace {

using namespace diag_entries;
using S = Service_UDS_ClearDiagnosticInformation;

[[maybe_unused]] const bool kTables = utils::PropertyManager<S>::fillTables({
    {"req_groupofdtc", rw<S, &S::getRequestGroupOfDTCNumber, &S::setRequestGroupOfDTCNumber>},
});

} // namespace

// Defined with the tables, so that a program that has the class has them too.
std::shared_ptr<utils::PropertyManagerInterface> Service_UDS_ClearDiagnosticInformation::getPropertyManager()
{
    return utils::managerPartOf<utils::PropertyManager<Service_UDS_ClearDiagnosticInformation>>(*this);
}

} // namespace kestrix
