#include "core/MemoryPlatform.h"

#include <atomic>
#include <cstdint>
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
    // A mapping of its own, twice as large and cut to the aligned part: the
    // advice stays with the region and ends with it, and a freed region
    // goes back to the system at once (from the heap, the advice would
    // stay on memory that later serves other blocks).
    const size_t span = 2 * size;
    void* mapped = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + size - 1) & ~(uintptr_t{size} - 1);
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    if (start + span > aligned + size)
        ::munmap(reinterpret_cast<void*>(aligned + size), start + span - (aligned + size));
    void* region = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    // Advice only: without huge pages the region works as any other.
    ::madvise(region, size, MADV_HUGEPAGE);
#endif
    return region;
}

void freeHugeRegion(void* region, size_t size)
{
    ::munmap(region, size);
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
