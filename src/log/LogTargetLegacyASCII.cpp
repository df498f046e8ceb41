/*
 * Builds each frame or comment as one text line in line_, which is reused between calls, and
 * writes it out whole. A frame line holds time, decimal id, data bytes and checksum in hex, and
 * possibly a flag tag.
 */
#include "log/LogTargetLegacyASCII.h"

#include "log/LogText.h"
#include "log/LogTimestamp.h"

namespace kestrix {

using namespace logtext;

LogTargetLegacyASCII::LogTargetLegacyASCII(const LogConfig& config) : LogTargetAbstract(config)
{
    line_.reserve(4096);
}

void LogTargetLegacyASCII::formatTimestamp(uint64_t microseconds)
{
    const uint64_t second = microseconds / 1000000u;
    // The initial UINT64_MAX can't equal a second count derived by this division, so the first
    // call formats the date.
    if (second != cachedSecond_) {
        cachedSecond_ = second;
        cachedDate_ = formatDateTime(second * 1000000u, "%Y-%m-%d %H:%M:%S");
    }
    line_.append(cachedDate_);
    line_.push_back(',');
    // Cut, not rounded, and padded to three digits: 5042900 microseconds give 042.
    const uint32_t millis = static_cast<uint32_t>(microseconds / 1000u % 1000u);
    line_.push_back(static_cast<char>('0' + millis / 100));
    line_.push_back(static_cast<char>('0' + millis / 10 % 10));
    line_.push_back(static_cast<char>('0' + millis % 10));
}

void LogTargetLegacyASCII::writeFrame(const _KXC_JUMBO_FRAME& frame)
{
    line_.clear();
    formatTimestamp(getClock().getCurrent());
    line_.push_back(' ');
    appendDec(line_, frame.frameId);
    line_.push_back(' ');
    const uint32_t length = validDataLength(frame);
    appendHexBytes(line_, frame.data, length, ' ');
    appendHex2(line_, frame.checksum);
    line_.push_back(' ');
    // The first match wins, so this frame flag hides both bus flags.
    if ((frame.frameFlags & 1u) != 0)
        line_.append("[V?]");
    else if ((frame.busFlags & 1u) != 0)
        line_.append("[V1]");
    else if ((frame.busFlags & 2u) != 0)
        line_.append("[V2]");
    line_.push_back('\n');
    writeString(line_, true);
}

void LogTargetLegacyASCII::writeComment(const std::string& text)
{
    line_.assign(text);
    line_.push_back('\n');
    writeString(line_, true);
}

} // namespace kestrix
