#pragma once
// The handheld's logger: a filter type and a destination; the logged
// signals are links of the section with the logger as left end.

#include "sdf/model/SDFBaseItem.h"

#include <cstdint>

namespace sdf::model {

class VeskLogger : public SDFBaseItem {
public:
    VeskLogger() = default;
    VeskLogger(uint32_t filterType, uint32_t destination)
        : filterType_(filterType), destination_(destination)
    {
    }

    std::shared_ptr<SDFBaseItem> clone() const override
    {
        return std::make_shared<VeskLogger>(filterType_, destination_);
    }

    uint32_t getFilterType() const { return filterType_; }
    void setFilterType(uint32_t filterType) { filterType_ = filterType; }
    uint32_t getDestination() const { return destination_; }
    void setDestination(uint32_t destination) { destination_ = destination; }

private:
    uint32_t filterType_ = 0xFFFFFFFFu;
    uint32_t destination_ = 0xFFFFFFFFu;
};

} // namespace sdf::model
