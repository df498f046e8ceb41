#pragma once
// The SDF 3.20 writer: the same messages as SDFSerializer_V3_19; only the
// version number differs.

#include "sdf/writer/SDFSerializer_V3_19.h"

namespace sdf::serialize {

class SDFSerializer_V3_20 : public SDFSerializer_V3_19 {
public:
    using SDFSerializer_V3_19::SDFSerializer_V3_19;
};

} // namespace sdf::serialize
