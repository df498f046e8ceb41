#pragma once
// Counts the mutex locks that one thread takes, so that a benchmark can
// report lock pairs per message of the thread it measures. Include it in one
// source file of a program only: it replaces pthread_mutex_lock (which
// std::mutex and std::recursive_mutex use) and forwards to the C library's.

#include <dlfcn.h>
#include <pthread.h>

#include <cstdint>

namespace kxbench {
// The counting thread's locks since it called countMutexLocks(true).
inline thread_local bool gCountingLocks = false;
inline thread_local uint64_t gMutexLocks = 0;
inline void countMutexLocks(bool on)
{
    gCountingLocks = on;
}
inline uint64_t mutexLocks()
{
    return gMutexLocks;
}
} // namespace kxbench

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    using Lock = int (*)(pthread_mutex_t*);
    static const Lock next = reinterpret_cast<Lock>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    if (kxbench::gCountingLocks)
        ++kxbench::gMutexLocks;
    return next(mutex);
}
