// Model creation of macros and macro commands.

#include "sdf/serialize/SDFModelCreator.h"

namespace sdf::serialize {

// Not built yet: the callbacks leave the model as it is.

void SDFModelCreator::macrosBegin(int32_t, int32_t)
{
}

void SDFModelCreator::macroBegin(int32_t, const std::string&, int32_t)
{
}

void SDFModelCreator::macroCommand(int32_t, int32_t, int32_t, std::span<const int64_t>,
                                   std::span<const uint8_t>, const std::string&, int32_t, int32_t, int64_t,
                                   int64_t)
{
}

void SDFModelCreator::macroEnd()
{
}

} // namespace sdf::serialize
