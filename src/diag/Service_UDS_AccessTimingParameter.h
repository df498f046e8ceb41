#pragma once
// AccessTimingParameter (0x83 / 0xC3): the access type each way and the
// timing parameter records.

#include "diag/Service_UDS_Base.h"

namespace kestrix {

class Service_UDS_AccessTimingParameter : public utils::DerivedPropertyManager<Service_UDS_AccessTimingParameter, Service_UDS_Base> {
public:
    using DerivedPropertyManager::DerivedPropertyManager;

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;

    unsigned char getRequestTimingParameterAccessType() const;
    void setRequestTimingParameterAccessType(unsigned char type);
    Bytes getTimingParameterRequestRecord() const;
    void setTimingParameterRequestRecord(Bytes record);
    unsigned char getResponseTimingParameterAccessType() const;
    void setResponseTimingParameterAccessType(unsigned char type);
    Bytes getTimingParameterResponseRecord() const;
    void setTimingParameterResponseRecord(Bytes record);
};

} // namespace kestrix
