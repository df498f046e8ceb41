#include "diag/Service_UDS_ECUReset.h"

namespace kestrix {

unsigned char Service_UDS_ECUReset::getRequestResetType() const { return Access(*this).request().byte(1); }

void Service_UDS_ECUReset::setRequestResetType(unsigned char value)
{
    Access(*this).request().setByte(1, value);
}

unsigned char Service_UDS_ECUReset::getResponseResetType() const { return Access(*this).response().byte(1); }

void Service_UDS_ECUReset::setResponseResetType(unsigned char value)
{
    Access(*this).response().setByte(1, value);
}

unsigned char Service_UDS_ECUReset::getResponseDownTime() const { return Access(*this).response().byte(2); }

void Service_UDS_ECUReset::setResponseDownTime(unsigned char value)
{
    Access(*this).response().setByte(2, value);
}

} // namespace kestrix
