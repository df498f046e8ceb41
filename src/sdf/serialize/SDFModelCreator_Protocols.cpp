// Model creation of bus protocols and services.

#include "sdf/serialize/SDFModelCreator.h"

namespace sdf::serialize {

// Not built yet: the callbacks leave the model as it is.

void SDFModelCreator::sprotocolsBegin(int32_t, int32_t)
{
}

void SDFModelCreator::sprotocol(const sdf::model::BUSProtocol&)
{
}

void SDFModelCreator::sservice(const sdf::model::BUSProtocol&, const sdf::model::BUSProtocolService&)
{
}

void SDFModelCreator::ssmapConstant(int16_t, int16_t, const std::vector<uint8_t>&, int32_t)
{
}

void SDFModelCreator::ssmapSignal(int16_t, const sdf::model::VarRef&, int16_t, int32_t, int64_t)
{
}

void SDFModelCreator::sservicesEnd()
{
}

} // namespace sdf::serialize
