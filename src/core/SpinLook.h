#pragma once
// Short looks for something another thread is about to do, before sleeping
// on it: a sleep and a wake-up cost far more than a few pauses. A look never
// gives the processor up (a yield on a busy machine can lose it for
// milliseconds); it is bounded, and then the thread blocks.

#include <mutex>

namespace utils {

// One pause of a look: lets the processor's other thread run and saves power.
inline void cpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield" ::: "memory");
#endif
}

// Takes the mutex, trying tries times before sleeping on it.
inline void lockAfterLook(std::mutex& mutex, int tries)
{
    for (int i = 0; i < tries; ++i) {
        if (mutex.try_lock())
            return;
        cpuRelax();
    }
    mutex.lock();
}

} // namespace utils
