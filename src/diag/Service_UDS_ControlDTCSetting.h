#pragma once
// ControlDTCSetting (0x85 / 0xC5): the setting type each way and the request's
// control option record.

#include "diag/Service_UDS_Base.h"

namespace kestrix {

class Service_UDS_ControlDTCSetting : public utils::DerivedPropertyManager<Service_UDS_ControlDTCSetting, Service_UDS_Base> {
public:
    using DerivedPropertyManager::DerivedPropertyManager;

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;

    unsigned char getRequestDTCSettingType() const;
    void setRequestDTCSettingType(unsigned char type);
    Bytes getDTCSettingControlOperationRecord() const;
    void setDTCSettingControlOperationRecord(Bytes record);
    unsigned char getResponseDTCSettingType() const;
    void setResponseDTCSettingType(unsigned char type);
};

} // namespace kestrix
