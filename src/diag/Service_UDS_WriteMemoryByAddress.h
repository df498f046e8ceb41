#pragma once
// WriteMemoryByAddress (0x3D / 0x7D): format identifier, memory address and size
// each way, and the request's data record (whose length the size follows).

#include "diag/Service_UDS_Base.h"

namespace kestrix {

class Service_UDS_WriteMemoryByAddress : public utils::DerivedPropertyManager<Service_UDS_WriteMemoryByAddress, Service_UDS_Base> {
public:
    using DerivedPropertyManager::DerivedPropertyManager;

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;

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
    // The memory size is set to the record's length first.
    Bytes getRequestDataRecord() const;
    void setRequestDataRecord(Bytes record);
    unsigned char getResponseAddressLengthFormatIdentifier() const;
    void setResponseAddressLengthFormatIdentifier(unsigned char format);
    unsigned long long getResponseMemoryAddress() const;
    void setResponseMemoryAddress(unsigned long long address);
    Bytes getResponseMemoryAddressBin() const;
    bool setResponseMemoryAddressBin(Bytes address);
    unsigned long long getResponseMemorySize() const;
    void setResponseMemorySize(unsigned long long size);
    Bytes getResponseMemorySizeBin() const;
    bool setResponseMemorySizeBin(Bytes size);
};

} // namespace kestrix
