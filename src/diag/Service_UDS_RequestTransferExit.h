#pragma once
// RequestTransferExit (0x37 / 0x77): one parameter record each way.

#include "diag/Service_UDS_Base.h"

namespace kestrix {

class Service_UDS_RequestTransferExit : public utils::DerivedPropertyManager<Service_UDS_RequestTransferExit, Service_UDS_Base> {
public:
    using DerivedPropertyManager::DerivedPropertyManager;

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;

    Bytes getTransferRequestParameterRecord() const;
    void setTransferRequestParameterRecord(Bytes record);
    Bytes getTransferResponseParameterRecord() const;
    void setTransferResponseParameterRecord(Bytes record);
};

} // namespace kestrix
