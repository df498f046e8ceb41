#pragma once
// The writer of the SDF version that a model needs.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/BaseItem.h"
#include "sdf/writer/SDFSerializer.h"

namespace sdf::serialize {

// The version is the one the sections require (all of them, or the one at
// sectionIndex; std::out_of_range beyond the list), starting from
// minimumVersion: 0 or 200 the format 2 writer, 300 to 305 SDFSerializer_V3,
// 306 and 307 their classes, 308 to 310 SDFSerializer_V3_10, 311 to 321 the
// class of that number. toDevice wraps the writer in its device writer. Any
// other version gives an empty pointer.
std::shared_ptr<SDFSerializer> createSerializer(SDFSerializeHandler* sink, uint32_t deviceType,
                                                const std::vector<std::shared_ptr<utils::BaseItem>>& items,
                                                bool toDevice, uint32_t sectionIndex, uint32_t minimumVersion);

} // namespace sdf::serialize
