#pragma once
// The wall clock and the local-time conversion of bus-traffic logging, with
// seams so that tests can fix the time and the time zone. Log times are
// microseconds since 1970-01-01 UTC; waits elsewhere use the steady clock.

#include <cstddef>
#include <cstdint>
#include <ctime>

namespace kestrix::logclock {

using WallClock = uint64_t (*)();
using LocalTime = bool (*)(int64_t secondsSinceEpoch, std::tm& out);

// The wall clock in microseconds since the epoch.
uint64_t nowMicroseconds();
// The local time of a count of seconds since the epoch; false when the
// conversion fails.
bool toLocalTime(int64_t secondsSinceEpoch, std::tm& out);
// strftime in the "C" locale, so that names are English whatever locale the
// process set; 0 when the result does not fit (or is empty).
size_t formatTime(char* buffer, size_t capacity, const char* format, const std::tm& time);

// Test seams: null restores the system's clock or conversion.
void setWallClock(WallClock clock);
void setLocalTime(LocalTime conversion);

} // namespace kestrix::logclock
