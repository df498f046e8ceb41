#pragma once
// SecurityAccess (0x27 / 0x67): the access type each way, the request's data
// record or key (two names for the same bytes) and the response's seed. The
// library computes no key.

#include "diag/Service_UDS_Base.h"

namespace kestrix {

class Service_UDS_SecuretyAccess : public utils::DerivedPropertyManager<Service_UDS_SecuretyAccess, Service_UDS_Base> {
public:
    using DerivedPropertyManager::DerivedPropertyManager;

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;

    unsigned char getRequestAccesType() const;
    void setRequestAccessType(unsigned char type);
    Bytes getRequestAccessRecord() const;
    void setRequestAccessRecord(const Bytes& record);
    Bytes getRequestKey() const;
    void setRequestKey(const Bytes& key);
    unsigned char getResponseAccessType() const;
    void setResponseAccessType(unsigned char type);
    Bytes getResponseSeed() const;
    void setResponseSeed(const Bytes& seed);
};

} // namespace kestrix
