#pragma once
// DynamicallyDefineDataIdentifier (0x2C / 0x6C): no fields; request and
// response are set and read whole.

#include "diag/Service_UDS_Base.h"

namespace kestrix {

class Service_UDS_DynamicallyDefineDataIdentifier : public utils::DerivedPropertyManager<Service_UDS_DynamicallyDefineDataIdentifier, Service_UDS_Base> {
public:
    using DerivedPropertyManager::DerivedPropertyManager;

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;
};

} // namespace kestrix
