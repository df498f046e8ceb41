#pragma once
// A scope timer that writes how long its scope took into a debug log.

#include <cstdint>

namespace kestrix {

class LogDumper;

class DurationMeasurement {
public:
    // Limits in microseconds. At the end of the scope the duration d is logged
    // at level 6 when warnLimit > 0 and d >= warnLimit; otherwise at level 3
    // when infoLimit > 0 and d >= infoLimit, or always when infoLimit < 0
    // (which also logs the start). infoLimit 0 logs nothing below the warning.
    DurationMeasurement(LogDumper* logger, const char* name, int64_t infoLimit, int64_t warnLimit);
    ~DurationMeasurement();

    DurationMeasurement(const DurationMeasurement&) = delete;
    DurationMeasurement& operator=(const DurationMeasurement&) = delete;

    // A cancelled measurement reports nothing.
    void cancel(bool cancelled = true) { cancelled_ = cancelled; }

private:
    LogDumper* logger_;
    const char* name_; // not copied: it must outlive the measurement
    int64_t infoLimit_;
    int64_t warnLimit_;
    int64_t start_; // ns of the system clock
    bool cancelled_ = false;
};

} // namespace kestrix
