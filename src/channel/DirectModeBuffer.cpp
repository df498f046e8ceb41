#include "channel/DirectModeBuffer.h"

#include <algorithm>

namespace kestrix {

std::size_t DirectModeBuffer::append(const uint8_t* data, std::size_t length)
{
    if (!data || length == 0)
        return 0;
    std::size_t dropped = 0;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // Of a block longer than the buffer only its newest bytes can stay.
        if (length > kMaxBytes) {
            dropped = length - kMaxBytes;
            data += dropped;
            length = kMaxBytes;
        }
        const std::size_t room = kMaxBytes - bytes_.size();
        if (length > room) {
            const std::size_t excess = length - room;
            bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(excess));
            dropped += excess;
        }
        bytes_.insert(bytes_.end(), data, data + length);
    }
    changed_.notify_all();
    return dropped;
}

std::size_t DirectModeBuffer::take(uint8_t* out, std::size_t length)
{
    if (!out)
        return 0;
    std::lock_guard<std::mutex> guard(mutex_);
    const std::size_t n = std::min(length, bytes_.size());
    std::copy_n(bytes_.begin(), n, out);
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
}

DirectModeBuffer::WaitResult DirectModeBuffer::waitFor(std::size_t count, Deadline deadline)
{
    if (count > kMaxBytes)
        return WaitResult::TooLarge;
    std::unique_lock<std::mutex> lock(mutex_);
    const bool woken = changed_.wait_until(lock, deadline, [&] { return bytes_.size() >= count || closed_; });
    if (bytes_.size() >= count)
        return WaitResult::Ready;
    return woken ? WaitResult::Closed : WaitResult::TimedOut;
}

void DirectModeBuffer::close()
{
    {
        std::lock_guard<std::mutex> guard(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
}

bool DirectModeBuffer::isClosed() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return closed_;
}

std::size_t DirectModeBuffer::size() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return bytes_.size();
}

} // namespace kestrix
