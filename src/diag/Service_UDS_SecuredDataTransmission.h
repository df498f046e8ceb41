#pragma once
// SecuredDataTransmission (0x84 / 0xC4): one record each way, carried as given
// (the library neither enciphers nor deciphers).

#include "diag/Service_UDS_Base.h"

namespace kestrix {

class Service_UDS_SecuredDataTransmission : public utils::DerivedPropertyManager<Service_UDS_SecuredDataTransmission, Service_UDS_Base> {
public:
    using DerivedPropertyManager::DerivedPropertyManager;

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;

    Bytes getRequestEncryptedData() const;
    void setRequestEncryptedData(Bytes record);
    Bytes getResponseEncryptedData() const;
    void setResponseEncryptedData(Bytes record);
};

} // namespace kestrix
