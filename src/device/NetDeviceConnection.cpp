#include "device/NetDeviceConnection.h"

#include "device/poll_posix.h"
#include "device/serial_posix.h"
#include "device/socket_posix.h"
#include "core/ErrorStream.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace kestrix {
namespace {

std::atomic<int32_t> wsaStarted{0};

// Room for a device's bursts of reports while the receiver is held up.
constexpr int kDatagramReceiveBuffer = 8 * 1024 * 1024;
// More than the system charges a receive buffer for any one datagram.
constexpr int kMostChargePerDatagram = 128 * 1024;

// The fewest datagrams the system holds when it drops one for want of
// room: it drops only once its charges exceed the buffer, and may count a
// quarter of the buffer for datagrams already read.
uint32_t fullBufferDatagrams(int granted)
{
    return static_cast<uint32_t>(std::max(1, granted / 4 * 3 / kMostChargePerDatagram - 1));
}

void reportSocketError(const char* text, int error)
{
    debug::ErrorStream("", 0, "", "network.connect")
        << text << error << " " << serial_posix::errorText(error);
}

} // namespace

void NetDeviceConnection::reportConnectError(int error) const
{
    debug::ErrorStream stream("", 0, "", "network.connect");
    stream << "could not connect to device: " << address_ << " port " << port_ << ": ";
    if (port_ > 0xFFFF)
        stream << "the port is above 65535";
    else if (!socket_posix::isDottedIPv4(address_))
        stream << "the address is no dotted IPv4 address (four numbers 0 to 255 without leading zeros)";
    else
        stream << error << " " << serial_posix::errorText(error);
}

void startWsa()
{
    wsaStarted.fetch_add(1);
}

void stopWsa()
{
    const int32_t now = wsaStarted.fetch_sub(1) - 1;
    if (now < 0) {
        debug::ErrorStream("", 0, "", "network.stopwsa")
            << "stopWsa called too often. wsaStarted=" << wsaStarted.load();
    }
}

int32_t getWsaStarted()
{
    return wsaStarted.load();
}

NetDeviceConnection::NetDeviceConnection(const std::string& address, uint32_t port,
                                         ConnectionType type, const DebugLogPlace& logPlace)
    : BaseDeviceConnection(address, port, type, logPlace), address_(address), port_(port)
{
    startWsa();
}

NetDeviceConnection::~NetDeviceConnection()
{
    closeAndWait();
    stopWsa();
}

bool NetDeviceConnection::open()
{
    const ConnectionType type = getType();
    int error = 0;
    int fd = socket_posix::kInvalidSocket;
    if (type == ConnectionType::Udp)
        fd = socket_posix::createSocket(true, error);
    else if (type == ConnectionType::Tcp || type == ConnectionType::Ascii)
        fd = socket_posix::createSocket(false, error);
    if (fd == socket_posix::kInvalidSocket) {
        reportSocketError("could not create socket: ", error);
        return false;
    }
    if (type == ConnectionType::Udp) {
        receiveBufferSize_ = socket_posix::askReceiveBuffer(fd, kDatagramReceiveBuffer);
        fullBufferDatagrams_ = fullBufferDatagrams(receiveBufferSize_);
        readSinceLook_ = 0;
        keepsDatagram_ = false;
        const bool counted = socket_posix::countDrops(fd);
        getDebugLog().logf(3, "Socket receive buffer: %d bytes granted of %d asked%s", receiveBufferSize_,
                           kDatagramReceiveBuffer, counted ? "" : ", drops not counted");
    }
    // Bytes wake one sleeper only, on a stream as on datagrams: a caller
    // waiting for its answer reads it itself. Woken as well, the receiver
    // raced it for the answer and mostly won, and the caller then waited
    // for the hand-over.
    readWatch().watch(fd);
    socket_.open(fd);
    // The connect is bounded by the transport's command time-out.
    if (!socket_posix::connectSocket(fd, address_, port_, static_cast<int>(getDefaultTimeout()),
                                     error)) {
        reportConnectError(error);
        close();
        return false;
    }
    return true;
}

int NetDeviceConnection::takeSocket()
{
    return socket_.take();
}

