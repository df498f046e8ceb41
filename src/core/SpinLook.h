#pragma once
// Short looks for something another thread is about to do, before sleeping
// on it: a sleep and a wake-up cost far more than a few pauses. A look never
// gives the processor up (a yield on a busy machine can lose it for
// milliseconds); it is bounded, and then the thread blocks. These looks
// last a few hundred pauses whatever the load; a longer one (the waiting
// caller's look at the link) is made only while a processor of the process
// is idle (core/ProcessorLoad.h).

#include <atomic>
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

// A mutex whose lock looks up to Tries times before it sleeps. The looks
// read a flag of its own and try the lock only when it seems free, so that
// a waiting thread does not take the holder's cache line away while the
// holder works in it.
template <int Tries>
class LookMutex {
public:
    void lock()
    {
        for (int i = 0; i < Tries; ++i) {
            if (!held_.load(std::memory_order_relaxed) && try_lock())
                return;
            cpuRelax();
        }
        mutex_.lock();
        held_.store(true, std::memory_order_relaxed);
    }
    bool try_lock()
    {
        if (!mutex_.try_lock())
            return false;
        held_.store(true, std::memory_order_relaxed);
        return true;
    }
    void unlock()
    {
        held_.store(false, std::memory_order_relaxed);
        mutex_.unlock();
    }

private:
    std::atomic<bool> held_{false};
    std::mutex mutex_;
};

} // namespace utils
