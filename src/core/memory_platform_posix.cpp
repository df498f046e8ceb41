/*
 * Hands out large aligned heap blocks unless a process-wide switch refuses them, and asks glibc,
 * where present, to return freed heap memory to the system.
 */
#include "core/MemoryPlatform.h"

#include <atomic>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/mman.h>

namespace utils::platform {

namespace {

std::atomic<bool> gRefused{false};

} // namespace

void* allocateHugeRegion(size_t size)
{
    if (gRefused.load(std::memory_order_relaxed))
        return nullptr;
    // size is also the alignment, so it must be a power of two; the region starts at a multiple of
    // its own size.
    void* region = std::aligned_alloc(size, size);
#ifdef MADV_HUGEPAGE
    // Advice only: without huge pages the region works as any other.
    if (region != nullptr)
        ::madvise(region, size, MADV_HUGEPAGE);
#endif
    return region;
}

void freeHugeRegion(void* region, size_t)
{
    std::free(region);
}

void setHugeRegionsRefused(bool refused)
{
    gRefused.store(refused, std::memory_order_relaxed);
}

void giveBackFreedMemory()
{
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

} // namespace utils::platform
