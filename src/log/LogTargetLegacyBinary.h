#pragma once
// Log format 2, the deprecated binary log: one zero-filled, little-endian
// record of 108 bytes per frame, nothing else.

#include "log/LogTargetAbstract.h"

#include <cstdint>

namespace kestrix {

class LogTargetLegacyBinary final : public LogTargetAbstract {
public:
    static constexpr size_t kRecordSize = 108;

    explicit LogTargetLegacyBinary(const LogConfig& config) : LogTargetAbstract(config) {}

    void writeFrame(const _KXC_JUMBO_FRAME& frame) override;
};

} // namespace kestrix
