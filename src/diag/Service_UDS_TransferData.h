#pragma once
// TransferData (0x36 / 0x76): the block sequence counter each way (the caller
// counts) and the parameter records.

#include "diag/Service_UDS_Base.h"

namespace kestrix {

class Service_UDS_TransferData : public utils::DerivedPropertyManager<Service_UDS_TransferData, Service_UDS_Base> {
public:
    using DerivedPropertyManager::DerivedPropertyManager;

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;

    unsigned char getRequestBlockSequenceCounter() const;
    void setRequestBlockSequenceCounter(unsigned char counter);
    Bytes getTransferRequestParameterRecord() const;
    void setTransferRequestParameterRecord(Bytes record);
    unsigned char getResponseBlockSequeceCounter() const;
    void setResponseBlockSequenceCounter(unsigned char counter);
    Bytes getTransferResponseParameterRecord() const;
    void setTransferResponseParameterRecord(Bytes record);
};

} // namespace kestrix
