#pragma once
// The SDF 3.14 writer: the callbacks below take their 3.14 form; every other
// callback is that of SDFSerializer_V3_13.

#include "sdf/writer/SDFSerializer_V3_13.h"

namespace sdf::serialize {

class SDFSerializer_V3_14 : public SDFSerializer_V3_13 {
public:
    using SDFSerializer_V3_13::SDFSerializer_V3_13;

    void macroCommand(int32_t position, int32_t code, int32_t flags, std::span<const int64_t> parameters, std::span<const uint8_t> data, const std::string& label, int32_t conditionType, int32_t conditionNr, int64_t conditionDescription, int64_t conditionFlags) override;

protected:
    void macroCommandHeader(int32_t position, int32_t code, int32_t flags) override;
};

} // namespace sdf::serialize
