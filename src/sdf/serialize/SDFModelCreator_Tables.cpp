// Model creation of tables.

#include "sdf/serialize/SDFModelCreator.h"

namespace sdf::serialize {

// Not built yet: the callbacks leave the model as it is.

void SDFModelCreator::tableDef(const std::string&, uint16_t, uint16_t, const std::vector<uint16_t>&)
{
}

void SDFModelCreator::tableColumn(uint16_t, uint16_t, uint16_t, const std::string&)
{
}

void SDFModelCreator::tableRow(uint16_t, uint16_t)
{
}

void SDFModelCreator::tableValue(uint16_t, uint16_t, uint16_t, int64_t)
{
}

void SDFModelCreator::tableValueBin(uint16_t, uint16_t, uint16_t, const std::string&)
{
}

} // namespace sdf::serialize
