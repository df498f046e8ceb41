#include "log/LogTargetVectorASCII.h"

#include "core/ErrorCatalog.h"
#include "log/LogText.h"

#include <algorithm>

namespace kestrix {

namespace {

constexpr const char* kTriggerBlockDate = "%a %B %d %H:%M:%S %Y";
constexpr const char* kMacroStates[] = {"\"ended\"", "\"started\"", "\"running\"", "\"error\""};
// The catalogue's texts are cut to this many characters.
constexpr int32_t kCatalogTextSize = 4096;

// Whole seconds in local time with strftime's specifiers; empty when the
// text does not fit.
std::string formatSeconds(uint64_t microseconds, const std::string& format)
{
    return formatDateTime(microseconds / 1000000u * 1000000u, format);
}

} // namespace

using namespace logtext;

LogTargetVectorASCII::LogTargetVectorASCII(const LogConfig& config)
    : LogTargetAbstract(config), lineEnd("\r\n"),
      decimals_(std::min(getConfig().timestampDecimalPlaces, kMaxDecimalPlaces)),
      timeWidth_(decimals_ + std::min(getConfig().timestampIntegerPlaces, kMaxIntegerPlaces) + 1),
      idWidth_(static_cast<size_t>(std::clamp(getConfig().minFrameIDChars, 0, kMaxFrameIdChars)))
{
    line_.reserve(4096);
}

LogTargetVectorASCII::~LogTargetVectorASCII()
{
    stop();
}

void LogTargetVectorASCII::writeTimestamp(int64_t elapsed)
{
    appendSeconds(line_, elapsed, static_cast<int>(decimals_), timeWidth_);
}

void LogTargetVectorASCII::writeChannelName()
{
    const std::string& registered = getCurrentChannelName();
    if (!registered.empty()) {
        line_.append(registered);
        return;
    }
    const int32_t channel = getCurrentChannel();
    if (channel >= 1 && static_cast<size_t>(channel) <= channelNames.size())
        line_.append(channelNames[static_cast<size_t>(channel) - 1]);
    else
        line_.append("  ");
}

void LogTargetVectorASCII::writePrecedingTimestamp()
{
    const std::string& format = getConfig().precedingAbsoluteTimestamp;
    if (format.empty())
        return;
    line_.append("// ");
    line_.append(formatDateTime(getClock().getCurrent(), format));
    line_.append(lineEnd);
}

void LogTargetVectorASCII::beginComment()
{
    line_.clear();
    writePrecedingTimestamp();
    line_.append("// ");
    writeTimestamp(static_cast<int64_t>(getClock().getElapsed()));
    line_.push_back(' ');
    writeChannelName();
    line_.push_back(' ');
}

void LogTargetVectorASCII::finishLine()
{
    line_.append(lineEnd);
    writeString(line_, true);
}

void LogTargetVectorASCII::writeFrame(const _KXC_JUMBO_FRAME& frame)
{
    const LogConfig& config = getConfig();
    const int32_t kind = getCurrentChannelKind();
    line_.clear();
    writePrecedingTimestamp();
    if (config.alignTimestampsWithComments)
        appendSpaces(line_, 3);
    writeTimestamp(static_cast<int64_t>(getClock().getElapsed()));
    line_.push_back(' ');
    writeChannelName();
    line_.push_back(' ');

    const size_t idStart = line_.size();
    appendHex(line_, frame.frameId);
    // Readers of this format take the suffix "x" for a 29-bit identifier.
    if (kind == 1 && (frame.busFlags & 1u) != 0)
        line_.push_back('x');
    const size_t idChars = line_.size() - idStart;
    if (idChars < idWidth_)
        appendSpaces(line_, idWidth_ - idChars);
    line_.push_back(' ');

    if ((frame.frameFlags & 1u) != 0) {
        line_.append("TransmErr");
        finishLine();
        return;
    }
    line_.append((frame.frameFlags & 2u) != 0 ? "Tx " : "Rx ");
    if (config.enableDField)
        line_.append("d ");
    const uint32_t length = validDataLength(frame);
    appendHex(line_, length);
    line_.push_back(' ');
    appendHexBytes(line_, frame.data, length, ' ');
    const bool checksum = kind == 0 && config.enableChecksum;
    if (length < 8 && (checksum || config.enableFrameID))
        appendSpaces(line_, 3 * (8 - length));
    if (checksum) {
        line_.append(" checksum = ");
        appendHex2(line_, frame.checksum);
        line_.push_back(' ');
        if ((frame.busFlags & 1u) != 0)
            line_.append("CSM = classic ");
        else if ((frame.busFlags & 2u) != 0)
            line_.append("CSM = enhanced ");
    }
    if (config.enableFrameID) {
        line_.append("ID = ");
        appendHex(line_, frame.frameId);
    }
    finishLine();
}

void LogTargetVectorASCII::writeSignal(const _KXC_SIGNAL& signal)
{
    const auto index = static_cast<int32_t>(signal.index);
    beginComment();
    line_.append("SignalReport[0x");
    appendHexSigned(line_, index);
    line_.append(", 0x");
    appendHex(line_, signal.value);
    line_.append("] Value of signal #");
    appendDec(line_, index);
    line_.append(" changed to ");
    appendDec(line_, signal.value);
    finishLine();
}

void LogTargetVectorASCII::writeMacroState(const _KXC_MACROSTATE& state)
{
    const auto macro = static_cast<int32_t>(state.macro);
    const auto value = static_cast<int32_t>(state.state);
    beginComment();
    line_.append("MacroStateReport[0x");
    appendHexSigned(line_, macro);
    line_.append(", 0x");
    appendHexSigned(line_, value);
    line_.append("] State of macro #");
    appendDec(line_, macro);
    line_.append(" changed to ");
    if (value >= 0 && value < static_cast<int32_t>(std::size(kMacroStates)))
        line_.append(kMacroStates[value]);
    finishLine();
}

void LogTargetVectorASCII::writeCatalogText(bool event, uint32_t code, uint64_t value)
{
    const size_t at = line_.size();
    line_.resize(at + kCatalogTextSize);
    const int32_t length =
        event ? formatEventText(code, value, line_.data() + at, kCatalogTextSize, 0)
              : formatErrorText(static_cast<uint16_t>(code), static_cast<uint16_t>(value), line_.data() + at,
                                kCatalogTextSize, 0);
    line_.resize(at + static_cast<size_t>(std::max(length, 0)));
}

void LogTargetVectorASCII::writeError(const _KXC_ERROR& error)
{
    const auto type = static_cast<uint16_t>(error.type);
    beginComment();
    line_.append("ErrorReport[0x");
    appendHex2(line_, type);
    line_.append(", 0x");
    appendHex2(line_, error.status);
    line_.append("] ");
    writeCatalogText(false, type, error.status);
    finishLine();
}

void LogTargetVectorASCII::writeEvent(const _KXC_EVENT& event)
{
    beginComment();
    line_.append("EventReport[0x");
    appendHexSigned(line_, event.event, 2);
    line_.append(", 0x");
    appendHex2(line_, static_cast<uint64_t>(event.data));
    line_.append("] ");
    writeCatalogText(true, static_cast<uint32_t>(event.event), static_cast<uint64_t>(event.data));
    finishLine();
}

void LogTargetVectorASCII::writeDtl(const char* name, const _KXC_DTL& message)
{
    beginComment();
    line_.append(name);
    appendHex(line_, message.status);
    line_.append(", 0x");
    appendHex2(line_, message.nad);
    line_.append(", 0x");
    const uint32_t length = validDataLength(message);
    appendHexBytes(line_, message.data, length, 0);
    line_.append("] ");
    finishLine();
}

void LogTargetVectorASCII::writeDtlRequest(const _KXC_DTL& message)
{
    writeDtl("DTLRequestReport[0x", message);
}

void LogTargetVectorASCII::writeDtlResponse(const _KXC_DTL& message)
{
    writeDtl("DTLResponseReport[0x", message);
}

void LogTargetVectorASCII::writeDebug(const char* text)
{
    beginComment();
    line_.append("SDF-INFO: ");
    appendEscapedLines(line_, text != nullptr ? std::string_view(text) : std::string_view());
    finishLine();
}

void LogTargetVectorASCII::writeComment(const std::string& text)
{
    beginComment();
    line_.append(text);
    finishLine();
}

void LogTargetVectorASCII::writeHeader()
{
    channelNames = getConfig().getChannelNames();
    writeHeaderLines();
}

void LogTargetVectorASCII::writeHeaderLines()
{
    const LogConfig& config = getConfig();
    const uint64_t start = getClock().getStart();
    line_.clear();
    if (!config.dateLineFormat.empty())
        line_.append("date ").append(formatSeconds(start, config.dateLineFormat)).append(lineEnd);
    line_.append("base hex timestamps absolute").append(lineEnd);
    if (config.enableInternalEventsLogged)
        line_.append("internal events logged").append(lineEnd);
    if (!config.version.empty())
        line_.append("// version ").append(config.version).append(lineEnd);
    if (!config.additionalHeaderText.empty())
        for (const std::string& piece : LogConfig::splitLines(config.additionalHeaderText))
            line_.append(piece).append(lineEnd);
    if (!config.additionalHeaderComment.empty())
        for (const std::string& piece : LogConfig::splitLines(config.additionalHeaderComment))
            line_.append("// ").append(piece).append(lineEnd);
    if (config.beginTriggerBlock)
        line_.append("Begin Triggerblock ").append(formatSeconds(start, kTriggerBlockDate)).append(lineEnd);
    if (!config.startEntryText.empty()) {
        if (config.alignTimestampsWithComments)
            appendSpaces(line_, 3);
        writeTimestamp(0);
        line_.push_back(' ');
        line_.append(config.startEntryText).append(lineEnd);
    }
    writeString(line_, true);
}

void LogTargetVectorASCII::writeTrailer()
{
    if (!getConfig().beginTriggerBlock)
        return;
    line_.assign("End TriggerBlock").append(lineEnd);
    writeString(line_, false);
}

} // namespace kestrix
