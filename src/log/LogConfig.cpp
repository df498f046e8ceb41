#include "log/LogConfig.h"

namespace kestrix {

std::atomic<bool>& LogConfig::globalSdfLogEnabled()
{
    static std::atomic<bool> enabled{true};
    return enabled;
}

} // namespace kestrix
