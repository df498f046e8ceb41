#include "diag/Service_UDS_ControlDTCSetting.h"

namespace kestrix {

unsigned char Service_UDS_ControlDTCSetting::getRequestDTCSettingType() const
{
    return Access(*this).request().byte(1);
}

void Service_UDS_ControlDTCSetting::setRequestDTCSettingType(unsigned char value)
{
    Access(*this).request().setByte(1, value);
}

Service_UDS_Base::Bytes Service_UDS_ControlDTCSetting::getDTCSettingControlOperationRecord() const
{
    return Access(*this).request().tail(2);
}

void Service_UDS_ControlDTCSetting::setDTCSettingControlOperationRecord(Bytes record)
{
    Access(*this).request().setTail(2, record);
}

unsigned char Service_UDS_ControlDTCSetting::getResponseDTCSettingType() const
{
    return Access(*this).response().byte(1);
}

void Service_UDS_ControlDTCSetting::setResponseDTCSettingType(unsigned char value)
{
    Access(*this).response().setByte(1, value);
}

} // namespace kestrix
