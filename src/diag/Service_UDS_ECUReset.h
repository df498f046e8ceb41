#pragma once
// ECUReset (0x11 / 0x51): the reset type each way and the power-down time.

#include "diag/Service_UDS_Base.h"

namespace kestrix {

class Service_UDS_ECUReset : public utils::DerivedPropertyManager<Service_UDS_ECUReset, Service_UDS_Base> {
public:
    using DerivedPropertyManager::DerivedPropertyManager;

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;

    unsigned char getRequestResetType() const;
    void setRequestResetType(unsigned char type);
    unsigned char getResponseResetType() const;
    void setResponseResetType(unsigned char type);
    unsigned char getResponseDownTime() const;
    void setResponseDownTime(unsigned char time);
};

} // namespace kestrix
