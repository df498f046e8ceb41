#include "diag/Service_UDS_WriteMemoryByAddress.h"

namespace kestrix {

unsigned char Service_UDS_WriteMemoryByAddress::getRequestAddressLengthFormatIdentifier() const
{
    return Access(*this).request().byte(1);
}

void Service_UDS_WriteMemoryByAddress::setRequestAddressLengthFormatIdentifier(unsigned char value)
{
    Access(*this).request().setByte(1, value);
}

unsigned long long Service_UDS_WriteMemoryByAddress::getRequestMemoryAddress() const
{
    return getMemoryAddress(1, true);
}

void Service_UDS_WriteMemoryByAddress::setRequestMemoryAddress(unsigned long long address)
{
    setMemoryAddress(1, address, true);
}

Service_UDS_Base::Bytes Service_UDS_WriteMemoryByAddress::getRequestMemoryAddressBin() const
{
    return getMemoryAddressBin(1, true);
}

bool Service_UDS_WriteMemoryByAddress::setRequestMemoryAddressBin(Bytes address)
{
    return setMemoryAddressBin(1, address, true);
}

unsigned long long Service_UDS_WriteMemoryByAddress::getRequestMemorySize() const
{
    return getMemorySize(1, true);
}

void Service_UDS_WriteMemoryByAddress::setRequestMemorySize(unsigned long long size)
{
    setMemorySize(1, size, true);
}

Service_UDS_Base::Bytes Service_UDS_WriteMemoryByAddress::getRequestMemorySizeBin() const
{
    return getMemorySizeBin(1, true);
}

bool Service_UDS_WriteMemoryByAddress::setRequestMemorySizeBin(Bytes size)
{
    return setMemorySizeBin(1, size, true);
}

unsigned char Service_UDS_WriteMemoryByAddress::getResponseAddressLengthFormatIdentifier() const
{
    return Access(*this).response().byte(1);
}

void Service_UDS_WriteMemoryByAddress::setResponseAddressLengthFormatIdentifier(unsigned char value)
{
    Access(*this).response().setByte(1, value);
}

unsigned long long Service_UDS_WriteMemoryByAddress::getResponseMemoryAddress() const
{
    return getMemoryAddress(1, false);
}

void Service_UDS_WriteMemoryByAddress::setResponseMemoryAddress(unsigned long long address)
{
    setMemoryAddress(1, address, false);
}

Service_UDS_Base::Bytes Service_UDS_WriteMemoryByAddress::getResponseMemoryAddressBin() const
{
    return getMemoryAddressBin(1, false);
}

bool Service_UDS_WriteMemoryByAddress::setResponseMemoryAddressBin(Bytes address)
{
    return setMemoryAddressBin(1, address, false);
}

unsigned long long Service_UDS_WriteMemoryByAddress::getResponseMemorySize() const
{
    return getMemorySize(1, false);
}

void Service_UDS_WriteMemoryByAddress::setResponseMemorySize(unsigned long long size)
{
    setMemorySize(1, size, false);
}

Service_UDS_Base::Bytes Service_UDS_WriteMemoryByAddress::getResponseMemorySizeBin() const
{
    return getMemorySizeBin(1, false);
}

bool Service_UDS_WriteMemoryByAddress::setResponseMemorySizeBin(Bytes size)
{
    return setMemorySizeBin(1, size, false);
}

namespace {

uint64_t dataRecordStart(const UdsMessage& request)
{
    const uint8_t format = request.byte(1);
    return 2 + (format & 0x0F) + (format >> 4);
}

} // namespace

Service_UDS_Base::Bytes Service_UDS_WriteMemoryByAddress::getRequestDataRecord() const
{
    Access a(*this);
    return a.request().tail(dataRecordStart(a.request()));
}

void Service_UDS_WriteMemoryByAddress::setRequestDataRecord(Bytes record)
{
    Access a(*this);
    writeSize(a.request(), 1, UdsMessage::fewestBytes(record.size()));
    a.request().setTail(dataRecordStart(a.request()), record);
}

} // namespace kestrix
