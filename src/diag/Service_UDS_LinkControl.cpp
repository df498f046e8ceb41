#include "diag/Service_UDS_LinkControl.h"

namespace kestrix {

unsigned char Service_UDS_LinkControl::getRequestLinkControlType() const
{
    return Access(*this).request().byte(1);
}

unsigned char Service_UDS_LinkControl::getLinkModeIdentifier() const
{
    return Access(*this).request().byte(2);
}

void Service_UDS_LinkControl::setLinkModeIdentifier(unsigned char value)
{
    Access(*this).request().setByte(2, value);
}

unsigned int Service_UDS_LinkControl::getLinkRecord() const
{
    return static_cast<unsigned int>(Access(*this).request().value(2, 3));
}

unsigned char Service_UDS_LinkControl::getResponseLinkControlType() const
{
    return Access(*this).response().byte(1);
}

void Service_UDS_LinkControl::setResponseLinkControlType(unsigned char value)
{
    Access(*this).response().setByte(1, value);
}

void Service_UDS_LinkControl::setRequestLinkControlType(unsigned char type)
{
    // Type 1 carries the mode identifier, type 2 the link record, type 3 nothing.
    static constexpr uint8_t kLength[] = {0, 3, 5, 2};
    Access a(*this);
    if (type >= 1 && type <= 3)
        a.request().resize(kLength[type]);
    a.request().setByte(1, type);
}

int Service_UDS_LinkControl::setLinkRecord(unsigned int record)
{
    if (record > 0xFFFFFF)
        return kUdsInvalidValue;
    Access(*this).request().setValue(2, 3, record);
    return 0;
}

} // namespace kestrix
