// DynamicallyDefineDataIdentifier has no names of its own: its request and response are set and
// read whole.

#include "diag/Service_UDS_DynamicallyDefineDataIdentifier.h"

#include "diag/DiagPropertyEntries.h"

namespace kestrix {
namespace {

using namespace diag_entries;
using S = Service_UDS_DynamicallyDefineDataIdentifier;

[[maybe_unused]] const bool kTables = utils::PropertyManager<S>::fillTables({});

} // namespace

// Defined with the tables, so that a program that has the class has them too.
std::shared_ptr<utils::PropertyManagerInterface> Service_UDS_DynamicallyDefineDataIdentifier::getPropertyManager()
{
    return utils::managerPartOf<utils::PropertyManager<Service_UDS_DynamicallyDefineDataIdentifier>>(*this);
}

} // namespace kestrix
