#pragma once
// A transport's descriptor with a use count: the transport holds it from
// open to close, and every read and write holds it for its duration, so a
// close that comes meanwhile leaves it to the last user, and no operation
// ever reaches a descriptor that was closed (or a number reused since).
// Taken and given back without a lock: every command takes it three times.

#include <atomic>
#include <cstdint>

namespace kestrix {

class DescriptorHold {
public:
    // The transport's own hold on a descriptor just opened (nobody holds
    // the one before).
    void open(int fd)
    {
        fd_.store(fd);
        ownHoldGiven_.store(false);
        useCount_.store(1);
    }

    // A hold for one operation: the descriptor, or -1 when it is closed.
    int take()
    {
        int32_t count = useCount_.load();
        do {
            if (count < 1)
                return -1;
        } while (!useCount_.compare_exchange_weak(count, count + 1));
        // Set before the first hold and kept while any is held.
        return fd_.load();
    }

    // Gives one hold back; answers the descriptor the caller must close
    // when it was the last one, else -1.
    [[nodiscard]] int giveBack()
    {
        int32_t count = useCount_.load();
        do {
            if (count <= 0)
                return -1;
        } while (!useCount_.compare_exchange_weak(count, count - 1));
        return count == 1 ? fd_.exchange(-1) : -1;
    }

    // Gives back the transport's own hold, once; answers as giveBack.
    [[nodiscard]] int close()
    {
        if (useCount_.load() <= 0 || ownHoldGiven_.exchange(true))
            return -1;
        return giveBack();
    }

    bool isClosed() const { return fd_.load() < 0; }

private:
    std::atomic<int32_t> useCount_{0};
    std::atomic<int> fd_{-1};
    std::atomic<bool> ownHoldGiven_{false};
};

} // namespace kestrix
