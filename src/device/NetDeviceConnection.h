#pragma once
// The transport over a UDP or TCP socket to a network device.

#include "device/BaseDeviceConnection.h"
#include "device/DescriptorHold.h"
#include "device/adapter_list_posix.h"
#include "device/socket_posix.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace kestrix {

class NetDeviceConnection : public BaseDeviceConnection {
public:
    // Each send carries at most this many bytes.
    static constexpr uint32_t kMaxSend = 1024;
    // The largest message a device sends.
    static constexpr uint32_t kLargestDatagram = 5120;
    // How long a send waits for the socket to become writable.
    static constexpr int kWritableWaitMs = 1000;

    // address: dotted IPv4 text (no name resolution). Type 1 is UDP, 2 and 3
    // are TCP. The socket is opened by open().
    NetDeviceConnection(const std::string& address, uint32_t port, ConnectionType type,
                        const DebugLogPlace& logPlace = {});
    ~NetDeviceConnection() override;

    int32_t read(uint8_t* buffer, uint32_t length) override;
    int32_t writeRaw(const uint8_t* data, uint32_t length) override;
    uint32_t getDefaultTimeout() const override { return 2000; }
    bool open() override;
    // Gives back the transport's own hold on the socket; the socket closes
    // when the last running read or write has given back its hold too.
    void close() override;
    bool isClosed() override;
    Readiness waitReadable(int timeoutMs) override;
    bool waitsForBytes() const override { return true; }
    // A stream gives all it holds up to the room; a datagram socket gives
    // one datagram, and more may wait behind it.
    bool readTookAll(int32_t n, uint32_t asked) const override
    {
        return getType() == ConnectionType::Udp ? tookAllDatagrams_ : static_cast<uint32_t>(n) < asked;
    }
    // A socket's answer reaches a waiter that reads it one wake-up sooner.
    bool waiterSleepsOnBytes() const override { return true; }
    bool waitForBytes(int timeoutMs) override;
    bool keepReaderAway() override;
    void letReaderWait() override;
    bool readsDatagrams() const override { return getType() == ConnectionType::Udp; }
    uint32_t takeLostDatagrams() override;
    bool noteDropsBehindLast() override;
    // The receive buffer the system granted a datagram socket (0 for a
    // stream or when unknown).
    int getReceiveBufferSize() const { return receiveBufferSize_; }

    const std::string& getAddress() const { return address_; }
    uint32_t getPort() const { return port_; }

private:
    // "could not connect to device: <address> port <port>: " and the cause:
    // a port above 65535, an address that is no dotted IPv4 address, or the
    // system's error.
    void reportConnectError(int error) const;
    // A hold on the socket for one operation; -1 when none can be taken.
    int takeSocket();
    // Closes a socket whose last hold was given back (fd -1: nothing).
    void closeReleased(int fd);
    void noteHangUp(Readiness readiness);
    // One datagram, with the next one when it is there: the bytes placed.
    long receiveDatagrams(int fd, uint8_t* buffer, uint32_t length, int& error);
    long takeKeptDatagram(uint8_t* buffer, uint32_t length);
    // Counts a datagram read: its drops, or itself lost when it was cut;
    // answers the bytes kept of it.
    long takeDatagram(const socket_posix::Datagram& datagram);
    // Counts the datagrams the system dropped up to its count now.
    void noteDrops(uint32_t dropsSoFar);
    void giveBackSocket();

    DescriptorHold socket_;
    std::string address_;
    uint32_t port_;
    int receiveBufferSize_ = 0;
    // Of the one reader: the system's drop count last seen and the datagrams
    // lost since the last takeLostDatagrams.
    uint32_t dropsSeen_ = 0;
    uint32_t lost_ = 0;
    // Datagrams read since the system's drop count was last asked for, and
    // how many a full receive buffer holds at the least: fewer read since
    // then cannot have left a drop behind the last one.
    uint32_t readSinceLook_ = 0;
    uint32_t fullBufferDatagrams_ = 1;
    // The datagram read behind the one asked for, when the next read takes
    // it (it tells of a loss before it, or did not fit), and whether the
    // last read found no datagram behind.
    std::array<uint8_t, kLargestDatagram> keptBytes_{};
    socket_posix::Datagram kept_;
    bool keepsDatagram_ = false;
    bool tookAllDatagrams_ = false;
};

// The process-wide count of socket-library users. The system needs no
// start-up here; the count keeps its diagnostics for unbalanced stops.
void startWsa();
void stopWsa();
int32_t getWsaStarted();

// The sorted IPv4 addresses of the wired Ethernet adapters, one per adapter
// ("0.0.0.0" for an adapter without an address); loopback and wireless
// adapters are left out.
std::set<std::string> getAdapterAddresses();
std::set<std::string> selectAdapterAddresses(const std::vector<adapter_list::AdapterInfo>& adapters);

} // namespace kestrix
