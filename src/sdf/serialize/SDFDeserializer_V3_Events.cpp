// Version 3 reading of the macro selections and events.

#include "sdf/serialize/SDFDeserializer_V3.h"

namespace sdf::serialize {

// Not read yet: the block is passed over and its first message stays current.
bool SDFDeserializer_V3::deserializeMacroSelections()
{
    return true;
}

bool SDFDeserializer_V3::deserializeEvents()
{
    return true;
}

} // namespace sdf::serialize
