#include "diag/Service_UDS_ClearDiagnosticInformation.h"

namespace kestrix {

unsigned int Service_UDS_ClearDiagnosticInformation::getRequestGroupOfDTCNumber() const
{
    return static_cast<unsigned int>(Access(*this).request().value(1, 3));
}

int Service_UDS_ClearDiagnosticInformation::setRequestGroupOfDTCNumber(unsigned int group)
{
    if (group > 0xFFFFFF)
        return kUdsInvalidValue;
    Access(*this).request().setValue(1, 3, group);
    return 0;
}

} // namespace kestrix
