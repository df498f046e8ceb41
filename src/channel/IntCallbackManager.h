#pragma once
// The internal subscribers of one report kind on one channel (log files,
// diagnostic services): callbacks under 64-bit keys, called in key order with
// the report's value and the channel number. Delivery and its time
// measurement are ReportQueueThread's; this is the list.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace kestrix {

template <class Value>
class IntCallbackManager {
public:
    using value_type = Value;
    using Callback = std::function<void(const Value*, int32_t)>;

    explicit IntCallbackManager(uint32_t channel = 0) : channel_(channel) {}
    IntCallbackManager(const IntCallbackManager&) = delete;
    IntCallbackManager& operator=(const IntCallbackManager&) = delete;

    // Adds the callback under key when the key has none yet; true when added.
    bool add(uint64_t key, Callback callback)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        const bool added = callbacks_.try_emplace(key, std::move(callback)).second;
        count_.store(callbacks_.size(), std::memory_order_release);
        return added;
    }
    // Removes the entry of key; true when there was one.
    bool remove(uint64_t key)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        const bool removed = callbacks_.erase(key) != 0;
        count_.store(callbacks_.size(), std::memory_order_release);
        return removed;
    }
    // Without the lock: lets delivery skip an empty table.
    bool empty() const { return count_.load(std::memory_order_acquire) == 0; }
    std::size_t size() const { return count_.load(std::memory_order_acquire); }
    uint32_t getChannel() const { return channel_; }
    void setChannel(uint32_t channel) { channel_ = channel; }

    // Calls every callback in key order under the list's mutex.
    void call(const Value& value) const
    {
        std::lock_guard<std::mutex> guard(mutex_);
        for (const auto& entry : callbacks_)
            entry.second(&value, static_cast<int32_t>(channel_));
    }

private:
    mutable std::mutex mutex_;
    std::map<uint64_t, Callback> callbacks_;
    std::atomic<std::size_t> count_{0};
    uint32_t channel_;
};

} // namespace kestrix
