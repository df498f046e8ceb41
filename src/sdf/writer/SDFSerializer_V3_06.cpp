#include "sdf/writer/SDFSerializer_V3_06.h"

#include <cstdio>

namespace sdf::serialize {

void SDFSerializer_V3_06::setHeader(uint32_t maxSections, uint32_t flags, const std::string& creator, int32_t)
{
    char text[24];
    std::snprintf(text, sizeof text, "%u.%02u", version / 100, version % 100);
    writeHeader(text, maxSections, flags, creator);
}

} // namespace sdf::serialize
