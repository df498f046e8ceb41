#include "diag/Service_UDS_SecuredDataTransmission.h"

namespace kestrix {

Service_UDS_Base::Bytes Service_UDS_SecuredDataTransmission::getRequestEncryptedData() const
{
    return Access(*this).request().tail(1);
}

void Service_UDS_SecuredDataTransmission::setRequestEncryptedData(Bytes record)
{
    Access(*this).request().setTail(1, record);
}

Service_UDS_Base::Bytes Service_UDS_SecuredDataTransmission::getResponseEncryptedData() const
{
    return Access(*this).response().tail(1);
}

void Service_UDS_SecuredDataTransmission::setResponseEncryptedData(Bytes record)
{
    Access(*this).response().setTail(1, record);
}

} // namespace kestrix
