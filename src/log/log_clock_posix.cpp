// The log clock on POSIX: clock_gettime for the wall clock, localtime_r for
// the local time and strftime_l with a "C" locale made once.

#include "log/LogClock.h"

#include <atomic>
#include <locale.h>
#include <time.h>

namespace kestrix::logclock {

namespace {

std::atomic<WallClock> gWallClock{nullptr};
std::atomic<LocalTime> gLocalTime{nullptr};

locale_t cLocale()
{
    // Made once and never freed: the writer thread may format while the
    // library unloads.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

uint64_t nowMicroseconds()
{
    if (const WallClock clock = gWallClock.load(std::memory_order_acquire))
        return clock();
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_nsec) / 1000u;
}

bool toLocalTime(int64_t secondsSinceEpoch, std::tm& out)
{
    if (const LocalTime conversion = gLocalTime.load(std::memory_order_acquire))
        return conversion(secondsSinceEpoch, out);
    const time_t seconds = static_cast<time_t>(secondsSinceEpoch);
    return localtime_r(&seconds, &out) != nullptr;
}

size_t formatTime(char* buffer, size_t capacity, const char* format, const std::tm& time)
{
    const locale_t locale = cLocale();
    if (locale == static_cast<locale_t>(nullptr))
        return strftime(buffer, capacity, format, &time);
    return strftime_l(buffer, capacity, format, &time, locale);
}

void setWallClock(WallClock clock)
{
    gWallClock.store(clock, std::memory_order_release);
}

void setLocalTime(LocalTime conversion)
{
    gLocalTime.store(conversion, std::memory_order_release);
}

} // namespace kestrix::logclock
