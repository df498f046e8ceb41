#pragma once
// Diagnostic objects reached through the handle API alone: a bus channel
// without a device, its ISO-TP protocol made by "new_iso_tp_protocol", and
// readers that turn each KXC_get* call into a value and its code.

#include "channel/Channel.h"
#include "core/SharedObject.h"
#include "diag/ServiceISOTP.h"
#include "kestrix/kestrix.h"
#include "kestrix/kx_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace kxtest {

using Bytes = std::vector<uint8_t>;

template <class V>
struct Read {
    int code;
    V value;
};

inline Read<uint64_t> getU(KXC_HANDLE handle, const char* path)
{
    uint64_t value = 0;
    const int code = KXC_getUnsignedNumber(handle, path, &value);
    return {code, value};
}

inline Read<int64_t> getS(KXC_HANDLE handle, const char* path)
{
    int64_t value = 0;
    const int code = KXC_getSignedNumber(handle, path, &value);
    return {code, value};
}

// Bytes of a binary property, read into a buffer of capacity bytes.
inline Read<Bytes> getBytes(KXC_HANDLE handle, const char* path, uint32_t capacity = 8192)
{
    Bytes buffer(capacity);
    uint32_t length = capacity;
    const int code = KXC_getBinary(handle, path, buffer.data(), &length);
    buffer.resize(std::min(length, capacity));
    return {code, buffer};
}

inline std::string getText(KXC_HANDLE handle, const char* path)
{
    char buffer[512] = {};
    uint32_t length = sizeof buffer;
    if (KXC_getBinary(handle, path, reinterpret_cast<uint8_t*>(buffer), &length) != KXC_OK)
        return "<failed>";
    return buffer;
}

inline int setBytes(KXC_HANDLE handle, const char* path, const Bytes& bytes)
{
    return KXC_setBinary(handle, path, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

inline std::string listing(KXC_HANDLE handle, const char* kind)
{
    std::string text(16384, '\0');
    uint32_t size = static_cast<uint32_t>(text.size());
    if (KXC_discover(handle, kind, text.data(), &size) != KXC_OK)
        return "<failed>";
    text.resize(size - 1);
    return text;
}

// The library object behind a handle.
template <class C>
std::shared_ptr<C> objectOf(KXC_HANDLE handle)
{
    const auto face = SharedObject::lookup(static_cast<SharedObject::Handle>(handle));
    return face ? std::dynamic_pointer_cast<C>(face->getSharedBaseItem()) : nullptr;
}

// A bus channel of one kind with the ISO-TP protocol "diag".
struct StandAloneProtocol {
    explicit StandAloneProtocol(uint16_t kind)
        : channel(std::make_shared<kestrix::Channel>(nullptr, 1, kind)),
          channelHandle(SharedObject::getHandle(channel->getPropertyManager()))
    {
        EXPECT_EQ(KXC_createHandle(channelHandle, "new_iso_tp_protocol=diag", &protocol), KXC_OK);
    }
    ~StandAloneProtocol()
    {
        for (KXC_HANDLE handle : made)
            KXC_releaseHandle(handle);
        KXC_releaseHandle(protocol);
        KXC_releaseHandle(channelHandle);
    }
    StandAloneProtocol(const StandAloneProtocol&) = delete;
    StandAloneProtocol& operator=(const StandAloneProtocol&) = delete;

    // A handle made by KXC_createHandle from the protocol, or null.
    KXC_HANDLE create(const char* path)
    {
        KXC_HANDLE handle = nullptr;
        if (KXC_createHandle(protocol, path, &handle) != KXC_OK)
            return nullptr;
        made.push_back(handle);
        return handle;
    }
    uint64_t serviceCount() { return getU(protocol, "service_count").value; }

    std::shared_ptr<kestrix::Channel> channel;
    KXC_HANDLE channelHandle = nullptr;
    KXC_HANDLE protocol = nullptr;
    std::vector<KXC_HANDLE> made;
};

inline _KXC_JUMBO_FRAME jumboFrame(uint32_t id, const Bytes& data)
{
    _KXC_JUMBO_FRAME frame{};
    frame.frameId = id;
    frame.length = static_cast<uint32_t>(data.size());
    std::memcpy(frame.data, data.data(), data.size());
    return frame;
}

} // namespace kxtest
