#pragma once
// Generated version 3 SDF files for benchmarks and fuzz seeds: scale 1 is
// about 2 MB. Device sections for now, each with target configuration and
// commented sequences; the readers of further blocks add their sections.

#include <cstdint>
#include <vector>

namespace kxtest {

struct GeneratedSdf {
    std::vector<uint8_t> bytes;
    uint32_t messages = 0;
    // Model items the file describes: sections, target configuration
    // entries, sequences, commands and comments.
    uint64_t items = 0;
};

GeneratedSdf generateSdfFile(int scale);

// A small file of the same shape: sections device sections of commands
// commands each.
GeneratedSdf generateSdfFile(int sections, int sequences, int commands);

} // namespace kxtest
