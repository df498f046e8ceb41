// Version 3 reading of the source setup and the cooling block.

#include "sdf/serialize/SDFDeserializer_V3.h"

namespace sdf::serialize {

// Not read yet: the block is passed over and its first message stays current.
bool SDFDeserializer_V3::deserializeSourceSetup()
{
    return true;
}

bool SDFDeserializer_V3::deserializeCooling()
{
    return true;
}

} // namespace sdf::serialize
