#pragma once
// ReadMemoryByAddress (0x23 / 0x63): format identifier, memory address and size
// in the request; the response's data record.

#include "diag/Service_UDS_Base.h"

namespace kestrix {

class Service_UDS_ReadMemoryByAddress : public utils::DerivedPropertyManager<Service_UDS_ReadMemoryByAddress, Service_UDS_Base> {
public:
    using DerivedPropertyManager::DerivedPropertyManager;

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;

    unsigned char getRequestAddressAndLengthFormatIdentifier() const;
    void setRequestAddressAndLengthFormatIdentifier(unsigned char format);
    unsigned long long getRequestMemoryAddress() const;
    void setRequestMemoryAddress(unsigned long long address);
    Bytes getRequestMemoryAddressBin() const;
    // False for 16 bytes or more (nothing changes).
    bool setRequestMemoryAddressBin(Bytes address);
    unsigned long long getRequestMemorySize() const;
    void setRequestMemorySize(unsigned long long size);
    Bytes getRequestMemorySizeBin() const;
    bool setRequestMemorySizeBin(Bytes size);
    Bytes getResponseData() const;
    void setResponseData(Bytes record);
};

} // namespace kestrix
