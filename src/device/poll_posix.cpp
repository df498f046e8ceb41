#include "device/poll_posix.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/epoll.h>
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

// The tags of a watch's two descriptors.
constexpr uint32_t kWatchedTag = 0;
constexpr uint32_t kWakeTag = 1;

// An epoll set that holds the wake descriptor; -1 when none can be made.
int createSet(int wakeFd)
{
    const int set = ::epoll_create1(EPOLL_CLOEXEC);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u32 = kWakeTag;
    if (set >= 0 && (wakeFd < 0 || ::epoll_ctl(set, EPOLL_CTL_ADD, wakeFd, &event) != 0)) {
        ::close(set);
        return -1;
    }
    return set;
}

// Adds fd so that a wake-up of it goes to the first such set with a
// sleeper only.
bool add(int set, int fd)
{
    epoll_event event{};
    event.events = EPOLLIN | EPOLLEXCLUSIVE;
    event.data.u32 = kWatchedTag;
    return ::epoll_ctl(set, EPOLL_CTL_ADD, fd, &event) == 0;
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

ReadWatch::ReadWatch(int readerWakeFd, int waiterWakeFd)
    : readerWakeFd_(readerWakeFd),
      waiterWakeFd_(waiterWakeFd),
      readerSet_(createSet(readerWakeFd)),
      waiterSet_(createSet(waiterWakeFd))
{
}

ReadWatch::~ReadWatch()
{
    for (const int set : {readerSet_, waiterSet_})
        if (set >= 0)
            ::close(set);
}

void ReadWatch::watch(int fd)
{
    if (fd < 0 || readerSet_ < 0 || waiterSet_ < 0)
        return;
    // The waiters' set is added first: a wake-up of fd reaches it first.
    if (!add(waiterSet_, fd))
        return;
    if (!add(readerSet_, fd)) {
        ::epoll_ctl(waiterSet_, EPOLL_CTL_DEL, fd, nullptr);
        return;
    }
    std::lock_guard<std::mutex> guard(pauseMutex_);
    paused_ = 0;
    watched_.store(fd);
}

void ReadWatch::forget(int fd)
{
    if (fd < 0 || fd != watched_.load())
        return;
    // Removed before the close: a copy of the descriptor held elsewhere
    // would keep it in the sets.
    std::lock_guard<std::mutex> guard(pauseMutex_);
    ::epoll_ctl(waiterSet_, EPOLL_CTL_DEL, fd, nullptr);
    if (paused_ == 0)
        ::epoll_ctl(readerSet_, EPOLL_CTL_DEL, fd, nullptr);
    paused_ = 0;
    watched_.store(-1);
}

bool ReadWatch::pauseReader(int fd)
{
    std::lock_guard<std::mutex> guard(pauseMutex_);
    if (fd < 0 || fd != watched_.load())
        return false;
    if (paused_++ == 0)
        ::epoll_ctl(readerSet_, EPOLL_CTL_DEL, fd, nullptr);
    return true;
}

void ReadWatch::resumeReader(int fd)
{
    std::lock_guard<std::mutex> guard(pauseMutex_);
    if (fd < 0 || fd != watched_.load() || paused_ == 0)
        return;
    // Added behind the waiters' entry again; bytes already there wake the
    // reader at once.
    if (--paused_ == 0)
        add(readerSet_, fd);
}

Readiness ReadWatch::waitAsReader(int fd, int timeoutMs)
{
    return wait(readerSet_, fd, readerWakeFd_, timeoutMs);
}

Readiness ReadWatch::waitAsWaiter(int fd, int timeoutMs)
{
    return wait(waiterSet_, fd, waiterWakeFd_, timeoutMs);
}

Readiness ReadWatch::wait(int set, int fd, int wakeFd, int timeoutMs)
{
    if (fd < 0 || fd != watched_.load())
        return waitReadable(fd, wakeFd, timeoutMs);
    epoll_event events[2];
    int n;
    do {
        n = ::epoll_wait(set, events, 2, timeoutMs < 0 ? -1 : timeoutMs);
    } while (n < 0 && errno == EINTR);
    bool readable = false;
    bool hungUp = false;
    bool woken = false;
    for (int i = 0; i < n; ++i) {
        if (events[i].data.u32 == kWakeTag) {
            drain(wakeFd);
            woken = true;
        } else {
            hungUp = hungUp || (events[i].events & EPOLLHUP) != 0;
            readable = readable || (events[i].events & (EPOLLIN | EPOLLERR)) != 0;
        }
    }
    if (hungUp)
        return Readiness::HungUp;
    if (readable)
        return Readiness::Readable;
    return woken ? Readiness::Woken : Readiness::TimedOut;
}

bool waitWritable(int fd, int timeoutMs)
{
    pollfd p{fd, POLLOUT, 0};
    return pollRetrying(&p, 1, timeoutMs) > 0 && (p.revents & (POLLOUT | POLLERR | POLLHUP));
}

} // namespace kestrix::poll_posix
