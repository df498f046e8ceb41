#pragma once
// WriteDataByIdentifier (0x2E / 0x6E): the data identifier each way and the
// request's record.

#include "diag/Service_UDS_Base.h"

namespace kestrix {

class Service_UDS_WriteDataByIdentifier : public utils::DerivedPropertyManager<Service_UDS_WriteDataByIdentifier, Service_UDS_Base> {
public:
    using DerivedPropertyManager::DerivedPropertyManager;

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;

    unsigned short getRequestDataIdentifier() const;
    void setRequestDataIdentifer(unsigned short identifier);
    Bytes getRequestData() const;
    void setRequestData(Bytes record);
    unsigned short getResponseDataIdentifier() const;
    void setResponseDataIdentifier(unsigned short identifier);
};

} // namespace kestrix
