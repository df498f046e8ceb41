#include "device/socket_posix.h"

#include "device/poll_posix.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kestrix::socket_posix {
namespace {

constexpr int kDatagramReceiveBuffer = 4 * 1024 * 1024;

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
    if (!poll_posix::waitWritable(fd, timeoutMs)) {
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
    int error = 0;
    const long n = receive(fd, buffer, size, error);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

long receive(int fd, uint8_t* buffer, std::size_t size, int& error)
{
    ssize_t n;
    do {
        n = ::recv(fd, buffer, size, MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    error = n < 0 ? errno : 0;
    return static_cast<long>(n);
}

long sendSome(int fd, const uint8_t* data, std::size_t size, int& error)
{
    ssize_t n;
    do {
        n = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    error = n < 0 ? errno : 0;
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
