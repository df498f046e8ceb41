#pragma once
// Log format 0, the binary message log: DP messages back to back, a
// "format" message in front of the writer's first frame, then one short
// message "x" per frame. Big-endian, no file header or trailer.

#include "log/LogTargetAbstract.h"

#include <cstdint>

namespace kestrix {

class LogTargetDpMsgBinary final : public LogTargetAbstract {
public:
    static constexpr unsigned kBufferSize = 4095;
    static constexpr uint32_t kFrameHeaderSize = 10;

    explicit LogTargetDpMsgBinary(const LogConfig& config);

    void writeFrame(const _KXC_JUMBO_FRAME& frame) override;

private:
    void writeFormatMessage(const _KXC_JUMBO_FRAME& frame);

    alignas(8) uint8_t messageBuffer_[kBufferSize];
    uint8_t frameBuffer_[kBufferSize];
    bool formatPending_ = true;
};

} // namespace kestrix