void NetDeviceConnection::closeReleased(int fd)
{
    readWatch().forget(fd);
    int error = 0;
    if (fd >= 0 && wsaStarted.load() >= 1 && !socket_posix::closeSocket(fd, error)) {
        debug::ErrorStream("", 0, "", "network.host.cmd")
            << "could not close socket: " << error << " " << serial_posix::errorText(error);
    }
}

void NetDeviceConnection::giveBackSocket()
{
    closeReleased(socket_.giveBack());
}

void NetDeviceConnection::close()
{
    closeReleased(socket_.close());
}

bool NetDeviceConnection::isClosed()
{
    return socket_.isClosed();
}

int32_t NetDeviceConnection::read(uint8_t* buffer, uint32_t length)
{
    if (!buffer || length == 0)
        return 0;
    if (keepsDatagram_)
        return static_cast<int32_t>(takeKeptDatagram(buffer, length));
    const int fd = takeSocket();
    if (fd < 0)
        return 0;
    int error = 0;
    const long n = getType() == ConnectionType::Udp ? receiveDatagrams(fd, buffer, length, error)
                                                    : socket_posix::receive(fd, buffer, length, error);
    giveBackSocket();
    if (n > 0)
        return static_cast<int32_t>(n);
    // A datagram socket has no end: a refused datagram or any other error
    // reads as nothing. A stream that ends, or fails, is gone for good.
    if (getType() != ConnectionType::Udp) {
        if (n == 0)
            markReadLost("the device closed the connection");
        else if (error != EAGAIN && error != EWOULDBLOCK)
            markReadLost(serial_posix::errorText(error));
    }
    return 0;
}

long NetDeviceConnection::receiveDatagrams(int fd, uint8_t* buffer, uint32_t length, int& error)
{
    // The one behind is taken along: when it is the last, no second call
    // needs to find the socket empty.
    socket_posix::Datagram datagrams[2];
    datagrams[0].buffer = buffer;
    datagrams[0].size = length;
    datagrams[1].buffer = keptBytes_.data();
    datagrams[1].size = keptBytes_.size();
    const int received = socket_posix::receiveDatagrams(fd, datagrams, 2, error);
    tookAllDatagrams_ = received < 2;
    if (received <= 0)
        return received;
    long n = takeDatagram(datagrams[0]);
    if (received < 2)
        return n;
    // A loss told by the second one has its place between the two: it is
    // kept for the next read, as is one that does not fit.
    const socket_posix::Datagram& behind = datagrams[1];
    const bool tellsLoss =
        behind.truncated || (behind.hasDrops && static_cast<int32_t>(behind.drops - dropsSeen_) > 0);
    if (tellsLoss || static_cast<std::size_t>(n) + behind.length > length) {
        kept_ = behind;
        keepsDatagram_ = true;
        return n;
    }
    std::memcpy(buffer + n, keptBytes_.data(), behind.length);
    return n + takeDatagram(behind);
}

long NetDeviceConnection::takeKeptDatagram(uint8_t* buffer, uint32_t length)
{
    keepsDatagram_ = false;
    tookAllDatagrams_ = false;
    kept_.length = std::min<std::size_t>(kept_.length, length);
    std::memcpy(buffer, keptBytes_.data(), kept_.length);
    return takeDatagram(kept_);
}

long NetDeviceConnection::takeDatagram(const socket_posix::Datagram& datagram)
{
    ++readSinceLook_;
    if (datagram.hasDrops)
        noteDrops(datagram.drops);
    if (datagram.truncated) {
        // Never with room for the largest message; should a device send a
        // longer one, its cut bytes are dropped and it counts as lost.
        getDebugLog().logf(6, "Datagram longer than %u bytes dropped", static_cast<unsigned>(datagram.size));
        ++lost_;
        return 0;
    }
    return static_cast<long>(datagram.length);
}

