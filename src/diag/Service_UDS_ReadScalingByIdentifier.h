#pragma once
// ReadScalingDataByIdentifier (0x24 / 0x64): the data identifier each way, the
// first scaling byte and the rest as one extension record.

#include "diag/Service_UDS_Base.h"

namespace kestrix {

class Service_UDS_ReadScalingByIdentifier : public utils::DerivedPropertyManager<Service_UDS_ReadScalingByIdentifier, Service_UDS_Base> {
public:
    using DerivedPropertyManager::DerivedPropertyManager;

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;

    unsigned short getRequestDataIdentifier() const;
    void setRequestDataIdentifier(unsigned short identifier);
    unsigned short getResponseDataIdentifier() const;
    void setResponseDataIdentifier(unsigned short identifier);
    unsigned char getResponseScalingByte() const;
    void setResponseScalingByte(unsigned char value);
    Bytes getResponseScalingByteExtension() const;
    void setResponseScalingByteExtension(Bytes record);
};

} // namespace kestrix
