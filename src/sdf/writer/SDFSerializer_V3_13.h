#pragma once
// The SDF 3.13 writer: the callbacks below take their 3.13 form; every other
// callback is that of SDFSerializer_V3_12.

#include "sdf/writer/SDFSerializer_V3_12.h"

namespace sdf::serialize {

class SDFSerializer_V3_13 : public SDFSerializer_V3_12 {
public:
    using SDFSerializer_V3_12::SDFSerializer_V3_12;

    void dbcSimpleBegin(const std::string& name, uint64_t speed, uint64_t dataPhaseSpeed, int8_t flags, int32_t btrSjw, int32_t btrBrp, int32_t btrSam, int32_t btrTseg1, int32_t btrTseg2) override;
};

} // namespace sdf::serialize
