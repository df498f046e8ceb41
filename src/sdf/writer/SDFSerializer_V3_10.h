#pragma once
// The SDF 3.10 writer: the callbacks below take their 3.10 form; every other
// callback is that of SDFSerializer_V3_09.

#include "sdf/writer/SDFSerializer_V3_09.h"

namespace sdf::serialize {

class SDFSerializer_V3_10 : public SDFSerializer_V3_09 {
public:
    using SDFSerializer_V3_09::SDFSerializer_V3_09;

    void macroCommand(int32_t position, int32_t code, int32_t flags, std::span<const int64_t> parameters, std::span<const uint8_t> data, const std::string& label, int32_t conditionType, int32_t conditionNr, int64_t conditionDescription, int64_t conditionFlags) override;
};

} // namespace sdf::serialize
