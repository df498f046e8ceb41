#include "device/socket_posix.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kestrix::socket_posix {
namespace {

constexpr int kDatagramReceiveBuffer = 4 * 1024 * 1024;

bool pollFor(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    int rc;
    do {
        rc = ::poll(&p, 1, timeoutMs);
    } while (rc < 0 && errno == EINTR);
    return rc > 0 && (p.revents & (events | POLLERR | POLLHUP));
}

} // namespace

int createSocket(bool datagram, int& error)
{
    int fd = ::socket(AF_INET, (datagram ? SOCK_DGRAM : SOCK_STREAM) | SOCK_NONBLOCK | SOCK_CLOEXEC,
                      0);
    if (fd < 0) {
        error = errno;
        return kInvalidSocket;
    }
    if (!datagram) {
        int one = 1;
        (void)::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    } else {
        // Room for bursts of reports while the receiver is busy; the system
        // caps it at its own limit.
        int bytes = kDatagramReceiveBuffer;
        (void)::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof(bytes));
    }
    error = 0;
    return fd;
}

bool connectSocket(int fd, const std::string& address, uint32_t port, int timeoutMs, int& error)
{
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<uint16_t>(port));
    if (port > 0xFFFF || ::inet_pton(AF_INET, address.c_str(), &peer.sin_addr) != 1) {
        error = EINVAL;
        return false;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof(peer)) == 0) {
        error = 0;
        return true;
    }
    if (errno != EINPROGRESS && errno != EINTR) {
        error = errno;
        return false;
    }
    if (!pollFor(fd, POLLOUT, timeoutMs)) {
        error = ETIMEDOUT;
        return false;
    }
    int soError = 0;
    socklen_t len = sizeof(soError);
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0)
        soError = errno;
    error = soError;
    return soError == 0;
}

std::size_t receiveSome(int fd, uint8_t* buffer, std::size_t size)
{
    ssize_t n = ::recv(fd, buffer, size, MSG_DONTWAIT);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

bool waitWritable(int fd, int timeoutMs)
{
    return pollFor(fd, POLLOUT, timeoutMs);
}

bool waitReadable(int fd, int timeoutMs)
{
    return pollFor(fd, POLLIN, timeoutMs);
}

long sendSome(int fd, const uint8_t* data, std::size_t size)
{
    ssize_t n;
    do {
        n = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    return static_cast<long>(n);
}

bool closeSocket(int fd, int& error)
{
    if (::close(fd) != 0) {
        error = errno;
        return false;
    }
    error = 0;
    return true;
}

} // namespace kestrix::socket_posix
