#pragma once
// ResponseOnEvent (0x86 / 0xC6): no fields; request and response are set and
// read whole.

#include "diag/Service_UDS_Base.h"

namespace kestrix {

class Service_UDS_ResponseOnEvent : public utils::DerivedPropertyManager<Service_UDS_ResponseOnEvent, Service_UDS_Base> {
public:
    using DerivedPropertyManager::DerivedPropertyManager;

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;
};

} // namespace kestrix
