#pragma once
// The device end of a byte link for the simulated device: a pseudo-terminal
// (the serial transport opens its slave side), or a TCP or UDP socket bound to
// 127.0.0.1 on an ephemeral port.

#include <cstddef>
#include <cstdint>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace kxsim {

class SimLink {
public:
    virtual ~SimLink() = default;

    // The descriptor to poll for readability; -1 when there is none yet.
    virtual int pollFd() const = 0;
    // Called when pollFd() is readable. Returns the bytes read (0: none, or a
    // TCP listener that just accepted its client).
    virtual std::size_t read(uint8_t* buffer, std::size_t size) = 0;
    // Writes all bytes (waiting for room); false when the peer is not there.
    // May be called from any thread, beside read on the device thread.
    virtual bool write(const uint8_t* data, std::size_t length) = 0;
    // What the library is given to reach this device: the slave path of a
    // pseudo-terminal, or the port number of a socket.
    virtual std::string path() const { return {}; }
    virtual uint16_t port() const { return 0; }
};

// A pseudo-terminal in raw mode. The slave side stays open here as well, so
// that the master never sees a hang-up while the library opens and closes it.
class PtyLink : public SimLink {
public:
    PtyLink();
    ~PtyLink() override;
    int pollFd() const override { return master_; }
    std::size_t read(uint8_t* buffer, std::size_t size) override;
    bool write(const uint8_t* data, std::size_t length) override;
    std::string path() const override { return path_; }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
};

// A TCP listener on 127.0.0.1 that serves one client at a time.
class TcpLink : public SimLink {
public:
    TcpLink();
    ~TcpLink() override;
    int pollFd() const override;
    std::size_t read(uint8_t* buffer, std::size_t size) override;
    bool write(const uint8_t* data, std::size_t length) override;
    uint16_t port() const override { return port_; }

private:
    int listener_ = -1;
    std::atomic<int> client_{-1};  // accepted on the device thread, written from any
    uint16_t port_ = 0;
};

// A UDP socket on 127.0.0.1; answers go to the peer of the last datagram.
class UdpLink : public SimLink {
public:
    UdpLink();
    ~UdpLink() override;
    int pollFd() const override { return socket_; }
    std::size_t read(uint8_t* buffer, std::size_t size) override;
    bool write(const uint8_t* data, std::size_t length) override;
    uint16_t port() const override { return port_; }

private:
    int socket_ = -1;
    uint16_t port_ = 0;
    std::mutex peerMutex_;
    bool havePeer_ = false;
    uint8_t peer_[16] = {};  // sockaddr_in of the last sender
};

enum class LinkKind { Pty, Tcp, Udp };
std::unique_ptr<SimLink> makeLink(LinkKind kind);

} // namespace kxsim
