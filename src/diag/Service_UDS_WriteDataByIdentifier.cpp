#include "diag/Service_UDS_WriteDataByIdentifier.h"

namespace kestrix {

unsigned short Service_UDS_WriteDataByIdentifier::getRequestDataIdentifier() const
{
    return static_cast<unsigned short>(Access(*this).request().value(1, 2));
}

void Service_UDS_WriteDataByIdentifier::setRequestDataIdentifer(unsigned short value)
{
    Access(*this).request().setValue(1, 2, value);
}

Service_UDS_Base::Bytes Service_UDS_WriteDataByIdentifier::getRequestData() const
{
    return Access(*this).request().tail(3);
}

void Service_UDS_WriteDataByIdentifier::setRequestData(Bytes record)
{
    Access(*this).request().setTail(3, record);
}

unsigned short Service_UDS_WriteDataByIdentifier::getResponseDataIdentifier() const
{
    return static_cast<unsigned short>(Access(*this).response().value(1, 2));
}

void Service_UDS_WriteDataByIdentifier::setResponseDataIdentifier(unsigned short value)
{
    Access(*this).response().setValue(1, 2, value);
}

} // namespace kestrix
