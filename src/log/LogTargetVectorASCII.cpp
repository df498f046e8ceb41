/*
 * Turns each report into one line of text and hands it to the base class as a finished block. A
 * write method calls beginLine or beginComment, which sizes the shared buffer text_ and puts time
 * and channel. It then chains put functions that take and return the write position, and ends with
 * finishLine, which gets the length from that position. The put functions test no capacity, so the
 * body size given at the start must cover all that follows.
 */
#include "log/LogTargetVectorASCII.h"

#include "core/ErrorCatalog.h"

#include <algorithm>

namespace kestrix {

using namespace logtext;

namespace {

constexpr const char* kTriggerBlockDate = "%a %B %d %H:%M:%S %Y";
constexpr std::string_view kMacroStates[] = {"\"ended\"", "\"started\"", "\"running\"", "\"error\""};
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kCommentLead = "// ";
// As wide as kCommentLead, so the times of frame lines and comment lines can start in the same
// column.
constexpr std::string_view kAlignLead = "   ";
constexpr std::string_view kNoLead = "";
constexpr std::string_view kTrailer = "End TriggerBlock\r\n";
constexpr std::string_view kChecksum = " checksum = ";
constexpr std::string_view kClassic = "CSM = classic ";
constexpr std::string_view kEnhanced = "CSM = enhanced ";
constexpr std::string_view kFrameIdLabel = "ID = ";
constexpr std::string_view kDebugLead = "SDF-INFO: ";
// The catalogue's texts are cut to this many characters.
constexpr int32_t kCatalogTextSize = 4096;
// Every number of a line, decimal or hexadecimal, is at most this long.
constexpr size_t kNumberChars = kMaxDecimalChars;

// The longest body of a line whose texts have a bound, its end included: a
// diagnostic message's (a name, labels and two numbers, two hexadecimal
// digits per byte).
constexpr size_t kMaxBody = 64 + 2 * kNumberChars + 2 * sizeof(_KXC_DTL::data) + kLineEnd.size();
// A frame's: the padded identifier, the direction, the length, three
// characters per byte or padding, the checksum part and the identifier.
constexpr size_t kMaxFrameBody = LogTargetVectorASCII::kMaxFrameIdChars + kNumberChars + 1 +
                                 std::string_view("Tx d ").size() + kNumberChars + 1 +
                                 3 * sizeof(_KXC_JUMBO_FRAME::data) + kChecksum.size() + kNumberChars + 1 +
                                 kEnhanced.size() + kFrameIdLabel.size() + kNumberChars + kLineEnd.size();
static_assert(kMaxFrameBody <= kMaxBody);
// A signal's, a macro state's, an error's and an event's: labels of at most
// 64 characters, four numbers and the catalogue's text.
static_assert(64 + 4 * kNumberChars + kCatalogTextSize + kLineEnd.size() <= kMaxBody);
// The buffer's first size: kMaxBody behind a time line, time and channel
// name of common length.
constexpr size_t kCommonHead = 256;

// Whole seconds in local time with strftime's specifiers; empty when the
// text does not fit.
std::string formatSeconds(uint64_t microseconds, const std::string& format)
{
    return formatDateTime(microseconds / 1000000u * 1000000u, format);
}

// The number of a signed field in hexadecimal: widened to 64 bits with its
// sign, then written as unsigned.
char* putHexSigned(char* out, int64_t value, int minDigits = 1)
{
    return putHex(out, static_cast<uint64_t>(value), minDigits);
}

} // namespace

// The width counts decimals, whole digits and the point: 6 decimals and 4 whole digits give 11.
// Members initialise in the order of their declaration, so decimals_ must stay ahead of
// timeWidth_, and both ahead of time_. A negative identifier width becomes 0, which means no
// padding.
LogTargetVectorASCII::LogTargetVectorASCII(const LogConfig& config)
    : LogTargetAbstract(config), decimals_(std::min(getConfig().timestampDecimalPlaces, kMaxDecimalPlaces)),
      timeWidth_(decimals_ + std::min(getConfig().timestampIntegerPlaces, kMaxIntegerPlaces) + 1),
      idWidth_(static_cast<size_t>(std::clamp(getConfig().minFrameIDChars, 0, kMaxFrameIdChars))),
      time_(static_cast<int>(decimals_), timeWidth_), text_(kCommonHead + kMaxBody)
{
}

LogTargetVectorASCII::~LogTargetVectorASCII()
{
    // Runs while this class's overrides and buffers still exist; from the base class's destructor
    // a virtual call would no longer reach writeTrailer or the others here.
    stop();
}

std::string_view LogTargetVectorASCII::channelName() const
{
    const std::string& registered = getCurrentChannelName();
    if (!registered.empty())
        return registered;
    const int32_t channel = getCurrentChannel();
    // Channels count from 1, so channel 1 takes entry 0. Testing the lower bound first keeps 0 and
    // negative numbers out of the unsigned comparison.
    if (channel >= 1 && static_cast<size_t>(channel) <= channelNames.size())
        return channelNames[static_cast<size_t>(channel) - 1];
    return "  ";
}

char* LogTargetVectorASCII::lineBuffer(size_t chars)
{
    // Growing can move the buffer and void earlier positions, so this may run only before a line's
    // first character is put.
    if (text_.size() < chars)
        text_.resize(chars);
    return text_.data();
}

char* LogTargetVectorASCII::beginLine(std::string_view lead, size_t bodyChars)
{
    const std::string& format = getConfig().precedingAbsoluteTimestamp;
    const std::string preceding = format.empty() ? std::string() : formatDateTime(getClock().getCurrent(), format);
    const std::string_view time = time_.text(static_cast<int64_t>(getClock().getElapsed()));
    const std::string_view name = channelName();
    // The 2 stands for the blanks around the name. The time line's lead and end are counted even
    // without a format, which only leaves a few spare characters.
    char* out = lineBuffer(kCommentLead.size() + preceding.size() + kLineEnd.size() + lead.size() + time.size() +
                           name.size() + 2 + bodyChars);
    // The time line shares the buffer with its report, so both go out in a single block. The test
    // is on the format: if formatting yields nothing, a bare "// " line remains.
    if (!format.empty())
        out = putText(putText(putText(out, kCommentLead), preceding), kLineEnd);
    out = putText(putText(out, lead), time);
    *out++ = ' ';
    out = putText(out, name);
    *out++ = ' ';
    return out;
}

void LogTargetVectorASCII::finishLine(char* out)
{
    out = putText(out, kLineEnd);
    const auto count = static_cast<size_t>(out - text_.data());
    if (count <= static_cast<size_t>(INT32_MAX))
        writeBlock(text_.data(), static_cast<int32_t>(count), true);
}

void LogTargetVectorASCII::writeFrame(const _KXC_JUMBO_FRAME& frame)
{
    const LogConfig& config = getConfig();
    const int32_t kind = getCurrentChannelKind();
    char* out = beginLine(config.alignTimestampsWithComments ? kAlignLead : kNoLead, kMaxFrameBody);

    char* const id = out;
    out = putHex(out, frame.frameId);
    // Readers of this format take the suffix "x" for a 29-bit identifier.
    if (kind == 1 && (frame.busFlags & 1u) != 0)
        *out++ = 'x';
    // With idWidth_ 8, identifier 0x123 gets five blanks, while 0x18FF1234 with its suffix has
    // nine characters and stays unpadded.
    const auto idChars = static_cast<size_t>(out - id);
    if (idChars < idWidth_)
        out = putSpaces(out, idWidth_ - idChars);
    *out++ = ' ';

    if ((frame.frameFlags & 1u) != 0) {
        finishLine(putText(out, "TransmErr"));
        return;
    }
    out = putText(out, (frame.frameFlags & 2u) != 0 ? "Tx " : "Rx ");
    if (config.enableDField)
        out = putText(out, "d ");
    // Must not exceed sizeof frame.data, for which kMaxFrameBody reserves three characters per
    // byte.
    const uint32_t length = validDataLength(frame);
    out = putHex(out, length);
    *out++ = ' ';
    out = putHexBytes(out, frame.data, length, ' ');
    const bool checksum = kind == 0 && config.enableChecksum;
    // Blanks stand in for missing bytes up to eight, so that what follows lines up: five bytes get
    // nine blanks. The length test also keeps the unsigned subtraction from wrapping.
    if (length < 8 && (checksum || config.enableFrameID))
        out = putSpaces(out, 3 * (8 - length));
    if (checksum) {
        out = putHexPair(putText(out, kChecksum), frame.checksum);
        *out++ = ' ';
        // On channel kind 0 the low busFlags bit selects the classic label, whereas on kind 1 it
        // marks the 29-bit identifier. If both bits are set, classic wins; with neither, no label
        // is put.
        if ((frame.busFlags & 1u) != 0)
            out = putText(out, kClassic);
        else if ((frame.busFlags & 2u) != 0)
            out = putText(out, kEnhanced);
    }
    if (config.enableFrameID)
        out = putHex(putText(out, kFrameIdLabel), frame.frameId);
    finishLine(out);
}

void LogTargetVectorASCII::writeSignal(const _KXC_SIGNAL& signal)
{
    const auto index = static_cast<int32_t>(signal.index);
    // Index 3 and value 16 give "SignalReport[0x3, 0x10] Value of signal #3 changed to 16". The
    // nested calls run from the inside out.
    char* out = putText(beginComment(kMaxBody), "SignalReport[0x");
    out = putHex(putText(putHexSigned(out, index), ", 0x"), signal.value);
    out = putDec(putText(out, "] Value of signal #"), index);
    finishLine(putDec(putText(out, " changed to "), signal.value));
}

void LogTargetVectorASCII::writeMacroState(const _KXC_MACROSTATE& state)
{
    const auto macro = static_cast<int32_t>(state.macro);
    const auto value = static_cast<int32_t>(state.state);
    char* out = putText(beginComment(kMaxBody), "MacroStateReport[0x");
    out = putHexSigned(putText(putHexSigned(out, macro), ", 0x"), value);
    out = putText(putDec(putText(out, "] State of macro #"), macro), " changed to ");
    // A state outside 0 to 3 leaves nothing after "changed to ", while the number in the brackets
    // still shows it.
    if (value >= 0 && value < static_cast<int32_t>(std::size(kMacroStates)))
        out = putText(out, kMacroStates[value]);
    finishLine(out);
}

char* LogTargetVectorASCII::putCatalogText(char* out, bool event, uint32_t code, uint64_t value)
{
    // The catalogue writes straight into the line, limited to kCatalogTextSize, for which the
    // static_assert above reserves room. Error codes and values are narrowed to 16 bits for the
    // lookup.
    const int32_t length =
        event ? formatEventText(code, value, out, kCatalogTextSize, 0)
              : formatErrorText(static_cast<uint16_t>(code), static_cast<uint16_t>(value), out, kCatalogTextSize, 0);
    // A negative result counts as no text; added as it is, it would move the position back over
    // the line.
    return out + std::max(length, 0);
}

void LogTargetVectorASCII::writeError(const _KXC_ERROR& error)
{
    const auto type = static_cast<uint16_t>(error.type);
    char* out = putText(beginComment(kMaxBody), "ErrorReport[0x");
    out = putText(putHex(putText(putHex(out, type, 2), ", 0x"), error.status, 2), "] ");
    finishLine(putCatalogText(out, false, type, error.status));
}

void LogTargetVectorASCII::writeEvent(const _KXC_EVENT& event)
{
    const auto data = static_cast<uint64_t>(event.data);
    char* out = putText(beginComment(kMaxBody), "EventReport[0x");
    out = putText(putHex(putText(putHexSigned(out, event.event, 2), ", 0x"), data, 2), "] ");
    finishLine(putCatalogText(out, true, static_cast<uint32_t>(event.event), data));
}

void LogTargetVectorASCII::writeDtl(std::string_view name, const _KXC_DTL& message)
{
    char* out = putText(beginComment(kMaxBody), name);
    out = putText(putHex(putText(putHex(out, message.status), ", 0x"), message.nad, 2), ", 0x");
    // Separator 0 joins the digits: bytes 01 and 02 appear as 0x0102, and an empty message as a
    // bare 0x.
    out = putHexBytes(out, message.data, validDataLength(message), 0);
    finishLine(putText(out, "] "));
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
    const std::string_view lines = text != nullptr ? std::string_view(text) : std::string_view();
    char* out = beginComment(kDebugLead.size() + 2 * lines.size() + kLineEnd.size());
    finishLine(putEscapedLines(putText(out, kDebugLead), lines));
}

void LogTargetVectorASCII::writeComment(const std::string& text)
{
    finishLine(putText(beginComment(text.size() + kLineEnd.size()), text));
}

void LogTargetVectorASCII::writeHeader()
{
    // channelName falls back on this copy, so a line written before the first header finds no
    // configured names.
    channelNames = getConfig().getChannelNames();
    writeHeaderLines();
}

void LogTargetVectorASCII::writeHeaderLines()
{
    const LogConfig& config = getConfig();
    const uint64_t start = getClock().getStart();
    std::string header;
    if (!config.dateLineFormat.empty())
        header.append("date ").append(formatSeconds(start, config.dateLineFormat)).append(kLineEnd);
    header.append("base hex timestamps absolute").append(kLineEnd);
    if (config.enableInternalEventsLogged)
        header.append("internal events logged").append(kLineEnd);
    if (!config.version.empty())
        header.append("// version ").append(config.version).append(kLineEnd);
    if (!config.additionalHeaderText.empty())
        for (const std::string& piece : LogConfig::splitLines(config.additionalHeaderText))
            header.append(piece).append(kLineEnd);
    if (!config.additionalHeaderComment.empty())
        for (const std::string& piece : LogConfig::splitLines(config.additionalHeaderComment))
            header.append(kCommentLead).append(piece).append(kLineEnd);
    if (config.beginTriggerBlock)
        header.append("Begin Triggerblock ").append(formatSeconds(start, kTriggerBlockDate)).append(kLineEnd);
    if (!config.startEntryText.empty()) {
        if (config.alignTimestampsWithComments)
            header.append(kAlignLead);
        // Time 0 goes through the same column as the report lines, so the entry lines up with
        // them; six decimals give 0.000000.
        header.append(time_.text(0)).append(" ").append(config.startEntryText).append(kLineEnd);
    }
    writeString(header, true);
}

void LogTargetVectorASCII::writeTrailer()
{
    // Follows the same switch as the header's "Begin Triggerblock", so the two lines appear as a
    // pair. Passing false leaves out the rotation check that finishLine requests.
    if (getConfig().beginTriggerBlock)
        writeBlock(kTrailer.data(), static_cast<int32_t>(kTrailer.size()), false);
}

} // namespace kestrix
