#include "simdevice/SimLink.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace kxsim {
namespace {

void setNonBlocking(int fd)
{
    int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

bool waitWritable(int fd, int timeoutMs)
{
    pollfd p{fd, POLLOUT, 0};
    int rc;
    do {
        rc = ::poll(&p, 1, timeoutMs);
    } while (rc < 0 && errno == EINTR);
    return rc > 0 && (p.revents & POLLOUT);
}

// Writes everything to a non-blocking descriptor, waiting for room.
bool writeAll(int fd, const uint8_t* data, std::size_t length, int flags, bool isSocket)
{
    std::size_t done = 0;
    while (done < length) {
        ssize_t n = isSocket ? ::send(fd, data + done, length - done, flags)
                             : ::write(fd, data + done, length - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitWritable(fd, 1000))
            continue;
        return false;
    }
    return true;
}

uint16_t boundPort(int fd)
{
    sockaddr_in addr{};
    socklen_t len = sizeof(addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return ntohs(addr.sin_port);
}

int bindLoopback(int type)
{
    int fd = ::socket(AF_INET, type | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        int e = errno;
        ::close(fd);
        throw std::runtime_error(std::string("bind: ") + std::strerror(e));
    }
    return fd;
}

} // namespace

PtyLink::PtyLink()
{
    termios raw{};
    cfmakeraw(&raw);
    char name[256] = {};
    if (::openpty(&master_, &slave_, name, &raw, nullptr) != 0)
        throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    setNonBlocking(master_);
    path_ = name;
}

PtyLink::~PtyLink()
{
    if (master_ >= 0)
        ::close(master_);
    if (slave_ >= 0)
        ::close(slave_);
}

std::size_t PtyLink::read(uint8_t* buffer, std::size_t size)
{
    ssize_t n = ::read(master_, buffer, size);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

bool PtyLink::write(const uint8_t* data, std::size_t length)
{
    return writeAll(master_, data, length, 0, false);
}

TcpLink::TcpLink()
{
    listener_ = bindLoopback(SOCK_STREAM);
    if (::listen(listener_, 1) != 0) {
        ::close(listener_);
        throw std::runtime_error("listen failed");
    }
    port_ = boundPort(listener_);
}

TcpLink::~TcpLink()
{
    if (client_.load() >= 0)
        ::close(client_.load());
    if (listener_ >= 0)
        ::close(listener_);
}

int TcpLink::pollFd() const
{
    const int client = client_.load();
    return client >= 0 ? client : listener_;
}

std::size_t TcpLink::read(uint8_t* buffer, std::size_t size)
{
    int client = client_.load();
    if (client < 0) {
        client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client >= 0) {
            int one = 1;
            setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
            client_.store(client);
        }
        return 0;
    }
    ssize_t n = ::recv(client, buffer, size, 0);
    if (n > 0)
        return static_cast<std::size_t>(n);
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        // The client went away: wait for the next one.
        client_.store(-1);
        ::close(client);
    }
    return 0;
}

bool TcpLink::write(const uint8_t* data, std::size_t length)
{
    const int client = client_.load();
    if (client < 0)
        return false;
    return writeAll(client, data, length, MSG_NOSIGNAL, true);
}

UdpLink::UdpLink()
{
    socket_ = bindLoopback(SOCK_DGRAM);
    port_ = boundPort(socket_);
}

UdpLink::~UdpLink()
{
    if (socket_ >= 0)
        ::close(socket_);
}

std::size_t UdpLink::read(uint8_t* buffer, std::size_t size)
{
    sockaddr_in from{};
    socklen_t len = sizeof(from);
    ssize_t n = ::recvfrom(socket_, buffer, size, 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n <= 0)
        return 0;
    // Only loopback peers are answered.
    if (from.sin_family == AF_INET && from.sin_addr.s_addr == htonl(INADDR_LOOPBACK)) {
        std::lock_guard<std::mutex> guard(peerMutex_);
        std::memcpy(peer_, &from, sizeof(from));
        havePeer_ = true;
    }
    return static_cast<std::size_t>(n);
}

bool UdpLink::write(const uint8_t* data, std::size_t length)
{
    sockaddr_in peer{};
    {
        std::lock_guard<std::mutex> guard(peerMutex_);
        if (!havePeer_)
            return false;
        std::memcpy(&peer, peer_, sizeof(peer));
    }
    // One datagram per write, as a network device sends its messages.
    ssize_t n;
    do {
        n = ::sendto(socket_, data, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&peer),
                     sizeof(peer));
    } while (n < 0 && (errno == EINTR || ((errno == EAGAIN || errno == EWOULDBLOCK) &&
                                          waitWritable(socket_, 1000))));
    return n == static_cast<ssize_t>(length);
}

std::unique_ptr<SimLink> makeLink(LinkKind kind)
{
    switch (kind) {
    case LinkKind::Pty: return std::make_unique<PtyLink>();
    case LinkKind::Tcp: return std::make_unique<TcpLink>();
    case LinkKind::Udp: return std::make_unique<UdpLink>();
    }
    return nullptr;
}

} // namespace kxsim
