#include "diag/Service_UDS_ReadMemoryByAddress.h"

namespace kestrix {

unsigned char Service_UDS_ReadMemoryByAddress::getRequestAddressAndLengthFormatIdentifier() const
{
    return Access(*this).request().byte(1);
}

void Service_UDS_ReadMemoryByAddress::setRequestAddressAndLengthFormatIdentifier(unsigned char value)
{
    Access(*this).request().setByte(1, value);
}

unsigned long long Service_UDS_ReadMemoryByAddress::getRequestMemoryAddress() const
{
    return getMemoryAddress(1, true);
}

void Service_UDS_ReadMemoryByAddress::setRequestMemoryAddress(unsigned long long address)
{
    setMemoryAddress(1, address, true);
}

Service_UDS_Base::Bytes Service_UDS_ReadMemoryByAddress::getRequestMemoryAddressBin() const
{
    return getMemoryAddressBin(1, true);
}

bool Service_UDS_ReadMemoryByAddress::setRequestMemoryAddressBin(Bytes address)
{
    return setMemoryAddressBin(1, address, true);
}

unsigned long long Service_UDS_ReadMemoryByAddress::getRequestMemorySize() const
{
    return getMemorySize(1, true);
}

void Service_UDS_ReadMemoryByAddress::setRequestMemorySize(unsigned long long size)
{
    setMemorySize(1, size, true);
}

Service_UDS_Base::Bytes Service_UDS_ReadMemoryByAddress::getRequestMemorySizeBin() const
{
    return getMemorySizeBin(1, true);
}

bool Service_UDS_ReadMemoryByAddress::setRequestMemorySizeBin(Bytes size)
{
    return setMemorySizeBin(1, size, true);
}

Service_UDS_Base::Bytes Service_UDS_ReadMemoryByAddress::getResponseData() const
{
    return Access(*this).response().tail(1);
}

void Service_UDS_ReadMemoryByAddress::setResponseData(Bytes record)
{
    Access(*this).response().setTail(1, record);
}

} // namespace kestrix
