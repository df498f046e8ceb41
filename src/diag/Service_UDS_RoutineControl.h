#pragma once
// RoutineControl (0x31 / 0x71): control type and routine identifier each way,
// the request's option record, the response's routine info and status record.

#include "diag/Service_UDS_Base.h"

namespace kestrix {

class Service_UDS_RoutineControl : public utils::DerivedPropertyManager<Service_UDS_RoutineControl, Service_UDS_Base> {
public:
    using DerivedPropertyManager::DerivedPropertyManager;

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;

    unsigned char getRequestRoutineControlType() const;
    void setRequestRoutineControlType(unsigned char type);
    unsigned short getRequestRoutineIdentifier() const;
    void setRequestRoutineIdentifier(unsigned short identifier);
    Bytes getRequestRoutineControlOperionRecord() const;
    void setRequestRoutineControlOperionRecord(Bytes record);
    unsigned char getResponseRoutineControlType() const;
    void setResponseRoutineControlType(unsigned char type);
    unsigned short getResponseRoutineIdentifier() const;
    void setResponseRoutineIdentifier(unsigned short identifier);
    unsigned char getResponseRoutineInfo() const;
    void setResponseRoutineInfo(unsigned char info);
    Bytes getResponseRoutineStatusRecordRoutineInfo() const;
    void setResponseRoutineStatusRecordRoutineInfo(Bytes record);
};

} // namespace kestrix
