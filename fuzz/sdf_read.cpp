// Fuzzes SDF loading as the library runs it: bytes to the reader the factory
// picks, read into the model creator. The CRC-mismatch switch is off, so
// that files with any "crcsdf" also reach the end of the stream.

#include "core/LoadSettings.h"
#include "sdf/creator/SDFModelCreator.h"
#include "sdf/reader/SDFDeserializer.h"

#include <climits>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > INT_MAX)
        return 0;
    utils::setSDFCRCMismatchRaisesError(false);
    sdf::serialize::SDFModelCreator creator;
    auto reader =
        sdf::serialize::SDFDeserializer::createDeserializer(data, static_cast<uint32_t>(size), &creator);
    if (reader)
        reader->deserialize();
    return 0;
}
