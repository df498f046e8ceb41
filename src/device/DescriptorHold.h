#pragma once
// A transport's descriptor with a use count: the transport holds it from
// open to close, and every read and write holds it for its duration, so a
// close that comes meanwhile leaves it to the last user, and no operation
// ever reaches a descriptor that was closed (or a number reused since).

#include <cstdint>
#include <mutex>

namespace kestrix {

class DescriptorHold {
public:
    // The transport's own hold on a descriptor just opened.
    void open(int fd)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        fd_ = fd;
        useCount_ = 1;
        ownHoldGiven_ = false;
    }

    // A hold for one operation: the descriptor, or -1 when it is closed.
    int take()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (useCount_ < 1)
            return -1;
        ++useCount_;
        return fd_;
    }

    // Gives one hold back; answers the descriptor the caller must close
    // when it was the last one, else -1.
    [[nodiscard]] int giveBack()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (useCount_ <= 0 || --useCount_ > 0)
            return -1;
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

    // Gives back the transport's own hold, once; answers as giveBack.
    [[nodiscard]] int close()
    {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            if (ownHoldGiven_ || useCount_ <= 0)
                return -1;
            ownHoldGiven_ = true;
        }
        return giveBack();
    }

    bool isClosed()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return fd_ < 0;
    }

private:
    std::mutex mutex_;
    int32_t useCount_ = 0;
    int fd_ = -1;
    bool ownHoldGiven_ = false;
};

} // namespace kestrix
