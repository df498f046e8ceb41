#pragma once
// The serialization of an SDF model. For now: the lowest SDF version that
// can carry a set of sections.

#include "core/BaseItem.h"
#include "sdf/model/SDFBaseItem.h"

#include <memory>
#include <vector>

namespace sdf::serialize {

class SDFDataSerialize {
public:
    // The highest of base, the versions of the sections' records whose item
    // still exists, and the versions of the content rules that hold for a
    // section (tables and table commands 3.10; protocol types, 64-bit values
    // and added-signal limits 3.07; math functions 3.05; goto parameters
    // 3.03; protocols 3.02; math commands 3.01). Items that are not sections
    // add nothing; forDevice has no effect.
    static sdf::SDFVersion calculateSDFVersion(const std::vector<std::shared_ptr<utils::BaseItem>>& items,
                                               sdf::SDFVersion base, bool forDevice);
};

} // namespace sdf::serialize
