#include "diag/Service_UDS_ReadScalingByIdentifier.h"

namespace kestrix {

unsigned short Service_UDS_ReadScalingByIdentifier::getRequestDataIdentifier() const
{
    return static_cast<unsigned short>(Access(*this).request().value(1, 2));
}

void Service_UDS_ReadScalingByIdentifier::setRequestDataIdentifier(unsigned short value)
{
    Access(*this).request().setValue(1, 2, value);
}

unsigned short Service_UDS_ReadScalingByIdentifier::getResponseDataIdentifier() const
{
    return static_cast<unsigned short>(Access(*this).response().value(1, 2));
}

void Service_UDS_ReadScalingByIdentifier::setResponseDataIdentifier(unsigned short value)
{
    Access(*this).response().setValue(1, 2, value);
}

unsigned char Service_UDS_ReadScalingByIdentifier::getResponseScalingByte() const
{
    return Access(*this).response().byte(3);
}

void Service_UDS_ReadScalingByIdentifier::setResponseScalingByte(unsigned char value)
{
    Access(*this).response().setByte(3, value);
}

Service_UDS_Base::Bytes Service_UDS_ReadScalingByIdentifier::getResponseScalingByteExtension() const
{
    return Access(*this).response().tail(4);
}

void Service_UDS_ReadScalingByIdentifier::setResponseScalingByteExtension(Bytes record)
{
    Access(*this).response().setTail(4, record);
}

} // namespace kestrix
