#pragma once
// Process-wide settings that SDF loads and downloads consult: the progress
// function a program registers, and whether a file CRC mismatch fails a load.
// Both may change on any thread while a load runs; a load takes the progress
// function once, at its start, and keeps that copy.

#include "core/Progress.h"

#include <memory>

namespace utils {

// The registered progress function, or an empty pointer when none is set.
std::shared_ptr<const ProgressCallback> getProgressCallback();
// Replaces the progress function; an empty function removes it.
void registerProgressCallback(ProgressCallback callback);

// On when the library starts: a file CRC mismatch fails an SDF load. Off: the
// mismatch is only logged.
bool getSDFCRCMismatchRaisesError();
void setSDFCRCMismatchRaisesError(bool raises);

} // namespace utils
