#include "diag/Service_UDS_ReadDataByIdentifier.h"

namespace kestrix {

unsigned short Service_UDS_ReadDataByIdentifier::getRequestIdentiffier() const
{
    return static_cast<unsigned short>(Access(*this).request().value(1, 2));
}

void Service_UDS_ReadDataByIdentifier::setRequestIdentifier(unsigned short value)
{
    Access(*this).request().setValue(1, 2, value);
}

unsigned short Service_UDS_ReadDataByIdentifier::getResponseIdentifer() const
{
    return static_cast<unsigned short>(Access(*this).response().value(1, 2));
}

void Service_UDS_ReadDataByIdentifier::setResponseIdentifier(unsigned short value)
{
    Access(*this).response().setValue(1, 2, value);
}

Service_UDS_Base::Bytes Service_UDS_ReadDataByIdentifier::getResponseData() const
{
    return Access(*this).response().tail(3);
}

void Service_UDS_ReadDataByIdentifier::setResponseData(Bytes record)
{
    Access(*this).response().setTail(3, record);
}

} // namespace kestrix
