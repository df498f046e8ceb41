#pragma once
// The SDF 3.17 writer: the callbacks below take their 3.17 form; every other
// callback is that of SDFSerializer_V3_16.

#include "sdf/writer/SDFSerializer_V3_16.h"

namespace sdf::serialize {

class SDFSerializer_V3_17 : public SDFSerializer_V3_16 {
public:
    using SDFSerializer_V3_16::SDFSerializer_V3_16;

    void sigfunc(int32_t functionNr, const std::string& name, const std::vector<int64_t>& parameters, int32_t kind, std::shared_ptr<utils::BaseItem> item) override;
};

} // namespace sdf::serialize
