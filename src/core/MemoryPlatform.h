#pragma once
// The operating-system side of memory: regions that the system may back
// with huge pages, so that filling one costs a page fault a region instead
// of one every 4 KB; what an allocation costs; freed memory given back.

#include <cstddef>

namespace utils::platform {

// A region of size bytes (a power of two) aligned to its size, advised for
// huge pages where the system has them; null when none can be had.
void* allocateHugeRegion(size_t size);
void freeHugeRegion(void* region, size_t size);

// Test seam: while set, allocateHugeRegion answers null.
void setHugeRegionsRefused(bool refused);

// What the allocator takes for a block of bytes: the bytes with its
// header, rounded up to its 16-byte granules, 32 at least (glibc's malloc on
// 64-bit systems; other allocators round alike).
constexpr size_t allocationCost(size_t bytes)
{
    const size_t cost = (bytes + 8 + 15) & ~size_t{15};
    return cost < 32 ? 32 : cost;
}

// Gives the memory that the allocator holds free back to the system, where
// it can (a bulk of small blocks freed stays with it otherwise).
void giveBackFreedMemory();

} // namespace utils::platform
