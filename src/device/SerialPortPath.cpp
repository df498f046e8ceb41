#include "device/SerialPortPath.h"

#include <mutex>

namespace kestrix {
namespace {

struct ResolverSlot {
    std::mutex mutex;
    SerialPortPathResolver resolver;
};

ResolverSlot& slot()
{
    static ResolverSlot instance;
    return instance;
}

} // namespace

void setSerialPortPathResolver(SerialPortPathResolver resolver)
{
    std::lock_guard<std::mutex> guard(slot().mutex);
    slot().resolver = std::move(resolver);
}

std::string serialPortPath(uint32_t port)
{
    SerialPortPathResolver resolver;
    {
        std::lock_guard<std::mutex> guard(slot().mutex);
        resolver = slot().resolver;
    }
    if (resolver)
        return resolver(port);
    return "/dev/ttyUSB" + std::to_string(port);
}

} // namespace kestrix
