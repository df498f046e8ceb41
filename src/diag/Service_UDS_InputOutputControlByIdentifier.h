#pragma once
// InputOutputControlByIdentifier (0x2F / 0x6F): the data identifier each way,
// the request's control option record and the response's control status record.

#include "diag/Service_UDS_Base.h"

namespace kestrix {

class Service_UDS_InputOutputControlByIdentifier : public utils::DerivedPropertyManager<Service_UDS_InputOutputControlByIdentifier, Service_UDS_Base> {
public:
    using DerivedPropertyManager::DerivedPropertyManager;

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;

    unsigned short getRequestDataIdentifier() const;
    void setRequestDataIdentifier(unsigned short identifier);
    Bytes getControlOperationRecord() const;
    void setControlOpertaionRecord(Bytes record);
    unsigned short getResponseDataIdentifier() const;
    void setResponseDataIdentifier(unsigned short identifier);
    Bytes getResponseControlStatusRecord() const;
    void setResponseControlStatusRecord(Bytes record);
};

} // namespace kestrix
