/*
 * Packs each frame into a ten-byte big-endian header plus its data and writes that as one binary
 * element of a DP message. The first frame also triggers the format message, which goes out ahead
 * of it. Both messages are built in messageBuffer_, so one must be written before the next is
 * begun.
 */
#include "log/LogTargetDpMsgBinary.h"

#include "dp/DpCodec.h"

#include <cstring>

namespace kestrix {

namespace {

void putBigEndian32(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

} // namespace

LogTargetDpMsgBinary::LogTargetDpMsgBinary(const LogConfig& config) : LogTargetAbstract(config) {}

void LogTargetDpMsgBinary::writeFormatMessage(const _KXC_JUMBO_FRAME& frame)
{
    DP_Context* context = DP_initWriter(messageBuffer_, kBufferSize);
    // Whole seconds, reduced to the low 32 bits to fit the signed 32-bit element.
    const auto seconds = static_cast<int32_t>(static_cast<uint32_t>(getClock().getCurrent() / 1000000u));
    DP_addElements(context, DP_NAME, "format", DP_MORE);
    DP_addElements(context, DP_BYTE, 0, DP_MORE);
    DP_addElements(context, DP_SHORT, 100, DP_MORE);
    DP_addElements(context, DP_LONG, 0, DP_MORE);
    DP_addElements(context, DP_LONG, seconds, DP_MORE);
    DP_addElements(context, DP_LONG, static_cast<int32_t>(frame.timestamp), DP_MORE);
    DP_endMessage(context);
    writeBlock(context->message, context->length, true);
}

void LogTargetDpMsgBinary::writeFrame(const _KXC_JUMBO_FRAME& frame)
{
    if (formatPending_) {
        formatPending_ = false;
        writeFormatMessage(frame);
    }
    uint32_t word = frame.frameId;
    switch (getCurrentChannelKind()) {
    // Checksum and bus flags go above the low id byte: id 0x3C, checksum 0xA5 and flags 1 give
    // 0x0001A53C.
    case 0: word |= uint32_t{frame.checksum} << 8 | uint32_t{frame.busFlags} << 16; break;
    case 1:
        if ((frame.busFlags & 1u) != 0)
            word |= 0x80000000u;
        break;
    default: break;
    }
    frameBuffer_[0] = static_cast<uint8_t>(frame.channel);
    // Bits 0 and 1 stay, bits 2 to 5 move up by one and bit 2 is left zero: 0x05 becomes 0x09.
    frameBuffer_[1] = static_cast<uint8_t>((frame.frameFlags & 3u) | ((frame.frameFlags << 1) & 0x78u));
    putBigEndian32(frameBuffer_ + 2, word);
    putBigEndian32(frameBuffer_ + 6, frame.timestamp);
    // The copy relies on this length leaving room for the header in frameBuffer_.
    const uint32_t length = validDataLength(frame);
    std::memcpy(frameBuffer_ + kFrameHeaderSize, frame.data, length);

    DP_Context* context = DP_initWriter(messageBuffer_, kBufferSize);
    DP_addElements(context, DP_NAME, "x", DP_MORE);
    DP_addElements(context, DP_BIN, frameBuffer_, static_cast<int>(kFrameHeaderSize + length), DP_MORE);
    DP_endMessage(context);
    writeBlock(context->message, context->length, true);
}

} // namespace kestrix
