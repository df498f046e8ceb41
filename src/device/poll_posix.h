#pragma once
// Waiting on descriptors for the transports: readiness with poll, and an
// eventfd that another thread signals to end a wait at once.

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

} // namespace kestrix::poll_posix
