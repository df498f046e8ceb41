#pragma once
// The SDF 3.11 writer: the callbacks below take their 3.11 form; every other
// callback is that of SDFSerializer_V3_10.

#include "sdf/writer/SDFSerializer_V3_10.h"

namespace sdf::serialize {

class SDFSerializer_V3_11 : public SDFSerializer_V3_10 {
public:
    using SDFSerializer_V3_10::SDFSerializer_V3_10;

    void macroCommand(int32_t position, int32_t code, int32_t flags, std::span<const int64_t> parameters, std::span<const uint8_t> data, const std::string& label, int32_t conditionType, int32_t conditionNr, int64_t conditionDescription, int64_t conditionFlags) override;
};

} // namespace sdf::serialize
