// Version 3 reading of the source setup (the shared reader with the version 3
// defaults); the cooling block is read by the shared reader.

#include "sdf/reader/SDFDeserializer_V3.h"

#include "sdf/reader/SDFCallbackHandlerInterface.h"

namespace sdf::serialize {

bool SDFDeserializer_V3::deserializeSourceSetup()
{
    // can_speed defaults to -1; an entry is handed on before its end is read.
    return !atMessage("source_setup_begin") || readSourceSetup(-1, false);
}

} // namespace sdf::serialize
