#include "device/socket_posix.h"

#include "device/poll_posix.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kestrix::socket_posix {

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
    }
    error = 0;
    return fd;
}

bool isDottedIPv4(const std::string& address)
{
    in_addr parsed{};
    return ::inet_pton(AF_INET, address.c_str(), &parsed) == 1;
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

int askReceiveBuffer(int fd, int bytes)
{
    (void)::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof(bytes));
    int granted = 0;
    socklen_t len = sizeof(granted);
    if (::getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &granted, &len) != 0)
        return 0;
    return granted;
}

bool countDrops(int fd)
{
    int one = 1;
    return ::setsockopt(fd, SOL_SOCKET, SO_RXQ_OVFL, &one, sizeof(one)) == 0;
}

int receiveDatagrams(int fd, Datagram* datagrams, int count, int& error)
{
    constexpr int kMost = 4;
    count = count < kMost ? count : kMost;
    iovec parts[kMost];
    mmsghdr messages[kMost] = {};
    // Room for each drop count's control message.
    alignas(cmsghdr) char control[kMost][CMSG_SPACE(sizeof(uint32_t))];
    int n;
    do {
        for (int i = 0; i < count; ++i) {
            parts[i] = {datagrams[i].buffer, datagrams[i].size};
            msghdr& message = messages[i].msg_hdr;
            message = msghdr{};
            message.msg_iov = &parts[i];
            message.msg_iovlen = 1;
            message.msg_control = control[i];
            message.msg_controllen = sizeof(control[i]);
        }
        n = ::recvmmsg(fd, messages, static_cast<unsigned>(count), MSG_DONTWAIT, nullptr);
    } while (n < 0 && errno == EINTR);
    error = n < 0 ? errno : 0;
    for (int i = 0; i < n; ++i) {
        msghdr& message = messages[i].msg_hdr;
        Datagram& datagram = datagrams[i];
        datagram.length = messages[i].msg_len;
        datagram.truncated = (message.msg_flags & MSG_TRUNC) != 0;
        datagram.hasDrops = false;
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SO_RXQ_OVFL &&
                c->cmsg_len >= CMSG_LEN(sizeof(uint32_t))) {
                std::memcpy(&datagram.drops, CMSG_DATA(c), sizeof(uint32_t));
                datagram.hasDrops = true;
            }
        }
    }
    return n;
}

bool droppedSoFar(int fd, uint32_t& drops)
{
    uint32_t info[SK_MEMINFO_VARS] = {};
    socklen_t len = sizeof(info);
    if (::getsockopt(fd, SOL_SOCKET, SO_MEMINFO, info, &len) != 0 ||
        len < (SK_MEMINFO_DROPS + 1) * sizeof(uint32_t))
        return false;
    drops = info[SK_MEMINFO_DROPS];
    return true;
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
