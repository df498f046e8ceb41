#pragma once
// The SDF 3.19 writer: the same messages as SDFSerializer_V3_18; only the
// version number differs.

#include "sdf/writer/SDFSerializer_V3_18.h"

namespace sdf::serialize {

class SDFSerializer_V3_19 : public SDFSerializer_V3_18 {
public:
    using SDFSerializer_V3_18::SDFSerializer_V3_18;
};

} // namespace sdf::serialize
