#pragma once
// ClearDiagnosticInformation (0x14 / 0x54): the 24-bit group of DTC.

#include "diag/Service_UDS_Base.h"

namespace kestrix {

class Service_UDS_ClearDiagnosticInformation : public utils::DerivedPropertyManager<Service_UDS_ClearDiagnosticInformation, Service_UDS_Base> {
public:
    using DerivedPropertyManager::DerivedPropertyManager;

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;

    unsigned int getRequestGroupOfDTCNumber() const;
    // -100096 above 0xFFFFFF (nothing written), else 0.
    int setRequestGroupOfDTCNumber(unsigned int group);
};

} // namespace kestrix