bool NetDeviceConnection::noteDropsBehindLast()
{
    // A drop that no datagram read since told of came when the buffer held
    // a full buffer's datagrams, which were all read after it.
    if (getType() != ConnectionType::Udp || readSinceLook_ < fullBufferDatagrams_)
        return false;
    const int fd = takeSocket();
    if (fd < 0)
        return false;
    const uint32_t lostBefore = lost_;
    uint32_t drops = 0;
    if (socket_posix::droppedSoFar(fd, drops)) {
        noteDrops(drops);
        readSinceLook_ = 0;
    }
    giveBackSocket();
    return lost_ != lostBefore;
}

void NetDeviceConnection::noteDrops(uint32_t dropsSoFar)
{
    // The count only grows (and may wrap).
    const auto more = static_cast<int32_t>(dropsSoFar - dropsSeen_);
    if (more <= 0)
        return;
    dropsSeen_ = dropsSoFar;
    lost_ += static_cast<uint32_t>(more);
}

uint32_t NetDeviceConnection::takeLostDatagrams()
{
    const uint32_t lost = lost_;
    lost_ = 0;
    return lost;
}

int32_t NetDeviceConnection::writeRaw(const uint8_t* data, uint32_t length)
{
    if (length == 0 || !data)
        return 0;
    const int fd = takeSocket();
    if (fd < 0)
        return 0;
    uint32_t sent = 0;
    bool retried = false;
    while (sent < length) {
        // Sent at once; only a full send buffer waits for room, as long as
        // the wait allows.
        int error = 0;
        long n = socket_posix::sendSome(fd, data + sent, std::min(length - sent, kMaxSend), error);
        if (n < 0 && (error == EAGAIN || error == EWOULDBLOCK)) {
            if (!poll_posix::waitWritable(fd, kWritableWaitMs))
                break;
            n = socket_posix::sendSome(fd, data + sent, std::min(length - sent, kMaxSend), error);
        }
        // A datagram refused earlier (the device was away) fails the next
        // send once; the device may be back, so the datagram goes again.
        if (n < 0 && error == ECONNREFUSED && getType() == ConnectionType::Udp && !retried) {
            retried = true;
            continue;
        }
        if (n < 0)
            break;
        sent += static_cast<uint32_t>(n);
    }
    giveBackSocket();
    return static_cast<int32_t>(sent);
}

NetDeviceConnection::Readiness NetDeviceConnection::waitReadable(int timeoutMs)
{
    const int fd = isLost() ? -1 : takeSocket();
    if (fd < 0)
        return BaseDeviceConnection::waitReadable(timeoutMs);
    const Readiness readiness = readWatch().waitAsReader(fd, timeoutMs);
    giveBackSocket();
    noteHangUp(readiness);
    return readiness;
}

bool NetDeviceConnection::keepReaderAway()
{
    const int fd = isLost() ? -1 : takeSocket();
    if (fd < 0)
        return false;
    const bool paused = readWatch().pauseReader(fd);
    giveBackSocket();
    return paused;
}

void NetDeviceConnection::letReaderWait()
{
    const int fd = takeSocket();
    if (fd < 0)
        return;
    readWatch().resumeReader(fd);
    giveBackSocket();
}

bool NetDeviceConnection::waitForBytes(int timeoutMs)
{
    const int fd = isLost() ? -1 : takeSocket();
    if (fd < 0)
        return false;
    const Readiness readiness = readWatch().waitAsWaiter(fd, timeoutMs);
    giveBackSocket();
    // A hang-up that wakes a waiter may leave the receiver asleep.
    noteHangUp(readiness);
    return readiness == Readiness::Readable;
}

void NetDeviceConnection::noteHangUp(Readiness readiness)
{
    if (readiness == Readiness::HungUp && getType() != ConnectionType::Udp)
        markReadLost("the device hung up");
}

std::set<std::string> selectAdapterAddresses(const std::vector<adapter_list::AdapterInfo>& adapters)
{
    std::set<std::string> addresses;
    for (const adapter_list::AdapterInfo& adapter : adapters) {
        if (!adapter.ethernet || adapter.wireless || adapter.loopback)
            continue;
        addresses.insert(adapter.ipv4.empty() ? "0.0.0.0" : adapter.ipv4);
    }
    return addresses;
}

std::set<std::string> getAdapterAddresses()
{
    return selectAdapterAddresses(adapter_list::listAdapters());
}

} // namespace kestrix
