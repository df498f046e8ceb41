#pragma once
// Log format 3, the deprecated ASCII log: one line per frame, beginning
// with its local date and time, and one line per application comment.
// Lines end with a line feed; no header, no trailer.

#include "log/LogTargetAbstract.h"

#include <string>

namespace kestrix {

class LogTargetLegacyASCII final : public LogTargetAbstract {
public:
    explicit LogTargetLegacyASCII(const LogConfig& config);

    void writeFrame(const _KXC_JUMBO_FRAME& frame) override;
    void writeComment(const std::string& text) override;

private:
    // "YYYY-MM-DD hh:mm:ss,mmm" of the report's time.
    void formatTimestamp(uint64_t microseconds);

    std::string line_;
    // The date text of the last second formatted, reused within the second.
    uint64_t cachedSecond_ = UINT64_MAX;
    std::string cachedDate_;
};

} // namespace kestrix
