#pragma once
// RequestDownload (0x34 / 0x74): data format, format identifier, memory address
// and size in the request; maxNumberOfBlockLength in the response.

#include "diag/Service_UDS_Base.h"

namespace kestrix {

class Service_UDS_RequestDownload : public utils::DerivedPropertyManager<Service_UDS_RequestDownload, Service_UDS_Base> {
public:
    using DerivedPropertyManager::DerivedPropertyManager;

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;

    unsigned char getRequestDataFormatIdentifier() const;
    void setRequestDataFormatIdentifier(unsigned char format);
    unsigned char getRequestAddressLengthFormatIdentifier() const;
    void setRequestAddressLengthFormatIdentifier(unsigned char format);
    unsigned long long getRequestMemoryAddress() const;
    void setRequestMemoryAddress(unsigned long long address);
    Bytes getRequestMemoryAddressBin() const;
    // False for 16 bytes or more (nothing changes).
    bool setRequestMemoryAddressBin(Bytes address);
    unsigned long long getRequestMemorySize() const;
    void setRequestMemorySize(unsigned long long size);
    Bytes getRequestMemorySizeBin() const;
    bool setRequestMemorySizeBin(Bytes size);
    // The response's lengthFormatIdentifier: the high nibble counts the bytes
    // of maxNumberOfBlockLength, which follows from byte 2.
    unsigned char getResponseLengthFormatIdentifier() const;
    void setResponseLengthFormatIdentifier(unsigned char format);
    unsigned long long getResponseMaxNumberOfBlockLength() const;
    void setResponseMaxNumberOfBlockLength(unsigned long long length);
    Bytes getResponseMaxNumberOfBlockLengthBin() const;
    // False for 16 bytes or more, before the response is cut.
    bool setResponseMaxNumberOfBlockLengthBin(Bytes length);
};

} // namespace kestrix
