// The custom serial rate through termios2. Kept apart from the <termios.h>
// users: the kernel's termbits header cannot be included beside it.

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <cstdint>
#include <sys/ioctl.h>

namespace kestrix::serial_posix {

bool setCustomBaudRate(int fd, uint32_t baudRate)
{
    struct termios2 tio {};
    if (::ioctl(fd, TCGETS2, &tio) != 0)
        return false;
    tio.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    tio.c_ispeed = baudRate;
    tio.c_ospeed = baudRate;
    return ::ioctl(fd, TCSETS2, &tio) == 0;
}

} // namespace kestrix::serial_posix
