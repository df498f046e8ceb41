#pragma once
// The SDF 3.12 writer: the callbacks below take their 3.12 form; every other
// callback is that of SDFSerializer_V3_11.

#include "sdf/writer/SDFSerializer_V3_11.h"

namespace sdf::serialize {

class SDFSerializer_V3_12 : public SDFSerializer_V3_11 {
public:
    using SDFSerializer_V3_11::SDFSerializer_V3_11;

    void sigfunc(int32_t functionNr, const std::string& name, const std::vector<int64_t>& parameters, int32_t kind, std::shared_ptr<utils::BaseItem> item) override;
};

} // namespace sdf::serialize
