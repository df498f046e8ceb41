#include "diag/Service_UDS_AccessTimingParameter.h"

namespace kestrix {

unsigned char Service_UDS_AccessTimingParameter::getRequestTimingParameterAccessType() const
{
    return Access(*this).request().byte(1);
}

void Service_UDS_AccessTimingParameter::setRequestTimingParameterAccessType(unsigned char value)
{
    Access(*this).request().setByte(1, value);
}

Service_UDS_Base::Bytes Service_UDS_AccessTimingParameter::getTimingParameterRequestRecord() const
{
    return Access(*this).request().tail(2);
}

void Service_UDS_AccessTimingParameter::setTimingParameterRequestRecord(Bytes record)
{
    Access(*this).request().setTail(2, record);
}

unsigned char Service_UDS_AccessTimingParameter::getResponseTimingParameterAccessType() const
{
    return Access(*this).response().byte(1);
}

void Service_UDS_AccessTimingParameter::setResponseTimingParameterAccessType(unsigned char value)
{
    Access(*this).response().setByte(1, value);
}

Service_UDS_Base::Bytes Service_UDS_AccessTimingParameter::getTimingParameterResponseRecord() const
{
    return Access(*this).response().tail(2);
}

void Service_UDS_AccessTimingParameter::setTimingParameterResponseRecord(Bytes record)
{
    Access(*this).response().setTail(2, record);
}

} // namespace kestrix
