#pragma once
// LinkControl (0x87 / 0xC7): link control type, and at request byte 2 the mode
// identifier (type 1) or the 24-bit link record (type 2).

#include "diag/Service_UDS_Base.h"

namespace kestrix {

class Service_UDS_LinkControl : public utils::DerivedPropertyManager<Service_UDS_LinkControl, Service_UDS_Base> {
public:
    using DerivedPropertyManager::DerivedPropertyManager;

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;

    // Also sets the request length the type needs (3, 5 or 2 bytes).
    unsigned char getRequestLinkControlType() const;
    void setRequestLinkControlType(unsigned char type);
    unsigned char getLinkModeIdentifier() const;
    void setLinkModeIdentifier(unsigned char mode);
    unsigned int getLinkRecord() const;
    // -100096 above 0xFFFFFF (nothing written), else 0.
    int setLinkRecord(unsigned int record);
    unsigned char getResponseLinkControlType() const;
    void setResponseLinkControlType(unsigned char type);
};

} // namespace kestrix
