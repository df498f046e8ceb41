#pragma once
// A worker thread that runs a stored function with a stored tuple of
// arguments: the body calls function(arguments).

#include <tuple>
#include <utility>

#include "core/AbstractThread.h"

namespace utils {

template <class Function, class... Args>
class LambdaThread : public AbstractThread {
public:
    LambdaThread(std::string name, Function function, Args... args)
        : AbstractThread(std::move(name), false), function_(std::move(function)),
          arguments_(std::move(args)...)
    {
    }
    // The body uses the function and the arguments: wait for it before they go.
    ~LambdaThread() override
    {
        stop();
        join();
    }

protected:
    void threadFunction() override { function_(arguments_); }

private:
    Function function_;
    std::tuple<Args...> arguments_;
};

} // namespace utils
