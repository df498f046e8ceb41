#pragma once
// Hints that bring a cache line in before it is used. Where two threads
// hand entries over in memory, the line that one wrote is in the other's
// cache; fetched ahead, its transfer overlaps the work on the lines before
// it instead of stalling the first access.

namespace utils {

inline void prefetchForRead(const void* address)
{
    __builtin_prefetch(address, 0, 3);
}

// Asks for the line in a state that takes stores (a read prefetch would
// leave it shared, and the store would wait for it again).
inline void prefetchForWrite(const void* address)
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetchw %0" ::"m"(*static_cast<const char*>(address)));
#else
    __builtin_prefetch(address, 1, 3);
#endif
}

} // namespace utils
