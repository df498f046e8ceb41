#include "channel/KXCCommandLogger.h"

#include "core/ErrorStream.h"

namespace kestrix {

void KXCCommandLogger::log(const std::string& text)
{
    debug::ErrorStream("", 0, "", "kxlib.cparser") << text;
}

} // namespace kestrix
