#pragma once
// Log format 4, the CSV frame log: two header lines (one per layout) in
// front of the writer's first row, then one row per frame in the simple or
// the extended layout. Cells are followed by "; ", lines end with a line
// feed.

#include "log/LogTargetAbstract.h"

#include <array>
#include <string_view>

namespace kestrix {

class LogTargetCSV final : public LogTargetAbstract {
public:
    explicit LogTargetCSV(const LogConfig& config);

    void writeFrame(const _KXC_JUMBO_FRAME& frame) override;

private:
    // Each cell and row is put behind out; the answer is the position
    // behind it.
    char* putSimpleRow(char* out, const _KXC_JUMBO_FRAME& frame, uint32_t length, std::string_view time) const;
    char* putExtendedRow(char* out, const _KXC_JUMBO_FRAME& frame, uint32_t length, std::string_view time) const;
    // The report time's cell text, in time_.
    std::string_view timeText(uint64_t microseconds);
    // A text of the flags' table: its bytes behind the text can be read.
    std::string_view textualFlags(const _KXC_JUMBO_FRAME& frame, uint32_t length) const;

    bool headerPending_ = true;
    const bool decimal_;
    const bool extended_;
    // The last time cell and the second whose digits begin it.
    std::array<char, 24> time_{};
    uint64_t timeSeconds_ = 0;
    size_t secondsLength_ = 0;
};

} // namespace kestrix
