// Model creation of the simplified DBC description.

#include "sdf/serialize/SDFModelCreator.h"

namespace sdf::serialize {

// Not built yet: the callbacks leave the model as it is.

void SDFModelCreator::dbcSimpleBegin(const std::string&, uint64_t, uint64_t, int8_t, int32_t, int32_t, int32_t,
                                     int32_t, int32_t)
{
}

void SDFModelCreator::dnode(int32_t, const std::string&)
{
}

void SDFModelCreator::dsignalsBegin(int32_t, int32_t)
{
}

void SDFModelCreator::dsignal(int32_t, const std::string&, int16_t, int64_t, int32_t, int16_t, int32_t, int64_t,
                              const std::vector<int32_t>&)
{
}

void SDFModelCreator::dsignalsEnd()
{
}

void SDFModelCreator::dframe(int32_t, const std::string&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                             const SignalMaps&)
{
}

void SDFModelCreator::dschedule(int32_t, const std::string&, int32_t, const std::vector<int32_t>&)
{
}

void SDFModelCreator::denctype(int32_t, const std::string&, int32_t, const std::string&)
{
}

void SDFModelCreator::dencoding(int32_t, const std::string&, std::span<const int32_t>)
{
}

void SDFModelCreator::dencodingFloat(int32_t, const std::string&, double, double, int64_t, int64_t, double,
                                     double)
{
}

void SDFModelCreator::denctypeEnd()
{
}

} // namespace sdf::serialize
