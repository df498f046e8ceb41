#include "channel/ReportRecords.h"

#include <chrono>
#include <cstring>

namespace kestrix {
namespace {

uint32_t readBig32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// The identifier, flags and checksum of a compact frame by channel kind.
template <class Frame>
void fillCompactFields(Frame& out, const CompactFrame& parts, uint16_t channelKind, uint32_t hostTime)
{
    out.channel = parts.channel();
    out.timestamp = parts.deviceTime;
    out.hostTime = hostTime;
    out.frameFlags = parts.frameFlags();
    const uint32_t v = parts.idField;
    switch (channelKind) {
    case 1: // CAN
        out.frameId = v & 0x1FFFFFFFu;
        out.busFlags = static_cast<uint16_t>((v >> 31) | (parts.formatBits() << 1));
        out.checksum = 0;
        break;
    case 0: // LIN
        out.frameId = v & 0xFF;
        out.checksum = static_cast<uint8_t>(v >> 8);
        out.busFlags = static_cast<uint16_t>(((v >> 16) & ~0x0600u) | (uint32_t(parts.formatBits()) << 9));
        break;
    default:
        out.frameId = v;
        out.busFlags = 0;
        out.checksum = 0;
        break;
    }
}

} // namespace

uint32_t hostTimeNow()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

_KXC_JUMBO_FRAME& convertFrameToJumboFrame(_KXC_JUMBO_FRAME& out, const _KXC_FRAME& in)
{
    out.channel = in.channel;
    out.timestamp = in.timestamp;
    out.hostTime = in.hostTime;
    out.frameId = in.frameId;
    out.frameFlags = in.frameFlags;
    out.busFlags = in.busFlags;
    out.checksum = in.checksum;
    const uint32_t length = in.length <= sizeof(in.data) ? in.length : sizeof(in.data);
    out.length = in.length;
    std::memset(out.data, 0, sizeof(out.data));
    std::memcpy(out.data, in.data, length);
    return out;
}

_KX_FRAME& convertFrameToLegacy(_KX_FRAME& out, const _KXC_FRAME& in)
{
    std::memset(&out, 0, sizeof(out));
    out.type = 0;
    out.flags = static_cast<uint8_t>(in.busFlags & 0xFF);
    out.timestamp = in.timestamp;
    const bool noChecksum = (in.busFlags & 0x04) != 0;
    const uint32_t length = in.length <= sizeof(in.data) ? in.length : sizeof(in.data);
    uint32_t n = 0;
    out.entries[n++].value = static_cast<uint8_t>(in.frameId);
    for (uint32_t i = 0; i < length; ++i)
        out.entries[n++].value = in.data[i];
    if (!noChecksum)
        out.entries[n++].value = in.checksum;
    out.count = static_cast<uint8_t>(n);
    return out;
}

_KX_SIGNAL& convertSignalToLegacy(_KX_SIGNAL& out, const _KXC_SIGNAL& in)
{
    std::memset(&out, 0, sizeof(out));
    out.index = static_cast<uint8_t>(in.index);
    out.isArray = in.isArray;
    out.value = static_cast<uint16_t>(in.value);
    out.arrayLength = in.arrayLength;
    std::memcpy(out.array, in.array, sizeof(out.array));
    return out;
}

_KX_ERROR convertErrorToLegacy(const _KXC_ERROR& in)
{
    return in;
}

_KX_DTL& convertDTLToLegacy(_KX_DTL& out, const _KXC_DTL& in)
{
    out.status = in.status;
    out.nad = in.nad;
    out.length = in.length;
    const int32_t length = in.length < 0 ? 0 : (in.length > 4096 ? 4096 : in.length);
    std::memcpy(out.data, in.data, static_cast<size_t>(length));
    return out;
}

_KXC_TARGETID& copyTargetId(_KXC_TARGETID& out, const _KXC_TARGETID& in)
{
    std::memcpy(&out, &in, sizeof(out));
    return out;
}

bool fillFrameFromFrep(_KXC_FRAME& out, uint32_t channel, uint32_t deviceTime, uint8_t flags,
                       const uint8_t* bytes, uint32_t count, uint32_t hostTime)
{
    const bool noChecksum = (flags & 0x04) != 0;
    const uint32_t overhead = noChecksum ? 1 : 2;
    if (count < overhead || count - overhead > sizeof(out.data))
        return false;
    std::memset(&out, 0, sizeof(out));
    out.channel = channel;
    out.timestamp = deviceTime;
    out.hostTime = hostTime;
    out.frameId = bytes[0];
    out.frameFlags = (flags & 0x08) ? 3 : 2;
    uint16_t bus = flags & 0x1F;
    if (flags & 0x10)
        bus |= static_cast<uint16_t>(((flags >> 5) & 0x07) << 6);
    else if (out.frameId != 0x3D)
        bus |= flags & 0x20;
    out.busFlags = bus;
    out.length = static_cast<uint8_t>(count - overhead);
    out.checksum = noChecksum ? 0 : bytes[count - 1];
    std::memcpy(out.data, bytes + 1, out.length);
    return true;
}

bool parseCompactFrame(const uint8_t* block, uint32_t length, CompactFrame& out)
{
    if (!block || length < CompactFrame::kHeaderSize)
        return false;
    out = CompactFrame{};
    out.word = static_cast<uint16_t>((block[0] << 8) | block[1]);
    out.idField = readBig32(block + 2);
    out.deviceTime = readBig32(block + 6);
    out.hasTrailer = (block[1] & 0x80) != 0;
    uint32_t dataLength = length - CompactFrame::kHeaderSize;
    if (out.hasTrailer) {
        if (length < CompactFrame::kHeaderSize + CompactFrame::kTrailerSize)
            return false;
        dataLength -= CompactFrame::kTrailerSize;
        const uint8_t* trailer = block + length - CompactFrame::kTrailerSize;
        out.extensionType = trailer[0];
        out.sdfFrameIndex = static_cast<uint16_t>((trailer[1] << 8) | trailer[2]);
    }
    if (dataLength > CompactFrame::kMaxData)
        return false;
    out.data = block + CompactFrame::kHeaderSize;
    out.dataLength = dataLength;
    return true;
}

bool fillFrameFromCompact(_KXC_FRAME& out, const CompactFrame& parts, uint16_t channelKind, const uint8_t* data,
                          uint32_t length, uint32_t hostTime)
{
    if (length > sizeof(out.data) || (length && !data))
        return false;
    std::memset(&out, 0, sizeof(out));
    fillCompactFields(out, parts, channelKind, hostTime);
    out.length = static_cast<uint8_t>(length);
    if (length)
        std::memcpy(out.data, data, length);
    return true;
}

bool fillFrameFromCompact(_KXC_JUMBO_FRAME& out, const CompactFrame& parts, uint16_t channelKind,
                          const uint8_t* data, uint32_t length, uint32_t hostTime)
{
    if (length > sizeof(out.data) || (length && !data))
        return false;
    fillCompactFields(out, parts, channelKind, hostTime);
    out.length = length;
    if (length)
        std::memcpy(out.data, data, length);
    std::memset(out.data + length, 0, sizeof(out.data) - length);
    return true;
}

void fillSignalValue(_KXC_SIGNAL& out, uint16_t channel, uint32_t deviceTime, uint32_t index, uint64_t value)
{
    std::memset(&out, 0, sizeof(out));
    out.index = index;
    out.value = value;
    out.timestamp = deviceTime;
    out.channel = channel;
}

void fillSignalBytes(_KXC_SIGNAL& out, uint16_t channel, uint32_t deviceTime, uint32_t index,
                     const uint8_t* bytes, uint32_t count)
{
    fillSignalValue(out, channel, deviceTime, index, 0);
    out.isArray = 1;
    out.arrayLength = count < sizeof(out.array) ? count : sizeof(out.array);
    if (bytes && out.arrayLength)
        std::memcpy(out.array, bytes, out.arrayLength);
    else
        out.arrayLength = 0;
}

void fillError(_KXC_ERROR& out, uint32_t deviceTime, int16_t type, uint16_t status)
{
    out.timestamp = deviceTime;
    out.type = type;
    out.status = status;
}

void fillEvent(_KXC_EVENT& out, uint32_t deviceTime, int32_t event, int64_t data, uint32_t hostTime)
{
    std::memset(&out, 0, sizeof(out));
    out.timestamp = deviceTime;
    out.hostTime = hostTime;
    out.event = event;
    out.data = data;
}

void fillMacroState(_KXC_MACROSTATE& out, uint32_t channel, uint8_t state, uint16_t macro, uint16_t info,
                    uint32_t deviceTime)
{
    out.channel = channel;
    out.state = state;
    out.macro = macro;
    out.info = info;
    out.timestamp = deviceTime;
}

MacroPayload::Outcome decodeMacroPayload(const uint8_t* payload, uint32_t length, MacroPayload& out)
{
    if (!payload || length < 2)
        return MacroPayload::NoFlags;
    if (length == 2)
        return MacroPayload::NoIndex;
    const uint8_t b0 = payload[0];
    const uint8_t b1 = payload[1];
    const uint32_t statusBits = b1 >> 5;
    const uint32_t valueLength = b1 & 0x0F;
    if (length - 3 < valueLength)
        return MacroPayload::ValueTooSmall;
    out = MacroPayload{};
    out.status = statusBits <= 4 ? statusBits : 7;
    uint64_t value = 0;
    for (uint32_t i = 0; i < valueLength; ++i)
        value = (value << 8) | payload[3 + i];
    if (b1 & 0x10)
        value = ~value + 1;
    out.value = value;
    out.macro = static_cast<uint16_t>(((b0 >> 2) << 8) | payload[2]);
    if (b0 & 0x01) {
        out.text = payload + 3 + valueLength;
        out.textLength = length - 3 - valueLength;
    }
    return MacroPayload::Ok;
}

void fillMacroStateFromPayload(_KXC_MACROSTATE& out, uint32_t channel, const MacroPayload& payload,
                               uint32_t deviceTime)
{
    out.channel = channel;
    out.macro = payload.macro;
    out.info = 0;
    out.state = payload.status == 0 ? 1 : 0;
    out.timestamp = deviceTime;
}

} // namespace kestrix
