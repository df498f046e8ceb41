#pragma once
// What the interpreter of a device's log commands needs of the handle API:
// it makes, sets and ends its log files through handles, as an application
// does, so that a log file a device made behaves as one an application made.
// The handle API implements it with its C functions and installs it when the
// library loads; before that every call answers KXC_ERR_NOT_AVAILABLE.

#include <cstdint>

#include "kestrix/kestrix.h"

namespace kestrix {

class LogFileHandles {
public:
    virtual int createHandle(KXC_HANDLE parent, const char* path, KXC_HANDLE* handle) = 0;
    virtual int releaseHandle(KXC_HANDLE handle) = 0;
    virtual int destroy(KXC_HANDLE handle) = 0;
    virtual int setBinary(KXC_HANDLE handle, const char* name, const uint8_t* data, uint32_t length) = 0;
    virtual int setUnsignedNumber(KXC_HANDLE handle, const char* name, uint64_t value) = 0;

    static LogFileHandles& installed();
    static void install(LogFileHandles* handles);

protected:
    ~LogFileHandles() = default;
};

} // namespace kestrix
