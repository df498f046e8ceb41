#include "diag/Service_UDS_InputOutputControlByIdentifier.h"

namespace kestrix {

unsigned short Service_UDS_InputOutputControlByIdentifier::getRequestDataIdentifier() const
{
    return static_cast<unsigned short>(Access(*this).request().value(1, 2));
}

void Service_UDS_InputOutputControlByIdentifier::setRequestDataIdentifier(unsigned short value)
{
    Access(*this).request().setValue(1, 2, value);
}

Service_UDS_Base::Bytes Service_UDS_InputOutputControlByIdentifier::getControlOperationRecord() const
{
    return Access(*this).request().tail(3);
}

void Service_UDS_InputOutputControlByIdentifier::setControlOpertaionRecord(Bytes record)
{
    Access(*this).request().setTail(3, record);
}

unsigned short Service_UDS_InputOutputControlByIdentifier::getResponseDataIdentifier() const
{
    return static_cast<unsigned short>(Access(*this).response().value(1, 2));
}

void Service_UDS_InputOutputControlByIdentifier::setResponseDataIdentifier(unsigned short value)
{
    Access(*this).response().setValue(1, 2, value);
}

Service_UDS_Base::Bytes Service_UDS_InputOutputControlByIdentifier::getResponseControlStatusRecord() const
{
    return Access(*this).response().tail(3);
}

void Service_UDS_InputOutputControlByIdentifier::setResponseControlStatusRecord(Bytes record)
{
    Access(*this).response().setTail(3, record);
}

} // namespace kestrix
