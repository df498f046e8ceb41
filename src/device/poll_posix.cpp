#include "device/poll_posix.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace kestrix::poll_posix {
namespace {

int pollRetrying(pollfd* fds, nfds_t count, int timeoutMs)
{
    int rc;
    do {
        rc = ::poll(fds, count, timeoutMs);
    } while (rc < 0 && errno == EINTR);
    return rc;
}

void drain(int wakeFd)
{
    // One read takes the whole count.
    uint64_t value;
    (void)!::read(wakeFd, &value, sizeof(value));
}

} // namespace

int createWake()
{
    return ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

void signalWake(int wakeFd)
{
    if (wakeFd < 0)
        return;
    const uint64_t one = 1;
    (void)!::write(wakeFd, &one, sizeof(one));
}

void closeWake(int wakeFd)
{
    if (wakeFd >= 0)
        ::close(wakeFd);
}

Readiness waitReadable(int fd, int wakeFd, int timeoutMs)
{
    // Descriptors below 0 are ignored by poll.
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    const int rc = pollRetrying(fds, 2, timeoutMs < 0 ? -1 : timeoutMs);
    if (rc <= 0)
        return Readiness::TimedOut;
    if (fds[1].revents & POLLIN)
        drain(wakeFd);
    // A terminal whose other side closed reads as nothing, however
    // readable it looks: the hang-up is the sign.
    if (fds[0].revents & (POLLHUP | POLLNVAL))
        return Readiness::HungUp;
    if (fds[0].revents & (POLLIN | POLLERR))
        return Readiness::Readable;
    return Readiness::Woken;
}

bool waitWritable(int fd, int timeoutMs)
{
    pollfd p{fd, POLLOUT, 0};
    return pollRetrying(&p, 1, timeoutMs) > 0 && (p.revents & (POLLOUT | POLLERR | POLLHUP));
}

} // namespace kestrix::poll_posix
