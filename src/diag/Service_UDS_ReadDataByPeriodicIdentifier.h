#pragma once
// ReadDataByPeriodicIdentifier (0x2A / 0x6A): no fields; request and response
// are set and read whole.

#include "diag/Service_UDS_Base.h"

namespace kestrix {

class Service_UDS_ReadDataByPeriodicIdentifier : public utils::DerivedPropertyManager<Service_UDS_ReadDataByPeriodicIdentifier, Service_UDS_Base> {
public:
    using DerivedPropertyManager::DerivedPropertyManager;

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;
};

} // namespace kestrix
