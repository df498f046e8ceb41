#pragma once
// The operating-system side of worker threads: creation with an explicit
// stack size, join and detach.

#include <cstddef>
#include <cstdint>

namespace utils::platform {

// An operating-system thread, opaque to the portable code.
struct NativeThread {
    uint64_t id = 0;
};

using ThreadEntry = void* (*)(void*);

// Creates a thread with a stack of stackSize bytes that runs entry(arg);
// 0 on success.
int createThread(NativeThread& thread, size_t stackSize, ThreadEntry entry, void* arg);
// Waits for the thread's end. A thread that would wait for itself detaches
// instead, so that an object destroyed by its own body cannot hang.
void joinThread(const NativeThread& thread);
void detachThread(const NativeThread& thread);

} // namespace utils::platform
