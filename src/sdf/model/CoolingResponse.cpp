#include "sdf/model/CoolingResponse.h"

namespace sdf::model {

CoolingResponse::CoolingResponse(uint32_t service, uint32_t group, uint32_t index,
                                 const std::vector<uint8_t>& values)
    : service_(service), group_(group), index_(index), values_(values)
{
}

std::shared_ptr<SDFBaseItem> CoolingResponse::clone() const
{
    return std::make_shared<CoolingResponse>(service_, group_, index_, values_);
}

} // namespace sdf::model
