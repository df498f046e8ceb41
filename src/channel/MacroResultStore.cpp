#include "channel/MacroResultStore.h"

namespace kestrix {

bool MacroResultStore::get(uint16_t macro, MacroResult& out) const
{
    std::lock_guard<std::mutex> guard(mutex_);
    const auto it = results_.find(macro);
    if (it == results_.end())
        return false;
    out = it->second;
    return true;
}

void MacroResultStore::set(uint16_t macro, uint32_t status, uint64_t value, const std::string& text)
{
    {
        std::lock_guard<std::mutex> guard(mutex_);
        results_.insert_or_assign(macro, MacroResult(macro, status, value, text));
    }
    changed_.notify_all();
}

void MacroResultStore::erase(uint16_t macro)
{
    std::lock_guard<std::mutex> guard(mutex_);
    results_.erase(macro);
}

void MacroResultStore::clear()
{
    std::lock_guard<std::mutex> guard(mutex_);
    results_.clear();
}

bool MacroResultStore::waitForResult(uint16_t macro, std::chrono::milliseconds timeout, MacroResult& out) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock<std::mutex> lock(mutex_);
    const auto finished = [&] {
        const auto it = results_.find(macro);
        return it != results_.end() && it->second.getStatus() != 0;
    };
    if (!changed_.wait_until(lock, deadline, finished))
        return false;
    out = results_.find(macro)->second;
    return true;
}

} // namespace kestrix
