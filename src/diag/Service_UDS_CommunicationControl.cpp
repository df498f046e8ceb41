#include "diag/Service_UDS_CommunicationControl.h"

namespace kestrix {

unsigned char Service_UDS_CommunicationControl::getRequestControlType() const
{
    return Access(*this).request().byte(1);
}

unsigned char Service_UDS_CommunicationControl::getCommunicationType() const
{
    return Access(*this).request().byte(2);
}

void Service_UDS_CommunicationControl::setCommunicationType(unsigned char value)
{
    Access(*this).request().setByte(2, value);
}

unsigned short Service_UDS_CommunicationControl::getNodeIdentificationNumber() const
{
    return static_cast<unsigned short>(Access(*this).request().value(3, 2));
}

void Service_UDS_CommunicationControl::setNodeIdentificationNumber(unsigned short value)
{
    Access(*this).request().setValue(3, 2, value);
}

unsigned char Service_UDS_CommunicationControl::getResponseControlType() const
{
    return Access(*this).response().byte(1);
}

void Service_UDS_CommunicationControl::setResponseControlType(unsigned char value)
{
    Access(*this).response().setByte(1, value);
}

void Service_UDS_CommunicationControl::setRequestControlType(unsigned char type)
{
    // Types 4 and 5 carry the node identification number.
    Access a(*this);
    a.request().resize(type == 0x04 || type == 0x05 ? 5 : 3);
    a.request().setByte(1, type);
}

} // namespace kestrix
