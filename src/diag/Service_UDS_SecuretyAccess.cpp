#include "diag/Service_UDS_SecuretyAccess.h"

namespace kestrix {

unsigned char Service_UDS_SecuretyAccess::getRequestAccesType() const
{
    return Access(*this).request().byte(1);
}

void Service_UDS_SecuretyAccess::setRequestAccessType(unsigned char value)
{
    Access(*this).request().setByte(1, value);
}

Service_UDS_Base::Bytes Service_UDS_SecuretyAccess::getRequestAccessRecord() const
{
    return Access(*this).request().tail(2);
}

void Service_UDS_SecuretyAccess::setRequestAccessRecord(const Bytes& record)
{
    Access(*this).request().setTail(2, record);
}

Service_UDS_Base::Bytes Service_UDS_SecuretyAccess::getRequestKey() const
{
    return Access(*this).request().tail(2);
}

void Service_UDS_SecuretyAccess::setRequestKey(const Bytes& record)
{
    Access(*this).request().setTail(2, record);
}

unsigned char Service_UDS_SecuretyAccess::getResponseAccessType() const
{
    return Access(*this).response().byte(1);
}

void Service_UDS_SecuretyAccess::setResponseAccessType(unsigned char value)
{
    Access(*this).response().setByte(1, value);
}

Service_UDS_Base::Bytes Service_UDS_SecuretyAccess::getResponseSeed() const
{
    return Access(*this).response().tail(2);
}

void Service_UDS_SecuretyAccess::setResponseSeed(const Bytes& record)
{
    Access(*this).response().setTail(2, record);
}

} // namespace kestrix
