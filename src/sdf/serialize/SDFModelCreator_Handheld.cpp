// Model creation of JORQ setup, handheld logger and keyboard.

#include "sdf/serialize/SDFModelCreator.h"

namespace sdf::serialize {

// Not built yet: the callbacks leave the model as it is.

void SDFModelCreator::jorqSetupBegin(int32_t, const std::string&, int32_t, const std::string&)
{
}

void SDFModelCreator::jorqSignalVisibility(int32_t, const std::array<int32_t, 3>&)
{
}

void SDFModelCreator::veskLoggerBegin(int32_t, int32_t, int32_t)
{
}

void SDFModelCreator::veskLoggerSignal(int32_t)
{
}

void SDFModelCreator::veskKeyboardBegin(int32_t, const std::string&, int32_t, const std::string&, int32_t,
                                        const std::string&, int32_t, const std::string&, int32_t,
                                        const std::string&, int32_t)
{
}

void SDFModelCreator::veskKeyboardButton(int32_t, const std::string&)
{
}

} // namespace sdf::serialize
