#pragma once
// The SDF 3.21 writer: the same messages as SDFSerializer_V3_20; only the
// version number differs.

#include "sdf/writer/SDFSerializer_V3_20.h"

namespace sdf::serialize {

class SDFSerializer_V3_21 : public SDFSerializer_V3_20 {
public:
    using SDFSerializer_V3_20::SDFSerializer_V3_20;
};

} // namespace sdf::serialize
