#pragma once
// The common base of the device connections: the byte transport, the
// connection state with its logged changes, the shutdown, and the factory
// that hands out a connection only once it is established.

#include "core/BaseItem.h"
#include "device/ConnectionType.h"
#include "properties/PropertyManager.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace kestrix {

class BaseDeviceConnection;

enum class ConnectionState : int32_t {
    Uninitialized = 0,
    Connected = 1,
    Established = 2,
    SectionDownloading = 3,
    SdfDownloading = 4,
    Closing = 5,
    Closed = 6,
    Error = 7,
};

// The name printed in state-change lines; "Unknown" for other values.
const char* connectionStateName(int32_t state);

class ConnectionBase : public utils::BaseItem, public utils::PropertyManager<ConnectionBase> {
public:
    // Opens the transport at once when there is one: Connected when it
    // opens, Error otherwise; Uninitialized without a transport.
    explicit ConnectionBase(BaseDeviceConnection* transport);
    ~ConnectionBase() override;

    // The handle face, sharing the connection's ownership.
    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;
    std::shared_ptr<utils::BaseItem> getSharedBaseItem() override { return sharedFromThisOrNull(); }
    bool isDestroyable() override { return true; }
    // The handle API's close: the shutdown.
    void destroy() override { shutdown(); }

    virtual bool initialize() { return true; }
    virtual bool close() { return true; }

    int32_t getState() const { return state_.load(); }
    // Logs "ConnectionState changed from %s to %s" (level 3) when the state
    // changes and there is a transport.
    void setState(int32_t state);
    void setState(ConnectionState state) { setState(static_cast<int32_t>(state)); }
    bool isState(ConnectionState state) const { return getState() == static_cast<int32_t>(state); }

    // initialize, then Established or Error.
    void probe();
    // Closing, close, Closed; nothing when already closing or closed.
    void shutdown();

    BaseDeviceConnection* getTransport() const { return transport_; }

    // Builds the connection kind of the type over the transport, runs its
    // initialisation and answers it only when it is established; empty
    // otherwise. An unknown type builds nothing and leaves the transport with
    // the caller; for a known type the connection owns the transport.
    static std::shared_ptr<ConnectionBase> create(BaseDeviceConnection* transport, uint32_t type);
    // The handle face's create entry, beside the factory of the same name.
    using utils::PropertyManager<ConnectionBase>::create;
    // The same over the serial transport of a COM port number.
    static std::shared_ptr<ConnectionBase> createSerial(uint32_t port, uint32_t type);

protected:
    BaseDeviceConnection* transport_;

private:
    std::atomic<int32_t> state_{static_cast<int32_t>(ConnectionState::Uninitialized)};
};

// "serial" 0, "udp" 1, "tcp" 2, "ascii" 3, compared exactly; -1 otherwise.
int32_t urlTypeFromScheme(const std::string& word);

} // namespace kestrix
