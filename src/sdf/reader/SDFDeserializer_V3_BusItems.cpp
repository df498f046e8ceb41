// The signal-map pairs of a frame message, which the simplified LDF and DBC
// readers share.

#include "sdf/reader/SDFDeserializer_V3.h"

namespace sdf::serialize {

bool SDFDeserializer_V3::readSignalMaps(int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        int32_t signal = 0;
        int32_t bit = 0;
        if (!unnamedInt(signal, false))
            break;
        if (!unnamedInt(bit))
            return false;
        maps_.emplace_back(signal, bit);
    }
    return end();
}

} // namespace sdf::serialize
