#pragma once
// Counts every heap allocation of the benchmark program, so that a benchmark
// can report allocations per message. Include it in one source file of a
// program only: it replaces the global allocation functions. The
// replacements pair malloc with free on purpose.

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace kxbench {
inline std::atomic<uint64_t> gAllocations{0};
inline uint64_t allocations()
{
    return gAllocations.load(std::memory_order_relaxed);
}
} // namespace kxbench

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size)
{
    kxbench::gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    kxbench::gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
