// Version 3 reading of the simplified LDF description.

#include "sdf/serialize/SDFDeserializer_V3.h"

namespace sdf::serialize {

// Not read yet: the block is passed over and its first message stays current.
bool SDFDeserializer_V3::deserializeSimplifiedLDF()
{
    return true;
}

} // namespace sdf::serialize
