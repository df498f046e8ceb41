// Worker threads on POSIX threads, which can set the stack size.
#include <pthread.h>

#include <cstring>

#include "core/ThreadPlatform.h"

namespace utils::platform {

namespace {

static_assert(sizeof(pthread_t) <= sizeof(uint64_t), "pthread_t must fit the opaque id");

pthread_t toPosix(const NativeThread& thread)
{
    pthread_t posix;
    // Copied bytewise because pthread_t is an integer on some systems and a pointer on others.
    std::memcpy(&posix, &thread.id, sizeof posix);
    return posix;
}

} // namespace

int createThread(NativeThread& thread, size_t stackSize, ThreadEntry entry, void* arg)
{
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) {
        return -1;
    }
    pthread_t posix;
    // A refused stack size, such as one below PTHREAD_STACK_MIN, skips the start, and thread stays
    // untouched.
    int rc = pthread_attr_setstacksize(&attr, stackSize);
    if (rc == 0) {
        rc = pthread_create(&posix, &attr, entry, arg);
    }
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        return -1;
    }
    // Cleared first, so bytes beyond a smaller pthread_t are zero.
    thread.id = 0;
    std::memcpy(&thread.id, &posix, sizeof posix);
    return 0;
}

void joinThread(const NativeThread& thread)
{
    const pthread_t posix = toPosix(thread);
    // A thread cannot join itself: detaching lets the system free its resources when it ends.
    if (pthread_equal(posix, pthread_self())) {
        pthread_detach(posix);
        return;
    }
    pthread_join(posix, nullptr);
}

void detachThread(const NativeThread& thread)
{
    pthread_detach(toPosix(thread));
}

} // namespace utils::platform
