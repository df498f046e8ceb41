#include "channel/CallbackSlot.h"

namespace kestrix {

void CallbackSlot::set(const ReportCallback& callback)
{
    // The slot's own callback registering on it already holds the mutex.
    if (delivering_.load(std::memory_order_acquire) == std::this_thread::get_id()) {
        callback_ = callback;
        registered_.store(static_cast<bool>(callback), std::memory_order_release);
        return;
    }
    std::lock_guard<std::mutex> guard(mutex_);
    callback_ = callback;
    registered_.store(static_cast<bool>(callback), std::memory_order_release);
}

ReportCallback CallbackSlot::get() const
{
    if (delivering_.load(std::memory_order_acquire) == std::this_thread::get_id())
        return callback_;
    std::lock_guard<std::mutex> guard(mutex_);
    return callback_;
}

bool CallbackSlot::deliver(const void* value)
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (!callback_)
        return false;
    const ReportCallback running = callback_;
    delivering_.store(std::this_thread::get_id(), std::memory_order_release);
    running(value);
    delivering_.store(std::thread::id(), std::memory_order_release);
    return true;
}

} // namespace kestrix
