#pragma once
// SDF models held by handles of their own (SDF_open, SDF_openLDF) and the
// file reads behind every model load of the C API.

#include "kestrix/kestrix.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sdf::model {
class AbstractSection;
class SDFFile;
} // namespace sdf::model

namespace kestrix::api {

// The model or section a handle is registered for; empty for anything else.
std::shared_ptr<sdf::model::SDFFile> resolveSdf(KXC_HANDLE handle);
std::shared_ptr<sdf::model::AbstractSection> resolveSection(KXC_HANDLE handle);

// The registry handle of a model or section, registered on first use.
KXC_HANDLE handleOf(const std::shared_ptr<sdf::model::SDFFile>& file);
KXC_HANDLE handleOf(const std::shared_ptr<sdf::model::AbstractSection>& section);

// The record of a section: the texts cut with their zero bytes, the bytes
// behind them left as they are.
void fillSectionInfo(SDF_SECTIONINFO& info, sdf::model::AbstractSection& section);

// Reads a whole file through the root object's opener. A file that does not
// open reports "could not open file "<path>"", an empty file "file "<path>"
// has size 0". False after either.
bool readModelFile(const char* path, std::vector<uint8_t>& bytes);

// The model of SDF file bytes; empty when no reader takes them or reading
// failed, reported as "could not load sdf <path>" with the reason on the
// lines after it.
std::shared_ptr<sdf::model::SDFFile> readSdfModel(const std::vector<uint8_t>& bytes, const std::string& path);

} // namespace kestrix::api
