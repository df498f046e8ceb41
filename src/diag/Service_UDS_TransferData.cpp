#include "diag/Service_UDS_TransferData.h"

namespace kestrix {

unsigned char Service_UDS_TransferData::getRequestBlockSequenceCounter() const
{
    return Access(*this).request().byte(1);
}

void Service_UDS_TransferData::setRequestBlockSequenceCounter(unsigned char value)
{
    Access(*this).request().setByte(1, value);
}

Service_UDS_Base::Bytes Service_UDS_TransferData::getTransferRequestParameterRecord() const
{
    return Access(*this).request().tail(2);
}

void Service_UDS_TransferData::setTransferRequestParameterRecord(Bytes record)
{
    Access(*this).request().setTail(2, record);
}

unsigned char Service_UDS_TransferData::getResponseBlockSequeceCounter() const
{
    return Access(*this).response().byte(1);
}

void Service_UDS_TransferData::setResponseBlockSequenceCounter(unsigned char value)
{
    Access(*this).response().setByte(1, value);
}

Service_UDS_Base::Bytes Service_UDS_TransferData::getTransferResponseParameterRecord() const
{
    return Access(*this).response().tail(2);
}

void Service_UDS_TransferData::setTransferResponseParameterRecord(Bytes record)
{
    Access(*this).response().setTail(2, record);
}

} // namespace kestrix
