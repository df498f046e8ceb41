#include "log/LogTargetCSV.h"

#include "log/LogText.h"

#include <charconv>

namespace kestrix {

namespace {

constexpr const char* kSimpleHeader = "log type: simple; timestamp; data length; id; d0; d1; d2; d3; d4; d5; d6; d7; "
                                      "checksum; flags(numerical); flags(textual); \n";
constexpr const char* kExtendedHeader = "log type: extended; timestamp; breaklength; synctime; data length; id; time; "
                                        "d0; time; d1; time; d2; time; d3; time; d4; time; d5; time; d6; time; "
                                        "d7; time; checksum; time; \n";
constexpr uint32_t kDataCells = 8;

} // namespace

using namespace logtext;

LogTargetCSV::LogTargetCSV(const LogConfig& config) : LogTargetAbstract(config), lineEnd_("\n"), separator_("; ")
{
    line_.reserve(1024);
}

void LogTargetCSV::appendCoded(int32_t value)
{
    if (getConfig().integerCoding == 0) {
        appendDec(line_, value);
    } else {
        line_.append("0x");
        appendHex(line_, static_cast<uint32_t>(value), 2);
    }
}

const char* LogTargetCSV::textualFlags(const _KXC_JUMBO_FRAME& frame, uint32_t length) const
{
    const uint32_t bus = frame.busFlags;
    switch (getCurrentChannelKind()) {
    case 0:
        if ((bus & 7u) == 7u)
            return "[Error]";
        if ((bus & 1u) != 0)
            return "[V1 OK]";
        if ((bus & 2u) != 0)
            return "[V2 OK]";
        if ((frame.frameFlags & 1u) != 0)
            return (bus & 0x20u) != 0 ? "[Collision]" : "[Error]";
        if ((bus & 4u) != 0)
            return length != 0 ? "[No Checksum]" : frame.frameId == 61 ? "[Empty]" : "[No Response]";
        return "[Other]";
    case 1: return (bus & 1u) != 0 ? "[29bit]" : "[11bit]";
    default: return "";
    }
}

void LogTargetCSV::appendSimpleRow(const _KXC_JUMBO_FRAME& frame, uint32_t length)
{
    const std::string_view time(time_, timeLength_);
    line_.append("simple").append(separator_).append(time).append(separator_);
    appendDec(line_, length);
    line_.append(separator_);
    appendCoded(static_cast<int32_t>(frame.frameId));
    line_.append(separator_);
    for (uint32_t i = 0; i < kDataCells; ++i) {
        if (i < length)
            appendCoded(frame.data[i]);
        line_.append(separator_);
    }
    appendCoded(frame.checksum);
    line_.append(separator_);
    appendCoded(static_cast<int16_t>(frame.busFlags));
    line_.append(separator_);
    line_.append(textualFlags(frame, length));
}

void LogTargetCSV::appendExtendedRow(const _KXC_JUMBO_FRAME& frame, uint32_t length)
{
    const std::string_view time(time_, timeLength_);
    line_.append("extended").append(separator_).append(time).append(separator_);
    line_.append(separator_).append(separator_);
    appendDec(line_, length);
    line_.append(separator_);
    appendCoded(static_cast<int32_t>(frame.frameId));
    line_.append(separator_).append(time).append(separator_);
    for (uint32_t i = 0; i < kDataCells; ++i) {
        if (i < length)
            appendCoded(frame.data[i]);
        line_.append(separator_).append(time).append(separator_);
    }
    appendCoded(frame.checksum);
    line_.append(separator_).append(time).append(separator_);
}

void LogTargetCSV::writeFrame(const _KXC_JUMBO_FRAME& frame)
{
    line_.clear();
    if (headerPending_) {
        headerPending_ = false;
        line_.append(kSimpleHeader).append(kExtendedHeader);
    }
    timeLength_ = static_cast<size_t>(
        std::to_chars(time_, time_ + sizeof time_, getClock().getCurrent()).ptr - time_);
    const uint32_t length = validDataLength(frame);
    if (getConfig().isExtended)
        appendExtendedRow(frame, length);
    else
        appendSimpleRow(frame, length);
    line_.append(lineEnd_);
    writeString(line_, true);
}

} // namespace kestrix
