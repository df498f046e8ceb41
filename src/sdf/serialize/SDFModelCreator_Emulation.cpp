// Model creation of emulation setup and signal functions.

#include "sdf/serialize/SDFModelCreator.h"

namespace sdf::serialize {

// Not built yet: the callbacks leave the model as it is.

void SDFModelCreator::emulationSetupBegin(int32_t)
{
}

void SDFModelCreator::emulateNode(int32_t)
{
}

void SDFModelCreator::monitorNode(int32_t)
{
}

void SDFModelCreator::sigfunc(int32_t, const std::string&, const std::vector<int64_t>&, int32_t,
                              std::shared_ptr<utils::BaseItem>)
{
}

} // namespace sdf::serialize
