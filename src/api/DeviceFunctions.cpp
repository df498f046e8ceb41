// The device and channel exports: opening and closing connections, the port
// search and port texts, channel handles and descriptions, the device's
// identity and the reset.

#include "api/ExportFrame.h"
#include "channel/Channel.h"
#include "core/NumberConversion.h"
#include "core/SharedObject.h"
#include "device/Connection.h"
#include "device/DeviceConnection.h"
#include "device/NetworkDiscovery.h"
#include "device/NetDeviceConnection.h"
#include "diag/Protocol_ISO_TP.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

using namespace kestrix;
using namespace kestrix::api;

namespace {

// Registers an established connection and answers its handle; 0 otherwise.
// Its channels' ISO-TP protocols are the diagnostic layer's, also in a
// program that links only the objects it calls.
KXC_HANDLE handOut(const std::shared_ptr<ConnectionBase>& connection)
{
    installIsoTpProtocol();
    return connection ? registerConnection(connection) : nullptr;
}

KXC_HANDLE openNetwork(const std::string& address, uint32_t port, uint32_t type)
{
    auto* transport = new NetDeviceConnection(address, port, static_cast<ConnectionType>(type));
    // The factory owns the transport of every type it knows; the others come back.
    std::shared_ptr<ConnectionBase> connection = ConnectionBase::create(transport, type);
    if (!connection && type != static_cast<uint32_t>(ConnectionType::Udp) &&
        type != static_cast<uint32_t>(ConnectionType::Tcp) && type != static_cast<uint32_t>(ConnectionType::Ascii))
        delete transport;
    return handOut(connection);
}

// ---- port texts ----------------------------------------------------------------

// A port text's numbers: the whole text decimal, of 32-bit signed range.
constexpr utils::IntegerForm kPortTextNumber = utils::number_form::WholeDecimal.within(INT32_MIN, INT32_MAX);

bool parseUrlPort(const std::string& text, _KXC_PORTINFO& info)
{
    int64_t value = 0;
    if (!utils::readInteger(text, kPortTextNumber, value))
        return false;
    info.portNr = static_cast<uint32_t>(value);
    return true;
}

bool isDottedIPv4(const std::string& text)
{
    std::size_t from = 0;
    for (int part = 0; part < 4; ++part) {
        const std::size_t dot = text.find('.', from);
        if ((part < 3) == (dot == std::string::npos))
            return false;
        const std::string_view number = std::string_view(text).substr(from, dot == std::string::npos ? dot : dot - from);
        int64_t value = 0;
        if (!utils::readInteger(number, kPortTextNumber, value) || value < 0 || value > 255)
            return false;
        from = dot + 1;
    }
    return true;
}

void copyField(char (&field)[256], const std::string& text)
{
    const std::size_t n = text.size() < sizeof field - 1 ? text.size() : sizeof field - 1;
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

constexpr const char* kUrlSchemes[] = {"serial://", "tcp://", "udp://", "ascii://"};

// Fills info from a port text; else the reason it is refused.
int convertUrl(const char* url, _KXC_PORTINFO& info, std::string& why)
{
    std::string text;
    for (std::size_t i = 0; i < 63 && url[i] != '\0'; ++i) {
        if (!std::isspace(static_cast<unsigned char>(url[i])))
            text += url[i];
    }
    if (text.empty()) {
        why = "it holds only white space";
        return KXC_ERR_INVALID_PARAMETER;
    }
    std::memset(&info, 0, sizeof info);

    const std::string plain = text.rfind("COM", 0) == 0 ? text.substr(3) : text;
    if (int64_t number = 0; utils::readInteger(plain, kPortTextNumber, number)) {
        if (number < 0) {
            why = "the port number is negative";
            return KXC_ERR_INVALID_PARAMETER;
        }
        info.portNr = static_cast<uint32_t>(number);
        return KXC_OK;
    }

    bool known = false;
    for (const char* scheme : kUrlSchemes)
        known = known || text.rfind(scheme, 0) == 0;
    if (!known) {
        why = "it is no port number and starts with none of serial://, tcp://, udp://, ascii://";
        return KXC_ERR_INVALID_PARAMETER;
    }
    const std::size_t separator = text.find("://");
    info.type = static_cast<uint32_t>(urlTypeFromScheme(text.substr(0, separator)));
    std::string address = text.substr(separator + 3);
    if (const std::size_t com = address.find("COM"); com != std::string::npos)
        address = address.substr(com + 3);
    if (const std::size_t query = address.find('?'); query != std::string::npos) {
        copyField(info.name, address.substr(query + 1));
        address.resize(query);
    }

    bool ok = false;
    if (info.type == static_cast<uint32_t>(ConnectionType::Serial)) {
        ok = parseUrlPort(address, info);
    } else if (const std::size_t colon = address.find(':'); colon != std::string::npos) {
        const std::string host = address.substr(0, colon);
        copyField(info.device, host);
        ok = parseUrlPort(address.substr(colon + 1), info) && isDottedIPv4(host);
    }
    if (!ok) {
        why = info.type == static_cast<uint32_t>(ConnectionType::Serial)
                  ? "its port is no decimal number"
                  : "it has no dotted IPv4 address and decimal port (a.b.c.d:port)";
        std::memset(&info, 0, sizeof info);
        return KXC_ERR_INVALID_PARAMETER;
    }
    return KXC_OK;
}

} // namespace

KXC_HANDLE KXC_open(uint32_t port)
{
    CallTrace trace("KXC_open", TraceUnsigned{"port", port});
    return trace.result(handOut(ConnectionBase::createSerial(port, static_cast<uint32_t>(ConnectionType::Serial))));
}

KXC_HANDLE KXC_openNet(const char* ip, int port)
{
    CallTrace trace("KXC_openNet", TraceText{"ip", ip}, TraceSigned{"port", port});
    if (!ip) {
        failNull("ip");
        return trace.result(KXC_HANDLE{});
    }
    return trace.result(
        openNetwork(ip, static_cast<uint32_t>(port), static_cast<uint32_t>(ConnectionType::Udp)));
}

namespace kestrix::api {

KXC_HANDLE openPort(const char* function, const _KXC_PORTINFO& port)
{
    if (static_cast<int32_t>(port.type) < 0) {
        failArgument("port type " + std::to_string(static_cast<int32_t>(port.type)) + " is negative");
        return nullptr;
    }
    // The kinds of connection are 0 to 3 (ConnectionType).
    if (port.type > static_cast<uint32_t>(ConnectionType::Ascii)) {
        failArgument(std::string(function) + ": port type " + std::to_string(port.type) +
                     " is no kind of connection (0 serial, 1 UDP, 2 TCP, 3 text lines over TCP)");
        return nullptr;
    }
    if (port.type == static_cast<uint32_t>(ConnectionType::Serial))
        return KXC_open(port.portNr);
    return openNetwork(std::string(port.device, strnlen(port.device, sizeof port.device)), port.portNr, port.type);
}

} // namespace kestrix::api

KXC_HANDLE KXC_openPort(_KXC_PORTINFO port)
{
    return openPort("KXC_openPort", port);
}

KXC_HANDLE KXC_openUSB(void)
{
    return nullptr;
}

int KXC_convertUrl(const char* url, _KXC_PORTINFO* portInfo)
{
    static std::mutex conversion;
    if (!url)
        return failNull("url");
    if (!portInfo)
        return failNull("portInfo");
    if (url[0] == '\0')
        return failArgument("url should not be empty");
    std::lock_guard<std::mutex> guard(conversion);
    std::string why;
    const int code = convertUrl(url, *portInfo, why);
    if (code != KXC_OK)
        return failArgument("port text \"" + std::string(url, strnlen(url, 63)) + "\" is refused: " + why);
    return code;
}

int KXC_close(KXC_HANDLE handle)
{
    CallTrace trace("KXC_close", TracePointer{"handle", handle});
    if (!resolveAnyConnection(handle))
        return trace.result(KXC_ERR_INVALID_HANDLE);
    SharedObject::close(static_cast<SharedObject::Handle>(handle));
    return trace.result(KXC_OK);
}

int KXC_closeAll(void)
{
    CallTrace trace("KXC_closeAll");
    SharedObject::releaseAll();
    return trace.result(KXC_OK);
}

int KXC_getKestrixPortsTimout(_KXC_PORTINFO* portListToBeFilled, const int* pFoundPortCount, int timoutms)
{
    CallTrace trace("KXC_getKestrixPortsTimout", TracePointer{"portListToBeFilled", portListToBeFilled},
                    TracePointer{"pFoundPortCount", pFoundPortCount}, TraceSigned{"timoutms", timoutms});
    if (!portListToBeFilled && pFoundPortCount && *pFoundPortCount > 0)
        return trace.result(failNull("portListToBeFilled"));
    int32_t found = DeviceConnection::enumeratePorts(portListToBeFilled, pFoundPortCount);
    // The network devices fill the records the serial ports left.
    if (timoutms >= 1 && pFoundPortCount && found >= 0 && found < *pFoundPortCount) {
        const int32_t room = *pFoundPortCount - found;
        found += discoverNetworkDevices(portListToBeFilled + found, &room, timoutms, discoveryPlace());
    }
    return trace.result(found);
}

int KXC_getKestrixPorts(_KXC_PORTINFO* portListToBeFilled, const int* pFoundPortCount)
{
    return KXC_getKestrixPortsTimout(portListToBeFilled, pFoundPortCount, 0);
}

int KXC_getChannelCount(KXC_HANDLE handle)
{
    CallTrace trace("KXC_getChannelCount", TracePointer{"handle", handle});
    const std::shared_ptr<Connection> connection = resolveConnection(handle);
    if (!connection)
        return trace.result(KXC_ERR_INVALID_HANDLE);
    std::lock_guard<std::mutex> guard(connection->getConnectionMutex());
    return trace.result(static_cast<int>(connection->getChildrenCopy(typeid(Channel)).size()));
}

KXC_HANDLE KXC_getChannelHandle(KXC_HANDLE handle, int channelID)
{
    CallTrace trace("KXC_getChannelHandle", TracePointer{"handle", handle}, TraceSigned{"channelID", channelID});
    const std::shared_ptr<Connection> connection = resolveConnection(handle);
    if (!connection)
        return trace.result(KXC_HANDLE{});
    Channel* channel =
        channelID < 0 || channelID > 0xFFFF ? nullptr : connection->getChannelByNumber(static_cast<uint32_t>(channelID));
    if (!channel) {
        failArgument("the connection has no channel number " + std::to_string(channelID));
        return trace.result(KXC_HANDLE{});
    }
    return trace.result(channelHandle(channel));
}

int KXC_getChannelInfo(KXC_HANDLE handle, _KXC_CHANNELINFO* pinfo)
{
    CallTrace trace("KXC_getChannelInfo", TracePointer{"handle", handle}, TracePointer{"pinfo", pinfo});
    const ChannelCall channel = resolveChannel(handle);
    if (!channel)
        return trace.result(KXC_ERR_INVALID_HANDLE);
    if (!pinfo)
        return trace.result(failNull("pinfo"));
    *pinfo = channel->getChannelInfo();
    pinfo->sectionNr = channel->sectionNumber();
    return trace.result(KXC_OK);
}

int KXC_getHWType(KXC_HANDLE handle)
{
    CallTrace trace("KXC_getHWType", TracePointer{"handle", handle});
    const std::shared_ptr<Connection> connection = resolveConnection(handle);
    if (!connection)
        return trace.result(KXC_ERR_INVALID_HANDLE);
    return trace.result(static_cast<int>(connection->getTargetId().hwtype));
}

int KXC_getTargetID(KXC_HANDLE handle, _KXC_TARGETID* targetID)
{
    CallTrace trace("KXC_getTargetID", TracePointer{"handle", handle}, TracePointer{"targetID", targetID});
    const std::shared_ptr<Connection> connection = resolveConnection(handle);
    if (!connection)
        return trace.result(KXC_ERR_INVALID_HANDLE);
    if (!targetID)
        return trace.result(failNull("targetID"));
    *targetID = connection->getTargetId();
    return trace.result(KXC_OK);
}

int KXC_Reset(KXC_HANDLE handle)
{
    CallTrace trace("KXC_Reset", TracePointer{"handle", handle});
    ChannelCall channel = resolveChannel(handle);
    if (!channel) {
        // A connection acts through its own channel, number 0.
        if (const std::shared_ptr<Connection> connection = resolveConnection(handle)) {
            if (Channel* device = connection->findChannelByNumber(0)) {
                channel.channel = std::static_pointer_cast<Channel>(device->getSharedPtr());
                channel.connection = connection;
            }
        }
    }
    if (!channel)
        return trace.result(KXC_ERR_INVALID_HANDLE);
    return trace.result(channel->executeReset().getCode());
}
