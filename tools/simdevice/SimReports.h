#pragma once
// The reports a device sends, each in its exact wire layout: one builder for
// the tests, the benchmark streams and the fuzz seeds. Every function answers
// the whole DP message; chid -1 leaves "chid" out.

#include "simdevice/SimMessage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kxsim::reports {

using Bytes = std::vector<uint8_t>;

// "frep": device time, flags byte, then the frame bytes one DP_BYTE each
// (identifier, data, and the checksum unless flags bit 2 is set).
Bytes frep(int32_t chid, int32_t deviceTime, uint8_t flags, const Bytes& frameBytes);

// The block of an "x" report. channelByte: bits 0-5 the channel, 6-7 the
// two flag bits; frameBits: byte 1 (bit 2 do not remember, bit 6 empty
// frame, bit 7 set here when a trailer is given); idField: bytes 2-5; the
// device time: bytes 6-9; then the data and the optional trailer.
struct XTrailer {
    uint8_t extensionType = 0;
    uint16_t sdfFrameIndex = 0;
};
Bytes xBlock(uint8_t channelByte, uint8_t frameBits, uint32_t idField, uint32_t deviceTime,
             const Bytes& data, std::optional<XTrailer> trailer = std::nullopt);
// The id field of a LIN channel: flags word, checksum, frame id.
uint32_t linIdField(uint16_t flags, uint8_t checksum, uint8_t frameId);
Bytes x(int32_t chid, const Bytes& block);

// "srep": device time only with a chid; the value as DP_UINT, DP_ULLONG or
// DP_BIN by the element given.
Bytes srep(int32_t chid, int32_t deviceTime, int32_t signal, const Element& value);

Bytes erep(int32_t chid, int32_t deviceTime, int16_t type, int16_t status);
Bytes evrep(int32_t chid, int32_t deviceTime, int32_t event, int64_t data);

// "mrep": state, macro number, third value, and the device time unless
// withTime is false.
Bytes mrep(int32_t chid, uint8_t state, int16_t macro, int16_t third, int32_t deviceTime,
           bool withTime = true);

// "m": one block of the 8-byte header (channel in bits 48-53, device time in
// bits 0-31, most significant byte first) and the payload.
Bytes m(uint8_t channel, uint32_t deviceTime, const Bytes& payload);
// The payload of an "m" report: flags word w (bits 0-3 value size, bit 4
// negative, bits 5-7 status, bit 8 text follows, bits 10-15 macro high
// bits), the macro number's low byte, the value bytes, the text.
Bytes mPayload(uint16_t flags, uint8_t macroLow, const Bytes& value, const std::string& text = {});

Bytes drep(int32_t chid, const std::string& text);

// "qrep" or "rrep": status and NAD, then, with data, the block, the message
// id and the remaining byte count.
struct DtlData {
    Bytes bytes;
    uint16_t messageId = 0;
    uint16_t remaining = 0;
};
Bytes dtl(bool response, int32_t chid, uint8_t status, uint8_t nad,
          std::optional<DtlData> data = std::nullopt);

Bytes dmrep(int32_t chid, const Bytes& data);

} // namespace kxsim::reports
