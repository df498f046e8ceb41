#include "diag/Service_UDS_RoutineControl.h"

namespace kestrix {

unsigned char Service_UDS_RoutineControl::getRequestRoutineControlType() const
{
    return Access(*this).request().byte(1);
}

void Service_UDS_RoutineControl::setRequestRoutineControlType(unsigned char value)
{
    Access(*this).request().setByte(1, value);
}

unsigned short Service_UDS_RoutineControl::getRequestRoutineIdentifier() const
{
    return static_cast<unsigned short>(Access(*this).request().value(2, 2));
}

void Service_UDS_RoutineControl::setRequestRoutineIdentifier(unsigned short value)
{
    Access(*this).request().setValue(2, 2, value);
}

Service_UDS_Base::Bytes Service_UDS_RoutineControl::getRequestRoutineControlOperionRecord() const
{
    return Access(*this).request().tail(4);
}

void Service_UDS_RoutineControl::setRequestRoutineControlOperionRecord(Bytes record)
{
    Access(*this).request().setTail(4, record);
}

unsigned char Service_UDS_RoutineControl::getResponseRoutineControlType() const
{
    return Access(*this).response().byte(1);
}

void Service_UDS_RoutineControl::setResponseRoutineControlType(unsigned char value)
{
    Access(*this).response().setByte(1, value);
}

unsigned short Service_UDS_RoutineControl::getResponseRoutineIdentifier() const
{
    return static_cast<unsigned short>(Access(*this).response().value(2, 2));
}

void Service_UDS_RoutineControl::setResponseRoutineIdentifier(unsigned short value)
{
    Access(*this).response().setValue(2, 2, value);
}

unsigned char Service_UDS_RoutineControl::getResponseRoutineInfo() const
{
    return Access(*this).response().byte(4);
}

void Service_UDS_RoutineControl::setResponseRoutineInfo(unsigned char value)
{
    Access(*this).response().setByte(4, value);
}

Service_UDS_Base::Bytes Service_UDS_RoutineControl::getResponseRoutineStatusRecordRoutineInfo() const
{
    return Access(*this).response().tail(5);
}

void Service_UDS_RoutineControl::setResponseRoutineStatusRecordRoutineInfo(Bytes record)
{
    Access(*this).response().setTail(5, record);
}

} // namespace kestrix
