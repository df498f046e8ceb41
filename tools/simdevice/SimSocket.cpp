/*
 * Opens a TCP or UDP socket on the loopback address, lets the system pick the port and reports it;
 * the caller owns the descriptor.
 */
#include "simdevice/SimSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kxsim {

int loopbackSocket(bool stream, uint16_t& port)
{
    const int fd = ::socket(AF_INET, (stream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(local);
    // The order matters: bind assigns the port, which getsockname then reads back into local.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 || (stream && ::listen(fd, 1) != 0) ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(local.sin_port);
    return fd;
}

} // namespace kxsim
