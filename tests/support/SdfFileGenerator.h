#pragma once
// Generated version 3 SDF files for benchmarks and fuzz seeds: scale 1 is
// about 2 MB. Device sections, each with target configuration and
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

// A LIN and a CAN section whose bus descriptions grow with scale: at scale 1
// together 10,000 signals and 2,000 frames, with nodes, schedules and
// encoding types; frames, signals, schedules and encoding types spread over
// several messages as writers split them.
GeneratedSdf generateBusSdfFile(int scale);

} // namespace kxtest
