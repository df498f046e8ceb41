#pragma once
// The lowest SDF format version that holds a set of sections: the highest
// version record of a section whose item still exists, and the versions of
// the content rules that hold for a section (tables and table commands 3.10;
// protocol types, 64-bit values and added-signal limits 3.07; math functions
// 3.05; goto parameters 3.03; protocols 3.02; math commands 3.01), and 3.00
// for a set that format 2 cannot hold: format 2 holds one LIN section, with
// the sequences of at most one device section, and no CAN section, so a
// minimum version of 2.00 is raised rather than a section left out. Items
// that are not sections add nothing; no sections give the base. The model
// answers it itself (a section's "sdf_version"); the writer asks it before
// it picks a format.

#include "core/BaseItem.h"
#include "sdf/model/SDFBaseItem.h"

#include <memory>
#include <vector>

namespace sdf::model {

SDFVersion requiredSDFVersion(const std::vector<std::shared_ptr<utils::BaseItem>>& items, SDFVersion base);

} // namespace sdf::model
