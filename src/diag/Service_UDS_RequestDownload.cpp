#include "diag/Service_UDS_RequestDownload.h"

namespace kestrix {

unsigned char Service_UDS_RequestDownload::getRequestDataFormatIdentifier() const
{
    return Access(*this).request().byte(1);
}

void Service_UDS_RequestDownload::setRequestDataFormatIdentifier(unsigned char value)
{
    Access(*this).request().setByte(1, value);
}

unsigned char Service_UDS_RequestDownload::getRequestAddressLengthFormatIdentifier() const
{
    return Access(*this).request().byte(2);
}

void Service_UDS_RequestDownload::setRequestAddressLengthFormatIdentifier(unsigned char value)
{
    Access(*this).request().setByte(2, value);
}

unsigned long long Service_UDS_RequestDownload::getRequestMemoryAddress() const
{
    return getMemoryAddress(2, true);
}

void Service_UDS_RequestDownload::setRequestMemoryAddress(unsigned long long address)
{
    setMemoryAddress(2, address, true);
}

Service_UDS_Base::Bytes Service_UDS_RequestDownload::getRequestMemoryAddressBin() const
{
    return getMemoryAddressBin(2, true);
}

bool Service_UDS_RequestDownload::setRequestMemoryAddressBin(Bytes address)
{
    return setMemoryAddressBin(2, address, true);
}

unsigned long long Service_UDS_RequestDownload::getRequestMemorySize() const
{
    return getMemorySize(2, true);
}

void Service_UDS_RequestDownload::setRequestMemorySize(unsigned long long size)
{
    setMemorySize(2, size, true);
}

Service_UDS_Base::Bytes Service_UDS_RequestDownload::getRequestMemorySizeBin() const
{
    return getMemorySizeBin(2, true);
}

bool Service_UDS_RequestDownload::setRequestMemorySizeBin(Bytes size)
{
    return setMemorySizeBin(2, size, true);
}

unsigned char Service_UDS_RequestDownload::getResponseLengthFormatIdentifier() const
{
    return Access(*this).response().byte(1);
}

void Service_UDS_RequestDownload::setResponseLengthFormatIdentifier(unsigned char value)
{
    Access(*this).response().setByte(1, value);
}

unsigned long long Service_UDS_RequestDownload::getResponseMaxNumberOfBlockLength() const
{
    return UdsMessage::foldAll(getResponseMaxNumberOfBlockLengthBin());
}

void Service_UDS_RequestDownload::setResponseMaxNumberOfBlockLength(unsigned long long length)
{
    setResponseMaxNumberOfBlockLengthBin(UdsMessage::fewestBytes(length));
}

Service_UDS_Base::Bytes Service_UDS_RequestDownload::getResponseMaxNumberOfBlockLengthBin() const
{
    return maxBlockLengthBin(Access(*this).response());
}

bool Service_UDS_RequestDownload::setResponseMaxNumberOfBlockLengthBin(Bytes length)
{
    if (length.size() > kMaxNibbleBytes)
        return false;
    writeMaxBlockLength(Access(*this).response(), length);
    return true;
}

} // namespace kestrix
