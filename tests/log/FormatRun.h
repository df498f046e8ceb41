#pragma once
// Drives one log writer of the factory through its queue and the log
// writer thread into files of a private folder, with the wall clock fixed
// and local time as UTC, and reads back what it wrote.

#include "log/LogTargetAbstract.h"
#include "log/LogTestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kxlogtest {

// 2024-03-05 14:07:09 UTC (a Tuesday).
inline constexpr uint64_t kMarch5 = 1709647629ull * 1000000u;

// Channels of the runs: 2 is LIN ("L2" of the default mapping), 7 is CAN
// ("C1"), 9 the device's own channel.
inline constexpr int32_t kLin = 2;
inline constexpr int32_t kCan = 7;
inline constexpr int32_t kDevice = 9;

class FormatRun {
public:
    // A configuration of the format writing below a new folder.
    static kestrix::LogConfig configFor(uint32_t format);

    explicit FormatRun(const kestrix::LogConfig& config, uint64_t start = kMarch5);
    ~FormatRun();

    // Registers the three channels (names empty unless given), starts the
    // writer as a log file does and names its file.
    kestrix::LogTargetAbstract& start(const std::string& linName = {});
    kestrix::LogTargetAbstract& writer() { return *writer_; }
    // The wall clock for reports without a device time.
    void at(uint64_t microsecondsAfterStart) { clock_.set(start_ + microsecondsAfterStart); }

    // Frames with a device time in microseconds (the first one is tied to
    // the start) on a channel.
    void frame(int32_t channel, uint32_t deviceTime, uint32_t id, std::vector<uint8_t> data,
               uint16_t frameFlags = 0, uint16_t busFlags = 0, uint8_t checksum = 0);

    // Stops the writer, waits for its files to be closed, and gives the
    // content of each, in name order.
    std::vector<std::string> finish();

private:
    kestrix::LogConfig config_;
    FixedClock clock_;
    uint64_t start_;
    kestrix::LogTargetAbstract* writer_ = nullptr;
};

_KXC_JUMBO_FRAME makeJumbo(uint32_t channel, uint32_t deviceTime, uint32_t id, const std::vector<uint8_t>& data);
// The text cut at the line end (which is not kept).
std::vector<std::string> splitAt(const std::string& text, const std::string& lineEnd);

} // namespace kxlogtest
