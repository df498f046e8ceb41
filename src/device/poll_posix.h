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
// reader (the receiver thread). The descriptor sits in two epoll sets, the
// waiters' and the reader's, each marked EPOLLEXCLUSIVE, the waiters' entry
// first in the descriptor's queue; each set also holds its wake descriptor.
//
// What the watch keeps:
// - Bytes that arrive while a waiter sleeps wake that waiter only: the
//   kernel ends the wake-up at the first set with a sleeper, so the
//   reader's set is not even told of them. A waiter woken by bytes
//   therefore reads all of them, or asks the reader for a pass (its wake
//   descriptor); bytes it leaves behind wake nobody else.
// - With no waiter asleep the wake-up goes on to the reader; the waiters'
//   set is told of the bytes too, so a waiter that sleeps later finds them
//   at once.
// - A hang-up is not promised to wake both: the kernel may end its wake-up
//   at the first set with a sleeper, as for bytes. The transports make up
//   for it: whoever sees the hang-up marks the link lost, which writes the
//   reader's wake descriptor; the receiver then fails the pending commands
//   and writes the waiters' one. A lost link is not slept on any more (its
//   descriptor would wake every wait).
// - pauseReader takes the descriptor out of the reader's set for a waiter
//   that will sleep on it, from before its command leaves until its sleep
//   ends (no waiter sleeps before the sleep, while it looks, nor between
//   its steps, so bytes would go to the reader; the waiters' set keeps
//   them for the next wait); resumeReader puts it back, behind the
//   waiters' entry, and bytes or a hang-up already there wake the reader
//   at once.
// - The wake descriptors are eventfds that stay readable until a wait
//   clears them: a signal before the wait still ends it. The waiters share
//   one; it ends one waiter's wait.
// - watch comes before the descriptor is handed to any user, forget after
//   the last user gave it back (DescriptorHold) and before it closes: no
//   wait runs on a descriptor that is added, removed or closed.
// Where the system refuses a set, or the descriptor when it is watched,
// both kinds wait with poll, and bytes wake every sleeper.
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
    // is not asleep on fd yet, or between its sleeps: bytes that come
    // meanwhile would wake the reader, as no waiter sleeps. Nested calls
    // count; false when fd is not watched (nothing to put back). The caller
    // holds fd open.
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
