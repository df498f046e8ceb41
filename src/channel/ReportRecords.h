#pragma once
// The report records: converters into the jumbo and legacy layouts, and the
// record fills of the device's reports as functions of a message's parts, so
// that the receiver's handlers only read the message and hand the parts on.
// A fill whose input does not fit the record refuses (false) and writes
// nothing the caller would queue.

#include "kestrix/kx_records.h"

#include <cstdint>
#include <string>

namespace kestrix {

// Host time of a record: wall-clock milliseconds cut to 32 bits.
uint32_t hostTimeNow();

_KXC_JUMBO_FRAME& convertFrameToJumboFrame(_KXC_JUMBO_FRAME& out, const _KXC_FRAME& in);
_KX_FRAME& convertFrameToLegacy(_KX_FRAME& out, const _KXC_FRAME& in);
_KX_SIGNAL& convertSignalToLegacy(_KX_SIGNAL& out, const _KXC_SIGNAL& in);
_KX_ERROR convertErrorToLegacy(const _KXC_ERROR& in);
_KX_DTL& convertDTLToLegacy(_KX_DTL& out, const _KXC_DTL& in);
_KXC_TARGETID& copyTargetId(_KXC_TARGETID& out, const _KXC_TARGETID& in);

// "frep": device time, flag byte, the frame bytes (identifier, data,
// checksum unless flag bit 2). Refuses no bytes, only the identifier without
// flag bit 2, and more than 8 data bytes.
bool fillFrameFromFrep(_KXC_FRAME& out, uint32_t channel, uint32_t deviceTime, uint8_t flags,
                       const uint8_t* bytes, uint32_t count, uint32_t hostTime);

// The parts of an "x" block. Multi-byte fields are big-endian in the block.
struct CompactFrame {
    static constexpr uint32_t kHeaderSize = 10;
    static constexpr uint32_t kTrailerSize = 3;
    static constexpr uint32_t kMaxData = 1024;

    uint16_t word = 0;       // bytes 0 and 1
    uint32_t idField = 0;    // bytes 2 to 5
    uint32_t deviceTime = 0; // bytes 6 to 9
    const uint8_t* data = nullptr;
    uint32_t dataLength = 0;
    bool hasTrailer = false;
    uint8_t extensionType = 0;
    uint16_t sdfFrameIndex = 0;

    uint32_t channel() const { return (word >> 8) & 0x3F; }
    // Byte 1 bit 2: the data are not remembered for reuse.
    bool keepsDataOut() const { return (word & 0x0004) != 0; }
    // No data bytes with byte 1 bits 2 and 6 clear: reuse the remembered data.
    bool reusesData() const { return dataLength == 0 && (word & 0x0044) == 0; }
    uint16_t frameFlags() const
    {
        return static_cast<uint16_t>((word & 0x03) | ((word >> 1) & 0x3C));
    }
    // W bits 14 and 15 (byte 0 bits 6 and 7).
    uint16_t formatBits() const { return static_cast<uint16_t>((word >> 14) & 0x03); }
};

// Splits an "x" block; refuses a block under 10 bytes (13 with the trailer
// bit) and more than 1024 data bytes. The extension type is not checked here.
bool parseCompactFrame(const uint8_t* block, uint32_t length, CompactFrame& out);

// Fills a frame (at most 8 data bytes) or a jumbo frame from the parts of an
// "x" block, by the kind of the channel (0 LIN, 1 CAN, other: the device's
// own channel); data and length are the bytes to use (the block's, or the
// remembered ones). Refuses more data than the record holds.
bool fillFrameFromCompact(_KXC_FRAME& out, const CompactFrame& parts, uint16_t channelKind,
                          const uint8_t* data, uint32_t length, uint32_t hostTime);
bool fillFrameFromCompact(_KXC_JUMBO_FRAME& out, const CompactFrame& parts, uint16_t channelKind,
                          const uint8_t* data, uint32_t length, uint32_t hostTime);

// "srep": a scalar value, or a byte block (at most 8 bytes taken).
void fillSignalValue(_KXC_SIGNAL& out, uint16_t channel, uint32_t deviceTime, uint32_t index,
                     uint64_t value);
void fillSignalBytes(_KXC_SIGNAL& out, uint16_t channel, uint32_t deviceTime, uint32_t index,
                     const uint8_t* bytes, uint32_t count);
// "erep" and "evrep".
void fillError(_KXC_ERROR& out, uint32_t deviceTime, int16_t type, uint16_t status);
void fillEvent(_KXC_EVENT& out, uint32_t deviceTime, int32_t event, int64_t data, uint32_t hostTime);
// "mrep": the 16-bit values are stored zero-extended.
void fillMacroState(_KXC_MACROSTATE& out, uint32_t channel, uint8_t state, uint16_t macro,
                    uint16_t info, uint32_t deviceTime);

// The payload of an "m" report (the bytes behind its 8-byte header).
struct MacroPayload {
    enum Outcome { Ok, NoFlags, NoIndex, ValueTooSmall };
    uint16_t macro = 0;
    uint32_t status = 7;
    uint64_t value = 0;
    const uint8_t* text = nullptr;
    uint32_t textLength = 0;
};
// Decodes the payload; the outcome names the refusal ("HandleM: No macro
// flags", "HandleM: No macro index", "HandleM: Value size too small").
MacroPayload::Outcome decodeMacroPayload(const uint8_t* payload, uint32_t length, MacroPayload& out);
// The macro state that an "m" report yields: state 1 while running, else 0.
void fillMacroStateFromPayload(_KXC_MACROSTATE& out, uint32_t channel, const MacroPayload& payload,
                               uint32_t deviceTime);

} // namespace kestrix
