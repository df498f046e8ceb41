#include "diag/Service_UDS_RequestTransferExit.h"

namespace kestrix {

Service_UDS_Base::Bytes Service_UDS_RequestTransferExit::getTransferRequestParameterRecord() const
{
    return Access(*this).request().tail(1);
}

void Service_UDS_RequestTransferExit::setTransferRequestParameterRecord(Bytes record)
{
    Access(*this).request().setTail(1, record);
}

Service_UDS_Base::Bytes Service_UDS_RequestTransferExit::getTransferResponseParameterRecord() const
{
    return Access(*this).response().tail(1);
}

void Service_UDS_RequestTransferExit::setTransferResponseParameterRecord(Bytes record)
{
    Access(*this).response().setTail(1, record);
}

} // namespace kestrix
