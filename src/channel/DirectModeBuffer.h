#pragma once
// The bytes a channel received in direct mode, in arrival order, waiting for
// the application to read them. The device's "dmrep" reports append, the
// direct-mode read functions wait and take. The buffer holds at most 16 MiB:
// beyond that the oldest bytes are dropped, so neither a device nor a peer on
// a UDP link can make it grow without limit. Closing it (the connection
// closes) wakes every waiter, and later waits return at once.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

namespace kestrix {

class DirectModeBuffer {
public:
    static constexpr std::size_t kMaxBytes = std::size_t{16} * 1024 * 1024;
    using Deadline = std::chrono::steady_clock::time_point;

    enum class WaitResult {
        Ready,     // the bytes asked for are there
        TimedOut,  // the deadline passed first
        Closed,    // the buffer is closed and holds fewer bytes
        TooLarge,  // more than the buffer can ever hold
    };

    // Appends the bytes and wakes every waiter; answers how many of the
    // oldest bytes were dropped to stay within kMaxBytes.
    std::size_t append(const uint8_t* data, std::size_t length);
    // Moves up to length bytes from the front into out; answers how many.
    std::size_t take(uint8_t* out, std::size_t length);
    // Waits until count bytes are held, the deadline passes or the buffer
    // closes; a count above kMaxBytes answers TooLarge at once.
    WaitResult waitFor(std::size_t count, Deadline deadline);
    // Wakes every waiter; from now on waits return at once.
    void close();

    bool isClosed() const;
    std::size_t size() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<uint8_t> bytes_;
    bool closed_ = false;
};

} // namespace kestrix
