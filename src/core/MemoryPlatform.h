#pragma once
// The operating-system side of large, long-lived arrays: regions that the
// system may back with huge pages, so that filling one costs a page fault a
// region instead of one every 4 KB.

#include <cstddef>

namespace utils::platform {

// A region of size bytes (a power of two) aligned to its size, advised for
// huge pages where the system has them; null when none can be had.
void* allocateHugeRegion(size_t size);
void freeHugeRegion(void* region, size_t size);

// Test seam: while set, allocateHugeRegion answers null.
void setHugeRegionsRefused(bool refused);

} // namespace utils::platform
