#pragma once
// The application's callback of one report kind on one channel. The slot
// holds a small copyable adapter (which form, the application's function,
// the handle and user pointer given at registration) that the C API fills;
// delivery calls it under the slot's mutex, so a registration from another
// thread waits for a running callback. A registration made by the callback
// itself (on the delivering thread, for the slot being delivered) does not
// wait for itself: the running call ends with its copy and the next delivery
// uses the new adapter.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace kestrix {

struct ReportCallback {
    // Calls the application's function with the slot's value (a pointer to
    // the kind's value: the record, or the wrapped text or DTL record).
    using Invoke = void (*)(const ReportCallback& self, const void* value);
    using Function = void (*)();

    Invoke invoke = nullptr;     // null: no callback
    Function function = nullptr; // the application's function, cast back by invoke
    void* handle = nullptr;      // the channel handle given at registration
    void* user = nullptr;        // the user pointer of the user-data forms
    uint32_t form = 0;           // which exported form registered it

    explicit operator bool() const { return invoke != nullptr; }
    void operator()(const void* value) const { invoke(*this, value); }
};

// The adapter of an application function of any signature (invoke casts it
// back); an empty adapter when there is no function.
template <class AppFunction>
ReportCallback makeReportCallback(ReportCallback::Invoke invoke, AppFunction function, uint32_t form,
                                  void* handle = nullptr, void* user = nullptr)
{
    ReportCallback callback;
    if (function) {
        callback.invoke = invoke;
        callback.function = reinterpret_cast<ReportCallback::Function>(function);
        callback.handle = handle;
        callback.user = user;
        callback.form = form;
    }
    return callback;
}

class CallbackSlot {
public:
    explicit CallbackSlot(uint32_t channel = 0) : channel_(channel) {}
    CallbackSlot(const CallbackSlot&) = delete;
    CallbackSlot& operator=(const CallbackSlot&) = delete;

    // Fills the slot; an adapter without invoke empties it.
    void set(const ReportCallback& callback);
    void clear() { set(ReportCallback{}); }
    // Without the lock: whether the slot holds a callback.
    bool isRegistered() const { return registered_.load(std::memory_order_acquire); }
    ReportCallback get() const;

    // Calls the callback with value under the slot's mutex; false when the
    // slot was empty.
    bool deliver(const void* value);

    uint32_t getChannel() const { return channel_; }
    void setChannel(uint32_t channel) { channel_ = channel; }

private:
    // Read by every push: kept off the line that delivery writes.
    alignas(64) std::atomic<bool> registered_{false};
    uint32_t channel_;
    alignas(64) mutable std::mutex mutex_;
    ReportCallback callback_;
    // The thread that runs this slot's callback right now (it holds mutex_).
    std::atomic<std::thread::id> delivering_{};
};

} // namespace kestrix
