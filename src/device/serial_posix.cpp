#include "device/serial_posix.h"

#include "device/poll_posix.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace kestrix::serial_posix {

int openPort(const std::string& path, int& error)
{
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    // No second opener while this transport holds the port.
    if (::ioctl(fd, TIOCEXCL) != 0) {
        error = errno;
        ::close(fd);
        return -1;
    }
    error = 0;
    return fd;
}

bool configurePort(int fd, uint32_t baudRate)
{
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        return false;
    cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS | HUPCL);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | ISTRIP | IGNBRK | BRKINT | PARMRK);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &tio) != 0)
        return false;
    // Rate and modem lines are best effort: pseudo-terminals have neither.
    setCustomBaudRate(fd, baudRate);
    int lines = TIOCM_DTR | TIOCM_RTS;
    (void)::ioctl(fd, TIOCMBIC, &lines);
    return true;
}

long readSome(int fd, uint8_t* buffer, std::size_t size, int& error)
{
    ssize_t n;
    do {
        n = ::read(fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    error = 0;
    if (n >= 0)
        return static_cast<long>(n);
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return 0;
    error = errno;
    return -1;
}

std::size_t writeSome(int fd, const uint8_t* data, std::size_t size, int timeoutMs, int& error)
{
    error = 0;
    for (;;) {
        ssize_t n = ::write(fd, data, size);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            error = errno;
            return 0;
        }
        if (!poll_posix::waitWritable(fd, timeoutMs)) {
            error = ETIMEDOUT;
            return 0;
        }
    }
}

void closePort(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

std::string errorText(int error)
{
    char buffer[256];
    // GNU strerror_r returns the text, which may not be the buffer.
    const char* text = ::strerror_r(error, buffer, sizeof(buffer));
    return text ? text : "";
}

} // namespace kestrix::serial_posix
