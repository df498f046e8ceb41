#pragma once
// BSD socket access used by the network transport: connect bounded in time,
// non-blocking receive, sends that wait for room and never raise SIGPIPE.

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrix::socket_posix {

constexpr int kInvalidSocket = -1;

// A non-blocking IPv4 socket: datagram or stream. kInvalidSocket with the
// errno value in error on failure.
int createSocket(bool datagram, int& error);

// Connects to the dotted IPv4 address (no name resolution) and port, waiting
// at most timeoutMs for a stream connection. False with error set on failure.
bool connectSocket(int fd, const std::string& address, uint32_t port, int timeoutMs, int& error);

// One receive of at most size bytes; 0 when nothing is waiting or on error
// (a refused datagram among them).
std::size_t receiveSome(int fd, uint8_t* buffer, std::size_t size);

// One receive of at most size bytes: the number received (0 at the end of
// a stream), or -1 with the errno value in error (EAGAIN: nothing waiting).
long receive(int fd, uint8_t* buffer, std::size_t size, int& error);

// One send of at most size bytes; the number sent, or -1 with the errno
// value in error.
long sendSome(int fd, const uint8_t* data, std::size_t size, int& error);

// Closes the socket; false with error set when the system refused.
bool closeSocket(int fd, int& error);

} // namespace kestrix::socket_posix
