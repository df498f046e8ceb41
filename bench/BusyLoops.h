#pragma once
// Load for the benchmarks that must hold on a busy machine: busy loops on
// every processor, twice over, for as long as the object lives.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace kxbench {

class BusyLoops {
public:
    BusyLoops()
    {
        const unsigned count = 2 * std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < count; ++i)
            loops_.emplace_back([this] {
                volatile uint64_t spins = 0;
                while (!stop_.load(std::memory_order_relaxed))
                    spins = spins + 1;
            });
    }
    ~BusyLoops()
    {
        stop_.store(true);
        for (std::thread& loop : loops_)
            loop.join();
    }
    std::size_t size() const { return loops_.size(); }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> loops_;
};

} // namespace kxbench
