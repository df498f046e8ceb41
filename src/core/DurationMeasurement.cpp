#include "core/DurationMeasurement.h"

#include "core/LogDumper.h"

namespace kestrix {

namespace {

constexpr uint32_t kInfoLevel = 3;
constexpr uint32_t kErrorLevel = 6;

} // namespace

DurationMeasurement::DurationMeasurement(LogDumper* logger, const char* name, int64_t infoLimit, int64_t warnLimit)
    : logger_(logger), name_(name != nullptr ? name : ""), infoLimit_(infoLimit), warnLimit_(warnLimit)
{
    if (infoLimit_ < 0 && logger_ != nullptr) {
        logger_->logf(kInfoLevel, "Duration measurement start of \"%s\"", name_);
    }
    start_ = systemClockNanoseconds();
}

DurationMeasurement::~DurationMeasurement()
{
    if (cancelled_ || logger_ == nullptr) {
        return;
    }
    const long long d = (systemClockNanoseconds() - start_) / 1000;
    if (warnLimit_ > 0 && d >= warnLimit_) {
        logger_->logf(kErrorLevel, "Duration of \"%s\": %lld us", name_, d);
    } else if (infoLimit_ < 0 || (infoLimit_ > 0 && d >= infoLimit_)) {
        logger_->logf(kInfoLevel, "Duration of \"%s\": %lld us", name_, d);
    }
}

} // namespace kestrix
