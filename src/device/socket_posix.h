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

// Whether the text is a dotted IPv4 address that connectSocket takes.
bool isDottedIPv4(const std::string& address);

// Connects to the dotted IPv4 address (no name resolution) and port, waiting
// at most timeoutMs for a stream connection. False with error set on failure.
bool connectSocket(int fd, const std::string& address, uint32_t port, int timeoutMs, int& error);

// One receive of at most size bytes; 0 when nothing is waiting or on error
// (a refused datagram among them).
std::size_t receiveSome(int fd, uint8_t* buffer, std::size_t size);

// One receive of at most size bytes: the number received (0 at the end of
// a stream), or -1 with the errno value in error (EAGAIN: nothing waiting).
long receive(int fd, uint8_t* buffer, std::size_t size, int& error);

// Asks the system for a receive buffer of bytes; answers the size granted
// (the system's own figure, which includes its bookkeeping), 0 when unknown.
int askReceiveBuffer(int fd, int bytes);

// Asks a datagram socket to tell, with each datagram, how many datagrams
// the system dropped so far for want of room. False when it cannot.
bool countDrops(int fd);

struct Datagram {
    uint8_t* buffer = nullptr;  // where it goes
    std::size_t size = 0;       // room there
    std::size_t length = 0;     // bytes placed
    bool truncated = false;     // longer than the room: its rest is gone
    bool hasDrops = false;      // drops holds the count told with it
    uint32_t drops = 0;         // datagrams dropped before this one arrived
};

// Up to count datagrams in one call, each into its own room: the number
// received (fewer than count: no more were waiting), or -1 with the errno
// value in error (EAGAIN: nothing waiting).
int receiveDatagrams(int fd, Datagram* datagrams, int count, int& error);

// The datagrams the system dropped for the socket so far; false when it
// does not tell.
bool droppedSoFar(int fd, uint32_t& drops);

// One send of at most size bytes; the number sent, or -1 with the errno
// value in error.
long sendSome(int fd, const uint8_t* data, std::size_t size, int& error);

// Closes the socket; false with error set when the system refused.
bool closeSocket(int fd, int& error);

} // namespace kestrix::socket_posix
