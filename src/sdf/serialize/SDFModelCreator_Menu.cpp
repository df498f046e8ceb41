// Model creation of the menu.

#include "sdf/serialize/SDFModelCreator.h"

namespace sdf::serialize {

// Not built yet: the callbacks leave the model as it is.

void SDFModelCreator::menuBegin(int32_t)
{
}

void SDFModelCreator::menuMonitoredSignal(const std::string&, int32_t)
{
}

void SDFModelCreator::menuEditableSignal(const std::string&, int32_t)
{
}

void SDFModelCreator::menuRunMacro(const std::string&, int32_t)
{
}

void SDFModelCreator::menuMacroSelectionBegin(const std::string&, int32_t, int32_t)
{
}

void SDFModelCreator::menuAlias(const std::string&, int32_t)
{
}

void SDFModelCreator::menuMacroSelectionEnd()
{
}

void SDFModelCreator::menuSubmenuBegin(const std::string&, int32_t)
{
}

void SDFModelCreator::menuSubmenuEnd()
{
}

} // namespace sdf::serialize
