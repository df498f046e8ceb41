#pragma once
// The SDF 3.18 writer: the callbacks below take their 3.18 form; every other
// callback is that of SDFSerializer_V3_17.

#include "sdf/writer/SDFSerializer_V3_17.h"

namespace sdf::serialize {

class SDFSerializer_V3_18 : public SDFSerializer_V3_17 {
public:
    using SDFSerializer_V3_17::SDFSerializer_V3_17;

    void macroCommand(int32_t position, int32_t code, int32_t flags, std::span<const int64_t> parameters, std::span<const uint8_t> data, const std::string& label, int32_t conditionType, int32_t conditionNr, int64_t conditionDescription, int64_t conditionFlags) override;
};

} // namespace sdf::serialize
