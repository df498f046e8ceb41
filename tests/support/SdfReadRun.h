#pragma once
// Runs an SDF reader over a byte stream into a handler and collects what the
// test checks: whether a reader was made, deserialize's result, the error
// flag and the error messages ("category: text") logged meanwhile.

#include "support/DiagnosticsCapture.h"

#include "sdf/reader/SDFDeserializer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kxtest {

struct SdfReadRun {
    bool made = false;
    bool result = false;
    bool error = false;
    std::vector<std::string> errors;
};

inline SdfReadRun readSdf(const std::vector<uint8_t>& bytes, sdf::serialize::SDFCallbackHandlerInterface& handler)
{
    DiagnosticsCapture capture;
    SdfReadRun run;
    auto reader = sdf::serialize::SDFDeserializer::createDeserializer(
        bytes.data(), static_cast<uint32_t>(bytes.size()), &handler);
    if (reader) {
        run.made = true;
        run.result = reader->deserialize();
        run.error = reader->hasError();
    }
    run.errors = capture.errors();
    return run;
}

} // namespace kxtest
