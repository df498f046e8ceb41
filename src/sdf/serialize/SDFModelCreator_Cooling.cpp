// Model creation of cooling and source setup.

#include "sdf/serialize/SDFModelCreator.h"

namespace sdf::serialize {

// Not built yet: the callbacks leave the model as it is.

void SDFModelCreator::coolingResponse(int32_t, int32_t, int32_t, const std::vector<uint8_t>&)
{
}

void SDFModelCreator::coolingNode(int32_t, int32_t, const std::string&)
{
}

void SDFModelCreator::sourceSetupBegin(int32_t, int32_t, int32_t, int32_t)
{
}

void SDFModelCreator::sourceSetupFreqInput(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)
{
}

void SDFModelCreator::sourceSetupCanInput(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                          int32_t, int32_t)
{
}

void SDFModelCreator::sourceSetupEnd()
{
}

} // namespace sdf::serialize
