#pragma once
// POSIX serial port access used by the serial transport: raw termios setup,
// non-blocking reads, bounded writes and the custom 921000 bit/s rate.

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrix::serial_posix {

// Opens the device path for exclusive, non-blocking use. Returns the
// descriptor, or -1 with the errno value in error.
int openPort(const std::string& path, int& error);

// Raw mode, 8N1, no flow control, reads return at once, DTR and RTS
// cleared, and the given rate. False when the port refuses the settings.
bool configurePort(int fd, uint32_t baudRate);

// Sets a rate that need not be one of the standard ones (termios2 with
// BOTHER). False when the driver refuses it; pseudo-terminals ignore rates.
bool setCustomBaudRate(int fd, uint32_t baudRate);

// One read of at most size bytes: the number read (0 when nothing is
// there), or -1 with the errno value in error (EIO: the other side is gone).
long readSome(int fd, uint8_t* buffer, std::size_t size, int& error);

// One write of at most size bytes, waiting up to timeoutMs for room;
// the number written, 0 on error (errno value in error, ETIMEDOUT when no
// room came).
std::size_t writeSome(int fd, const uint8_t* data, std::size_t size, int timeoutMs, int& error);

void closePort(int fd);

// The system's description of an errno value.
std::string errorText(int error);

} // namespace kestrix::serial_posix
