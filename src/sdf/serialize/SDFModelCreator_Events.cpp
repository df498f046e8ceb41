// Model creation of macro selections and events.

#include "sdf/serialize/SDFModelCreator.h"

namespace sdf::serialize {

// Not built yet: the callbacks leave the model as it is.

void SDFModelCreator::macroSelection(int32_t, const std::string&, const std::vector<int32_t>&)
{
}

void SDFModelCreator::eventsBegin(int32_t, int32_t)
{
}

void SDFModelCreator::eventDefinition(int32_t, int32_t, int32_t, int64_t, int64_t, int32_t,
                                      const std::vector<int64_t>&)
{
}

} // namespace sdf::serialize
