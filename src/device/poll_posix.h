#pragma once
// Waiting on descriptors for the transports: readiness with poll, and an
// eventfd that another thread signals to end a wait at once.

#include <atomic>
#include <mutex>

namespace kestrix::poll_posix {

enum class Readiness {
    TimedOut,
    Readable,  // bytes, an end of stream or an error to read
    HungUp,    // the peer is gone (a terminal's other side, a closed stream)
    Woken,     // the wake descriptor was signalled
};

// A non-blocking eventfd; -1 when none could be made.
int createWake();
// Makes the next (or the running) wait on it return Woken.
void signalWake(int wakeFd);
void closeWake(int wakeFd);

// Waits up to timeoutMs (negative: no limit) until fd is readable or hung
// up, or wakeFd is signalled, which the wait then clears. fd -1 waits on
// wakeFd alone; wakeFd -1 on fd alone. HungUp wins over Readable (bytes
// still waiting can be read after it), Readable over Woken.
Readiness waitReadable(int fd, int wakeFd, int timeoutMs);

// Waits up to timeoutMs until fd takes bytes (or reports an error).
bool waitWritable(int fd, int timeoutMs);

// One descriptor slept on by two kinds of sleeper, each with its own wake
// descriptor: waiters (callers that read their answers themselves) and the
// reader. Bytes that arrive while a waiter sleeps wake that waiter only;
// with no waiter asleep they wake the reader. So a waiter woken by bytes
// must read all of them, or wake the reader. A hang-up wakes both. Where
// the system cannot watch, bytes wake every sleeper.
class ReadWatch {
public:
    ReadWatch(int readerWakeFd, int waiterWakeFd);
    ~ReadWatch();
    ReadWatch(const ReadWatch&) = delete;
    ReadWatch& operator=(const ReadWatch&) = delete;

    // Watches a descriptor just opened; forget it before it closes.
    void watch(int fd);
    void forget(int fd);

    // Takes fd out of the reader's wait and puts it back, for a waiter that
    // looks at fd instead of sleeping on it: bytes that come meanwhile would
    // wake the reader, as no waiter sleeps. Nested calls count; false when fd
    // is not watched (nothing to put back). The caller holds fd open.
    bool pauseReader(int fd);
    void resumeReader(int fd);

    // As waitReadable on fd with the reader's or a waiter's wake descriptor.
    Readiness waitAsReader(int fd, int timeoutMs);
    Readiness waitAsWaiter(int fd, int timeoutMs);

private:
    Readiness wait(int set, int fd, int wakeFd, int timeoutMs);

    const int readerWakeFd_;
    const int waiterWakeFd_;
    const int readerSet_;
    const int waiterSet_;
    // Set and cleared while nobody waits on it.
    std::atomic<int> watched_{-1};
    std::mutex pauseMutex_;
    int paused_ = 0; // pauseReader calls not yet resumed; under pauseMutex_
};

} // namespace kestrix::poll_posix
