#pragma once
// Log format 4, the CSV frame log: two header lines (one per layout) in
// front of the writer's first row, then one row per frame in the simple or
// the extended layout. Cells are followed by "; ", lines end with a line
// feed.

#include "log/LogTargetAbstract.h"

#include <string>

namespace kestrix {

class LogTargetCSV final : public LogTargetAbstract {
public:
    explicit LogTargetCSV(const LogConfig& config);

    void writeFrame(const _KXC_JUMBO_FRAME& frame) override;

private:
    void appendCoded(int32_t value);
    void appendSimpleRow(const _KXC_JUMBO_FRAME& frame, uint32_t length);
    void appendExtendedRow(const _KXC_JUMBO_FRAME& frame, uint32_t length);
    const char* textualFlags(const _KXC_JUMBO_FRAME& frame, uint32_t length) const;

    bool headerPending_ = true;
    const std::string lineEnd_;
    const std::string separator_;
    std::string line_;
    // The report's time, once per row.
    char time_[24] = {};
    size_t timeLength_ = 0;
};

} // namespace kestrix
