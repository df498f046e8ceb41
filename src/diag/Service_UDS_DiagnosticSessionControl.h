#pragma once
// DiagnosticSessionControl (0x10 / 0x50): the session type each way, and the
// response's session parameter record with P2 and P2* (raw 16-bit values).

#include "diag/Service_UDS_Base.h"

namespace kestrix {

class Service_UDS_DiagnosticSessionControl : public utils::DerivedPropertyManager<Service_UDS_DiagnosticSessionControl, Service_UDS_Base> {
public:
    using DerivedPropertyManager::DerivedPropertyManager;

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;

    unsigned char getRequestDiagnostigSessionType() const;
    void setRequestDiagnostigSessionType(unsigned char type);
    unsigned char getResponseDiagnostigSessionType() const;
    void setResponseDiagnostigSessionType(unsigned char type);
    // Response bytes 2 to the end; the setter takes exactly 4 bytes.
    Bytes getResponseSessionParameterRecord() const;
    bool setResponseSessionParameterRecord(Bytes record);
    unsigned short getTimingSupport() const;
    void setTimingSupport(unsigned short p2);
    unsigned short getEnhancedTimingSupport() const;
    void setEnhancedTimingSupport(unsigned short p2Star);
};

} // namespace kestrix
