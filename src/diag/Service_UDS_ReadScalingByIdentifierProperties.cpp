// The handle-API names of ReadScalingDataByIdentifier: the identifier each way, the scaling
// byte and its extension.

#include "diag/Service_UDS_ReadScalingByIdentifier.h"

#include "diag/DiagPropertyEntries.h"

namespace kestrix {
namespace {

using namespace diag_entries;
using S = Service_UDS_ReadScalingByIdentifier;

[[maybe_unused]] const bool kTables = utils::PropertyManager<S>::fillTables({
    {"req_dataidentifier", rw<S, &S::getRequestDataIdentifier, &S::setRequestDataIdentifier>},
    {"rsp_dataidentifier", rw<S, &S::getResponseDataIdentifier, &S::setResponseDataIdentifier>},
    {"rsp_scalingbyte", rw<S, &S::getResponseScalingByte, &S::setResponseScalingByte>},
    {"rsp_scalingbyteextension", rw<S, &S::getResponseScalingByteExtension, &S::setResponseScalingByteExtension>},
});

} // namespace

// Defined with the tables, so that a program that has the class has them too.
std::shared_ptr<utils::PropertyManagerInterface> Service_UDS_ReadScalingByIdentifier::getPropertyManager()
{
    return utils::managerPartOf<utils::PropertyManager<Service_UDS_ReadScalingByIdentifier>>(*this);
}

} // namespace kestrix
