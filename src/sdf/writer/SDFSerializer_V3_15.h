#pragma once
// The SDF 3.15 writer: the callbacks below take their 3.15 form; every other
// callback is that of SDFSerializer_V3_14.

#include "sdf/writer/SDFSerializer_V3_14.h"

namespace sdf::serialize {

class SDFSerializer_V3_15 : public SDFSerializer_V3_14 {
public:
    using SDFSerializer_V3_14::SDFSerializer_V3_14;

    void sigfunc(int32_t functionNr, const std::string& name, const std::vector<int64_t>& parameters, int32_t kind, std::shared_ptr<utils::BaseItem> item) override;
    void macroCommand(int32_t position, int32_t code, int32_t flags, std::span<const int64_t> parameters, std::span<const uint8_t> data, const std::string& label, int32_t conditionType, int32_t conditionNr, int64_t conditionDescription, int64_t conditionFlags) override;
};

} // namespace sdf::serialize
