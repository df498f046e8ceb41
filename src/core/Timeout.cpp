/*
 * Keeps start and stop as clock readings, with -1 for not set, and works out elapsed and remaining
 * time anew at each question. Each value is a separate atomic, read one after another.
 */
#include "core/Timeout.h"

#include <algorithm>
#include <chrono>

namespace utils {

int64_t Timeout::steadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

Timeout::Timeout(int64_t timeoutMs, Clock clock) : timeout_(timeoutMs), clock_(clock) {}

void Timeout::start()
{
    start_.store(clock_());
}

void Timeout::stop()
{
    if (start_.load() != -1) {
        stop_.store(clock_());
    }
}

void Timeout::reset()
{
    start_.store(-1);
    stop_.store(-1);
}

void Timeout::extend(int64_t ms)
{
    // Moves the limit, not the start: 500 ms extended by 200 expire 700 ms after the start.
    timeout_.fetch_add(ms);
}

int64_t Timeout::elapsed() const
{
    const int64_t stopped = stop_.load();
    return (stopped != -1 ? stopped : clock_()) - start_.load();
}

int64_t Timeout::remaining() const
{
    return std::max<int64_t>(0, timeout_.load() - elapsed());
}

bool Timeout::isTimeout() const
{
    // Without the first test, the -1 of an unstarted wait would count as a start time and give now
    // + 1 as elapsed.
    return start_.load() != -1 && elapsed() >= timeout_.load();
}

std::string Timeout::toString() const
{
    return "Timeout data: Start=" + std::to_string(start_.load()) + ", Stop=" +
           std::to_string(stop_.load()) + ", Timeout=" + std::to_string(timeout_.load()) +
           ", Elapsed=" + std::to_string(elapsed()) + ", IsTimeout=" + (isTimeout() ? "1" : "0");
}

} // namespace utils
