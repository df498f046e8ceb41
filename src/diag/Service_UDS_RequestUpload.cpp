#include "diag/Service_UDS_RequestUpload.h"

namespace kestrix {

unsigned char Service_UDS_RequestUpload::getRequestDataFormatIdentifer() const
{
    return Access(*this).request().byte(1);
}

void Service_UDS_RequestUpload::setRequestDataFormatIdentifer(unsigned char value)
{
    Access(*this).request().setByte(1, value);
}

unsigned char Service_UDS_RequestUpload::getRequestAddressLengthFormatIdentifier() const
{
    return Access(*this).request().byte(2);
}

void Service_UDS_RequestUpload::setRequestAddressLengthFormatIdentifier(unsigned char value)
{
    Access(*this).request().setByte(2, value);
}

unsigned long long Service_UDS_RequestUpload::getRequestMemoryAddress() const
{
    return getMemoryAddress(2, true);
}

void Service_UDS_RequestUpload::setRequestMemoryAddress(unsigned long long address)
{
    setMemoryAddress(2, address, true);
}

Service_UDS_Base::Bytes Service_UDS_RequestUpload::getRequestMemoryAddressBin() const
{
    return getMemoryAddressBin(2, true);
}

bool Service_UDS_RequestUpload::setRequestMemoryAddressBin(Bytes address)
{
    return setMemoryAddressBin(2, address, true);
}

unsigned long long Service_UDS_RequestUpload::getRequestMemorySize() const { return getMemorySize(2, true); }

void Service_UDS_RequestUpload::setRequestMemorySize(unsigned long long size)
{
    setMemorySize(2, size, true);
}

Service_UDS_Base::Bytes Service_UDS_RequestUpload::getRequestMemorySizeBin() const
{
    return getMemorySizeBin(2, true);
}

bool Service_UDS_RequestUpload::setRequestMemorySizeBin(Bytes size)
{
    return setMemorySizeBin(2, size, true);
}

unsigned char Service_UDS_RequestUpload::getResponseLengthFormatIdentifier() const
{
    return Access(*this).response().byte(1);
}

void Service_UDS_RequestUpload::setResponseLengthFormatIdentifier(unsigned char value)
{
    Access(*this).response().setByte(1, value);
}

unsigned long long Service_UDS_RequestUpload::getResponseMaxNumberOfBlockLength() const
{
    return UdsMessage::foldAll(getResponseMaxNumberOfBlockLengthBin());
}

void Service_UDS_RequestUpload::setResponseMaxNumberOfBlockLength(unsigned long long length)
{
    setResponseMaxNumberOfBlockLengthBin(UdsMessage::fewestBytes(length));
}

Service_UDS_Base::Bytes Service_UDS_RequestUpload::getResponseMaxNumberOfBlockLengthBin() const
{
    return maxBlockLengthBin(Access(*this).response());
}

bool Service_UDS_RequestUpload::setResponseMaxNumberOfBlockLengthBin(Bytes length)
{
    if (length.size() > kMaxNibbleBytes)
        return false;
    writeMaxBlockLength(Access(*this).response(), length);
    return true;
}

} // namespace kestrix
