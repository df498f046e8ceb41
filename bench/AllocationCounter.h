#pragma once
// Counts every heap allocation of the benchmark program, and the bytes that
// the allocations take and give back, so that a benchmark can report
// allocations per message or bytes per item. Include it in one source file of a
// program only: it replaces the global allocation functions. The
// replacements pair malloc with free on purpose.

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace kxbench {
inline std::atomic<uint64_t> gAllocations{0};
inline std::atomic<uint64_t> gAllocatedBytes{0};
inline std::atomic<uint64_t> gFreedBytes{0};
inline thread_local uint64_t tAllocations = 0;
inline uint64_t allocations()
{
    return gAllocations.load(std::memory_order_relaxed);
}
// The allocations of the calling thread alone.
inline uint64_t threadAllocations() { return tAllocations; }
// Bytes as the allocator hands them out (usable sizes), taken and given back.
inline uint64_t allocatedBytes()
{
    return gAllocatedBytes.load(std::memory_order_relaxed);
}
inline uint64_t freedBytes()
{
    return gFreedBytes.load(std::memory_order_relaxed);
}
inline void* counted(void* p)
{
    if (p) {
        gAllocations.fetch_add(1, std::memory_order_relaxed);
        ++tAllocations;
        gAllocatedBytes.fetch_add(malloc_usable_size(p), std::memory_order_relaxed);
    }
    return p;
}
inline void release(void* p)
{
    if (p) {
        gFreedBytes.fetch_add(malloc_usable_size(p), std::memory_order_relaxed);
        std::free(p);
    }
}
} // namespace kxbench

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size)
{
    if (void* p = kxbench::counted(std::malloc(size == 0 ? 1 : size)))
        return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return kxbench::counted(std::malloc(size == 0 ? 1 : size));
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { kxbench::release(p); }
void operator delete[](void* p) noexcept { kxbench::release(p); }
void operator delete(void* p, size_t) noexcept { kxbench::release(p); }
void operator delete[](void* p, size_t) noexcept { kxbench::release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { kxbench::release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { kxbench::release(p); }
