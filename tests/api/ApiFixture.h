#pragma once
// The simulated device opened through the C API: the connection handle, the
// handles of its channels 0 (the device's own), 1 (LIN) and 2 (CAN), and the
// texts the library reports.

#include "device/SimFixture.h"
#include "core/MessageHandler.h"
#include "core/PropertyManagerInterface.h"
#include "core/SharedObject.h"
#include "kestrix/kestrix.h"
#include "simdevice/SimCatalog.h"
#include "simdevice/SimReports.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace kxtest {

inline kxsim::DeviceConfig apiDeviceConfig()
{
    kxsim::DeviceConfig config;
    kxsim::configureForProtocolVersion(config, 6);
    config.channels = {{0, 99, "DEVICE"}, {1, 0, "LIN1"}, {2, 1, "CAN1", 500000}};
    return config;
}

// The library object behind an open handle, as the registry resolves it.
template <class T>
T& objectBehind(KXC_HANDLE handle)
{
    const SharedObject::InterfacePtr face = SharedObject::lookup(handle);
    T* object = face ? dynamic_cast<T*>(face->getSharedBaseItem().get()) : nullptr;
    if (!object)
        throw std::logic_error("no such object behind the handle");
    return *object;
}

// Whether a handle is the address of its object (or of the object's face):
// an object made later where this one was could then meet the handle. A
// sanitizer's allocator rarely hands an address out again soon, so tests ask
// this as well as comparing the handles of successive objects.
inline bool isAddressOfItsObject(KXC_HANDLE handle)
{
    const SharedObject::InterfacePtr face = SharedObject::lookup(handle);
    return face && (face.get() == handle || dynamic_cast<void*>(face.get()) == handle ||
                    face->getSharedBaseItem().get() == handle);
}

inline KXC_HANDLE openThroughApi(kxsim::LinkKind kind, const kxsim::SimDevice& device)
{
    switch (kind) {
    case kxsim::LinkKind::Pty: {
        const std::string path = device.ptyPath();
        kestrix::setSerialPortPathResolver([path](uint32_t port) {
            return port == kSimPort ? path : "/dev/ttyUSB" + std::to_string(port);
        });
        return KXC_open(kSimPort);
    }
    case kxsim::LinkKind::Udp: return KXC_openNet("127.0.0.1", device.port());
    case kxsim::LinkKind::Tcp: {
        _KXC_PORTINFO port{};
        port.portNr = device.port();
        port.type = 2;
        std::strcpy(port.device, "127.0.0.1");
        return KXC_openPort(port);
    }
    }
    return nullptr;
}

struct ApiDevice {
    std::unique_ptr<kxsim::SimDevice> device;
    KXC_HANDLE connection = nullptr;
    KXC_HANDLE channel0 = nullptr;
    KXC_HANDLE lin = nullptr;
    KXC_HANDLE can = nullptr;

    explicit ApiDevice(kxsim::LinkKind kind = kxsim::LinkKind::Udp,
                       const std::function<void(kxsim::DeviceConfig&)>& tweak = {})
    {
        kxsim::DeviceConfig config = apiDeviceConfig();
        if (tweak)
            tweak(config);
        device = std::make_unique<kxsim::SimDevice>(kind, config);
        device->start();
        connection = openThroughApi(kind, *device);
        channel0 = KXC_getChannelHandle(connection, 0);
        lin = KXC_getChannelHandle(connection, 1);
        can = KXC_getChannelHandle(connection, 2);
    }
    ~ApiDevice()
    {
        KXC_close(connection);
        device->stop();
        kestrix::setSerialPortPathResolver({});
    }
    ApiDevice(const ApiDevice&) = delete;
    ApiDevice& operator=(const ApiDevice&) = delete;

    // Whether the device received a command of that name since its history
    // was last cleared.
    bool receivedCommand(const char* name) const
    {
        const auto history = device->received();
        return std::any_of(history.begin(), history.end(), [name](const auto& r) { return r.name == name; });
    }

    // The library object behind the handle, while it is open.
    kestrix::Connection& object() const { return objectBehind<kestrix::Connection>(connection); }

    // A frame report of the LIN channel: id, data, checksum.
    void sendFrame(uint8_t id, std::vector<uint8_t> data, int32_t deviceTime = 1000, int32_t chid = 1)
    {
        std::vector<uint8_t> bytes(data.size() + 2, 0x55);
        bytes.front() = id;
        std::copy(data.begin(), data.end(), bytes.begin() + 1);
        device->send(kxsim::reports::frep(chid, deviceTime, 0, bytes));
    }
};

inline std::string lastError()
{
    return debug::getMessageHandler().getLastError();
}

// Every message of one category while it lives; an action may watch the
// messages of every category.
class MessageCollector {
public:
    explicit MessageCollector(std::string category) : category_(std::move(category))
    {
        debug::getMessageHandler().registerCallback(
            [this](int, const std::string&, int, const std::string&, const std::string& category,
                   const std::string& text) {
                if (category == category_) {
                    std::lock_guard<std::mutex> guard(mutex_);
                    texts_.push_back(text);
                }
                if (onMessage_)
                    onMessage_(category, text);
            });
    }
    ~MessageCollector() { debug::getMessageHandler().registerCallback({}); }

    std::vector<std::string> texts() const
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return texts_;
    }
    void clear()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        texts_.clear();
    }
    void onMessage(std::function<void(const std::string& category, const std::string& text)> action)
    {
        onMessage_ = std::move(action);
    }

private:
    std::string category_;
    mutable std::mutex mutex_;
    std::vector<std::string> texts_;
    std::function<void(const std::string&, const std::string&)> onMessage_;
};

} // namespace kxtest
