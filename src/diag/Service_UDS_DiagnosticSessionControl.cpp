#include "diag/Service_UDS_DiagnosticSessionControl.h"

namespace kestrix {

unsigned char Service_UDS_DiagnosticSessionControl::getRequestDiagnostigSessionType() const
{
    return Access(*this).request().byte(1);
}

void Service_UDS_DiagnosticSessionControl::setRequestDiagnostigSessionType(unsigned char value)
{
    Access(*this).request().setByte(1, value);
}

unsigned char Service_UDS_DiagnosticSessionControl::getResponseDiagnostigSessionType() const
{
    return Access(*this).response().byte(1);
}

void Service_UDS_DiagnosticSessionControl::setResponseDiagnostigSessionType(unsigned char value)
{
    Access(*this).response().setByte(1, value);
}

unsigned short Service_UDS_DiagnosticSessionControl::getTimingSupport() const
{
    return static_cast<unsigned short>(Access(*this).response().value(2, 2));
}

void Service_UDS_DiagnosticSessionControl::setTimingSupport(unsigned short value)
{
    Access(*this).response().setValue(2, 2, value);
}

unsigned short Service_UDS_DiagnosticSessionControl::getEnhancedTimingSupport() const
{
    return static_cast<unsigned short>(Access(*this).response().value(4, 2));
}

void Service_UDS_DiagnosticSessionControl::setEnhancedTimingSupport(unsigned short value)
{
    Access(*this).response().setValue(4, 2, value);
}

Service_UDS_Base::Bytes Service_UDS_DiagnosticSessionControl::getResponseSessionParameterRecord() const
{
    return Access(*this).response().tail(2);
}

bool Service_UDS_DiagnosticSessionControl::setResponseSessionParameterRecord(Bytes record)
{
    if (record.size() != 4)
        return false;
    Access(*this).response().overwrite(2, record);
    return true;
}

} // namespace kestrix
