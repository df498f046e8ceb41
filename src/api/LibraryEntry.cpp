// The library's entry point and its byte-string exports.

#include "core/SharedObject.h"
#include "kestrix/kestrix.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kProcessDetach = 0;
// The byte length stands before the string, two zero bytes after it.
constexpr std::size_t kLengthBytes = sizeof(uint32_t);
constexpr std::size_t kTerminatorBytes = 2;

} // namespace

int DllMain(void* module, uint32_t reason, void* reserved)
{
    (void)reserved;
    // Unloading: the registry's own end then leaves open connections alone.
    if (reason == kProcessDetach && module)
        SharedObject::setUnloading(SharedObject::instance(), true);
    return 1;
}

KX_BSTR SysAllocStringByteLen(const char* psz, uint32_t len)
{
    auto* block = static_cast<char*>(std::malloc(kLengthBytes + std::size_t{len} + kTerminatorBytes));
    if (!block)
        return nullptr;
    std::memcpy(block, &len, kLengthBytes);
    char* bytes = block + kLengthBytes;
    if (psz)
        std::memcpy(bytes, psz, len);
    else
        std::memset(bytes, 0, len);
    std::memset(bytes + len, 0, kTerminatorBytes);
    return bytes;
}

uint32_t SysStringByteLen(KX_BSTR bstr)
{
    if (!bstr)
        return 0;
    uint32_t len = 0;
    std::memcpy(&len, bstr - kLengthBytes, kLengthBytes);
    return len;
}

void SysFreeString(KX_BSTR bstr)
{
    if (bstr)
        std::free(bstr - kLengthBytes);
}

KX_BSTR KX_conv_CSTR_BSTR(const char* text)
{
    return SysAllocStringByteLen(text, text ? static_cast<uint32_t>(std::strlen(text)) : 0);
}
