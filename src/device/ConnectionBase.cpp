/*
 * Builds device connections and keeps their common state. create looks the type up in kKinds; the
 * constructor of the chosen kind opens the transport, and probe then runs the virtual initialize,
 * which has to wait until the object is complete. A connection that does not end up Established is
 * dropped, so callers get a working one or an empty pointer.
 */
#include "device/ConnectionBase.h"

#include "device/BaseDeviceConnection.h"
#include "device/Connection.h"
#include "device/ConnectionASCII.h"
#include "device/DeviceConnection.h"

#include <cstring>

namespace kestrix {
namespace {

constexpr const char* kStateNames[] = {
    "Uninitialized", "Connected", "Established", "SectionDownloading",
    "SdfDownloading", "Closing",  "Closed",      "Error",
};

struct SchemeRow {
    const char* word;
    int32_t type;
};

// The numbers are what urlTypeFromScheme returns; kKinds below is searched by ConnectionType
// instead.
constexpr SchemeRow kSchemes[] = {
    {"serial", 0},
    {"udp", 1},
    {"tcp", 2},
    {"ascii", 3},
};

// The connection kinds by connection type; types without a row build nothing.
using Maker = std::shared_ptr<ConnectionBase> (*)(BaseDeviceConnection*);

std::shared_ptr<ConnectionBase> makeConnection(BaseDeviceConnection* transport)
{
    return std::make_shared<Connection>(transport);
}

std::shared_ptr<ConnectionBase> makeConnectionASCII(BaseDeviceConnection* transport)
{
    return std::make_shared<ConnectionASCII>(transport);
}

struct KindRow {
    uint32_t type;
    Maker make;
};

constexpr KindRow kKinds[] = {
    {static_cast<uint32_t>(ConnectionType::Serial), makeConnection},
    {static_cast<uint32_t>(ConnectionType::Udp), makeConnection},
    {static_cast<uint32_t>(ConnectionType::Tcp), makeConnection},
    {static_cast<uint32_t>(ConnectionType::Ascii), makeConnectionASCII},
};

} // namespace

const char* connectionStateName(int32_t state)
{
    // Checks both ends, since setState accepts any integer and the table has names for 0 to 7
    // only.
    if (state < 0 || state >= static_cast<int32_t>(std::size(kStateNames)))
        return "Unknown";
    return kStateNames[state];
}

ConnectionBase::ConnectionBase(BaseDeviceConnection* transport) : transport_(transport)
{
    if (transport_)
        setState(transport_->open() ? ConnectionState::Connected : ConnectionState::Error);
}

ConnectionBase::~ConnectionBase() = default;

std::shared_ptr<utils::PropertyManagerInterface> ConnectionBase::getPropertyManager()
{
    std::shared_ptr<utils::BaseItem> self = sharedFromThisOrNull();
    if (!self)
        return {};
    // Shares the reference count of self but points to the property face of this object, so
    // holding the face keeps the whole connection alive.
    return std::shared_ptr<utils::PropertyManagerInterface>(self, this);
}

void ConnectionBase::setState(int32_t state)
{
    const int32_t old = state_.load();
    // Setting the same state again logs nothing, as when probe sets Established after an
    // initialize that already did.
    if (old != state && transport_) {
        transport_->getDebugLog().logf(3, "ConnectionState changed from %s to %s",
                                       connectionStateName(old), connectionStateName(state));
    }
    state_.store(state);
}

void ConnectionBase::probe()
{
    setState(initialize() ? ConnectionState::Established : ConnectionState::Error);
}

void ConnectionBase::shutdown()
{
    // Makes a repeated call harmless, for example destroy followed by the destructor of a derived
    // class.
    if (isState(ConnectionState::Closing) || isState(ConnectionState::Closed))
        return;
    setState(ConnectionState::Closing);
    (void)close();
    setState(ConnectionState::Closed);
}

std::shared_ptr<ConnectionBase> ConnectionBase::create(BaseDeviceConnection* transport,
                                                       uint32_t type)
{
    Maker make = nullptr;
    for (const KindRow& row : kKinds) {
        if (row.type == type)
            make = row.make;
    }
    if (!make)
        return {};
    std::shared_ptr<ConnectionBase> connection = make(transport);
    // A transport that did not open leaves the state at Error, and initialize is not run.
    if (connection->isState(ConnectionState::Connected))
        connection->probe();
    if (!connection->isState(ConnectionState::Established))
        return {};
    return connection;
}

std::shared_ptr<ConnectionBase> ConnectionBase::createSerial(uint32_t port, uint32_t type)
{
    auto* transport = new DeviceConnection(port);
    std::shared_ptr<ConnectionBase> connection = create(transport, type);
    // An unknown type leaves the transport with us.
    bool known = false;
    for (const KindRow& row : kKinds)
        known = known || row.type == type;
    // For a known type the connection owns the transport, even one that create has already
    // dropped, so a delete here would be a second one.
    if (!known)
        delete transport;
    return connection;
}

int32_t urlTypeFromScheme(const std::string& word)
{
    for (const SchemeRow& row : kSchemes) {
        if (word == row.word)
            return row.type;
    }
    return -1;
}

} // namespace kestrix
