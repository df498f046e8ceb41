#pragma once
// ReadDataByIdentifier (0x22 / 0x62): the first data identifier each way and
// the response's record (everything after that identifier).

#include "diag/Service_UDS_Base.h"

namespace kestrix {

class Service_UDS_ReadDataByIdentifier : public utils::DerivedPropertyManager<Service_UDS_ReadDataByIdentifier, Service_UDS_Base> {
public:
    using DerivedPropertyManager::DerivedPropertyManager;

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;

    unsigned short getRequestIdentiffier() const;
    void setRequestIdentifier(unsigned short identifier);
    unsigned short getResponseIdentifer() const;
    void setResponseIdentifier(unsigned short identifier);
    Bytes getResponseData() const;
    void setResponseData(Bytes record);
};

} // namespace kestrix
