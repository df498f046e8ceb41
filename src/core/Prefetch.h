#pragma once
// A hint that brings a cache line in before it is stored to. Where two
// threads hand memory over, the line that one last read is in the other's
// cache; fetched ahead, its transfer overlaps the work on the lines before
// it instead of stalling the stores behind it.

namespace utils {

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
