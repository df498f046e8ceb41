// Version 3 reading of the JORQ setup, the handheld logger and keyboard.

#include "sdf/serialize/SDFDeserializer_V3.h"

namespace sdf::serialize {

// Not read yet: the block is passed over and its first message stays current.
bool SDFDeserializer_V3::deserializeJORQSetup()
{
    return true;
}

bool SDFDeserializer_V3::deserializeVeskLogger()
{
    return true;
}

bool SDFDeserializer_V3::deserializeVeskKeyboard()
{
    return true;
}

} // namespace sdf::serialize
