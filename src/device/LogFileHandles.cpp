/*
 * Keeps a single atomic pointer to the handle implementation and falls back to a stateless object
 * that refuses each call, so callers of installed() need no null check.
 */
#include "device/LogFileHandles.h"

#include <atomic>

namespace kestrix {
namespace {

class NoHandles final : public LogFileHandles {
public:
    int createHandle(KXC_HANDLE, const char*, KXC_HANDLE*) override { return KXC_ERR_NOT_AVAILABLE; }
    int releaseHandle(KXC_HANDLE) override { return KXC_ERR_NOT_AVAILABLE; }
    int destroy(KXC_HANDLE) override { return KXC_ERR_NOT_AVAILABLE; }
    int setBinary(KXC_HANDLE, const char*, const uint8_t*, uint32_t) override { return KXC_ERR_NOT_AVAILABLE; }
    int setUnsignedNumber(KXC_HANDLE, const char*, uint64_t) override { return KXC_ERR_NOT_AVAILABLE; }
};

NoHandles none;
std::atomic<LogFileHandles*> current{nullptr};

} // namespace

LogFileHandles& LogFileHandles::installed()
{
    LogFileHandles* handles = current.load();
    return handles ? *handles : none;
}

void LogFileHandles::install(LogFileHandles* handles)
{
    // Only the pointer is kept, so the object must outlive its use; null brings the fallback back.
    current.store(handles);
}

} // namespace kestrix
