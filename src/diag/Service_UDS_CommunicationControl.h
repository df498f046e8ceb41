#pragma once
// CommunicationControl (0x28 / 0x68): control type, communication type and,
// for control types 4 and 5, the node identification number.

#include "diag/Service_UDS_Base.h"

namespace kestrix {

class Service_UDS_CommunicationControl : public utils::DerivedPropertyManager<Service_UDS_CommunicationControl, Service_UDS_Base> {
public:
    using DerivedPropertyManager::DerivedPropertyManager;

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;

    // Also sets the request length the control type needs (5 or 3 bytes).
    unsigned char getRequestControlType() const;
    void setRequestControlType(unsigned char type);
    unsigned char getCommunicationType() const;
    void setCommunicationType(unsigned char type);
    unsigned short getNodeIdentificationNumber() const;
    void setNodeIdentificationNumber(unsigned short number);
    unsigned char getResponseControlType() const;
    void setResponseControlType(unsigned char type);
};

} // namespace kestrix
