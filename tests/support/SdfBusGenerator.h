#pragma once
// Generated version 3 SDF files of bus sections for benchmarks and fuzz
// seeds: per scale one LIN section with bus protocols, 500 macros of 50
// commands (every linked command family, service commands among them),
// macro selections and two event blocks; scale 1 is about 2 MB.

#include "support/SdfFileGenerator.h"

namespace kxtest {

GeneratedSdf generateBusBlocksFile(int scale);

// The same blocks in a small file: macros of commands commands each.
GeneratedSdf generateBusBlocksFile(int sections, int macros, int commands, const char* version);

} // namespace kxtest
