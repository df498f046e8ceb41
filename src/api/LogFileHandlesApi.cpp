// The handle API as the log-command interpreter of device/ uses it.

#include "device/LogFileHandles.h"

namespace kestrix {
namespace {

class ApiHandles final : public LogFileHandles {
public:
    int createHandle(KXC_HANDLE parent, const char* path, KXC_HANDLE* handle) override
    {
        return KXC_createHandle(parent, path, handle);
    }
    int releaseHandle(KXC_HANDLE handle) override { return KXC_releaseHandle(handle); }
    int destroy(KXC_HANDLE handle) override { return KXC_destroy(handle); }
    int setBinary(KXC_HANDLE handle, const char* name, const uint8_t* data, uint32_t length) override
    {
        return KXC_setBinary(handle, name, data, length);
    }
    int setUnsignedNumber(KXC_HANDLE handle, const char* name, uint64_t value) override
    {
        return KXC_setUnsignedNumber(handle, name, value);
    }
};

ApiHandles handles;
[[maybe_unused]] const bool kInstalled = (LogFileHandles::install(&handles), true);

} // namespace
} // namespace kestrix
