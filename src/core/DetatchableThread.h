#pragma once
// A worker thread that runs a function with a tuple of arguments and is
// detached right after the hand-over, so start can return while the function
// still runs and the thread object may be destroyed meanwhile.
//
// Function, arguments and the hand-over flag live in a state that the new
// thread shares from its creation on: a body that reaches the hand-over only
// after start gave up never touches the (possibly destroyed) thread object.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <tuple>
#include <utility>

#include "core/AbstractThread.h"

namespace utils {

template <class Function, class... Args>
class DetatchableThread : public AbstractThread {
public:
    static constexpr std::chrono::nanoseconds kHandOverWait = std::chrono::seconds(10);

    DetatchableThread(std::string name, Function function, Args... args)
        : DetatchableThread(std::move(name), kHandOverWait, std::move(function), std::move(args)...)
    {
    }
    // handOverWait: how long start waits for the new thread to take over.
    DetatchableThread(std::string name, std::chrono::nanoseconds handOverWait, Function function,
                      Args... args)
        : AbstractThread(std::move(name), true),
          state_(std::make_shared<State>(std::move(function), std::move(args)...)),
          handOverWait_(handOverWait)
    {
    }

    // 0 when the thread took over within the wait, -2 when the wait timed
    // out, -1 when no thread could be created. The thread is detached in the
    // first two cases.
    int start() override
    {
        auto* ticket = new std::shared_ptr<State>(state_);
        if (const int rc = startNative(&DetatchableThread::entry, ticket); rc != 0) {
            delete ticket;
            return rc;
        }
        bool started;
        {
            std::unique_lock<std::mutex> lock(state_->mutex);
            started = state_->condition.wait_for(lock, handOverWait_, [this] { return state_->started; });
        }
        detach();
        return started ? 0 : -2;
    }

protected:
    void threadFunction() override { run(state_); }

private:
    struct State {
        State(Function f, Args... a) : function(std::move(f)), arguments(std::move(a)...) {}
        Function function;
        std::tuple<Args...> arguments;
        bool started = false;
        std::mutex mutex;
        std::condition_variable condition;
    };

    static void* entry(void* ticket)
    {
        std::shared_ptr<State> state = std::move(*static_cast<std::shared_ptr<State>*>(ticket));
        delete static_cast<std::shared_ptr<State>*>(ticket);
        run(state);
        return nullptr;
    }

    // Copies function and arguments into this thread's own storage, signals
    // the hand-over, then runs the copy.
    static void run(const std::shared_ptr<State>& state)
    {
        Function function = state->function;
        std::tuple<Args...> arguments = state->arguments;
        {
            std::lock_guard<std::mutex> guard(state->mutex);
            state->started = true;
            state->condition.notify_all();
        }
        function(arguments);
    }

    std::shared_ptr<State> state_;
    std::chrono::nanoseconds handOverWait_;
};

} // namespace utils
