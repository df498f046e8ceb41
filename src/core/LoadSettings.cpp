#include "core/LoadSettings.h"

#include <atomic>
#include <mutex>

namespace utils {
namespace {

std::mutex gProgressLock;
std::shared_ptr<const ProgressCallback> gProgress;
std::atomic<bool> gCrcMismatchRaises{true};

} // namespace

std::shared_ptr<const ProgressCallback> getProgressCallback()
{
    std::lock_guard<std::mutex> guard(gProgressLock);
    return gProgress;
}

void registerProgressCallback(ProgressCallback callback)
{
    std::shared_ptr<const ProgressCallback> next;
    if (callback)
        next = std::make_shared<const ProgressCallback>(std::move(callback));
    {
        std::lock_guard<std::mutex> guard(gProgressLock);
        gProgress.swap(next);
    }
    // The function replaced is released outside the lock: its captures may
    // take locks of their own.
}

bool getSDFCRCMismatchRaisesError()
{
    return gCrcMismatchRaises.load(std::memory_order_relaxed);
}

void setSDFCRCMismatchRaisesError(bool raises)
{
    gCrcMismatchRaises.store(raises, std::memory_order_relaxed);
}

} // namespace utils
