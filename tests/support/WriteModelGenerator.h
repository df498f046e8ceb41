#pragma once
// A generated model for the writer benchmarks and tests: per scale step one
// device section with many target configuration entries and sequences of
// long command texts, and one LIN section that carries only a long LDF
// source text. The file form grows linearly with the scale; the device form
// keeps only the target configuration.

#include <cstdint>
#include <memory>

#include "sdf/model/SDFFile.h"

namespace kxtest {

struct WriteModelSize {
    int sections = 4;          // device sections (and as many LIN sections) per scale step
    int targetConfigs = 2000;  // per device section
    int sequences = 40;        // per device section
    int commands = 25;         // per sequence
    int sourceLines = 2000;    // per LIN section
};

std::shared_ptr<sdf::model::SDFFile> generateWriteModel(int scale, const WriteModelSize& size = {});

} // namespace kxtest
