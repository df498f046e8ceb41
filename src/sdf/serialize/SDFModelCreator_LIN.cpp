// Model creation of the simplified LIN description.

#include "sdf/serialize/SDFModelCreator.h"

namespace sdf::serialize {

// Not built yet: the callbacks leave the model as it is.

void SDFModelCreator::ldfSimpleBegin(const std::string&, const std::string&, int32_t, const std::string&)
{
}

void SDFModelCreator::lnodeSlave(int32_t, const std::string&, int32_t)
{
}

void SDFModelCreator::lnodeMaster(int32_t, const std::string&, int32_t, int32_t)
{
}

void SDFModelCreator::lsignalsBegin(int32_t, int32_t)
{
}

void SDFModelCreator::lsignal(int32_t, const std::string&, int32_t, int32_t, int64_t, int32_t)
{
}

void SDFModelCreator::lsignalsEnd()
{
}

void SDFModelCreator::lframe(int32_t, const std::string&, int32_t, int32_t, int32_t, int32_t, int32_t,
                             const SignalMaps&)
{
}

void SDFModelCreator::lsporadic(int32_t, const std::string&, const FrameList&)
{
}

void SDFModelCreator::levent(int32_t, const std::string&, int32_t, int32_t, const FrameList&)
{
}

void SDFModelCreator::lschedule(int32_t, const std::string&, int32_t, int32_t)
{
}

void SDFModelCreator::lscheduleEntry(int32_t, int32_t, std::span<const int32_t>, int32_t)
{
}

void SDFModelCreator::lscheduleEnd()
{
}

void SDFModelCreator::lenctype(int32_t, const std::string&, int32_t, int32_t)
{
}

void SDFModelCreator::lencoding(int32_t, const std::string&, std::span<const int32_t>)
{
}

void SDFModelCreator::lenctypeEnd()
{
}

} // namespace sdf::serialize
