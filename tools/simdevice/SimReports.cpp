/*
 * Builds device reports as complete DP messages. The report functions list their values as
 * Elements in wire order and pass them to message(), which puts the chid in front and calls
 * buildMessage. The "x" and "m" reports instead carry one binary element whose bytes are laid out
 * by hand, most significant byte first; xBlock, linIdField and mPayload prepare that content. A
 * report that buildMessage refuses comes back empty.
 */
#include "simdevice/SimReports.h"

namespace kxsim::reports {
namespace {

// Shifts instead of copying memory, so the result does not depend on the host's byte order:
// 0x12345678 is appended as 12 34 56 78.
void putBigEndian32(Bytes& out, uint32_t v)
{
    // The counter must be signed: it ends the loop by reaching -8.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

Bytes message(const char* name, int32_t chid, std::vector<Element> elements)
{
    if (chid != -1)
        elements.insert(elements.begin(), Element::i32(chid, "chid"));
    return buildMessage(name, elements);
}

} // namespace

Bytes frep(int32_t chid, int32_t deviceTime, uint8_t flags, const Bytes& frameBytes)
{
    std::vector<Element> elements{Element::long32(deviceTime), Element::byte(flags)};
    for (uint8_t b : frameBytes)
        elements.push_back(Element::byte(b));
    return message("frep", chid, std::move(elements));
}

Bytes xBlock(uint8_t channelByte, uint8_t frameBits, uint32_t idField, uint32_t deviceTime,
             const Bytes& data, std::optional<XTrailer> trailer)
{
    // Bit 7 follows the trailer alone, whatever the caller passed: 0x84 without a trailer goes out
    // as 0x04, and 0x04 with one as 0x84.
    Bytes block{channelByte, static_cast<uint8_t>(trailer ? frameBits | 0x80 : frameBits & 0x7F)};
    putBigEndian32(block, idField);
    putBigEndian32(block, deviceTime);
    block.insert(block.end(), data.begin(), data.end());
    if (trailer) {
        block.push_back(trailer->extensionType);
        block.push_back(static_cast<uint8_t>(trailer->sdfFrameIndex >> 8));
        block.push_back(static_cast<uint8_t>(trailer->sdfFrameIndex));
    }
    return block;
}

uint32_t linIdField(uint16_t flags, uint8_t checksum, uint8_t frameId)
{
    // Flags 0x0001, checksum 0xAB and frame id 0x10 give 0x0001AB10, which xBlock writes as 00 01
    // AB 10.
    return (static_cast<uint32_t>(flags) << 16) | (static_cast<uint32_t>(checksum) << 8) | frameId;
}

Bytes x(int32_t chid, const Bytes& block)
{
    return message("x", chid, {Element::bin(block)});
}

Bytes srep(int32_t chid, int32_t deviceTime, int32_t signal, const Element& value)
{
    std::vector<Element> elements;
    // message() later inserts the chid before these, so the order becomes chid, time, signal,
    // value; without a chid, deviceTime goes unused.
    if (chid != -1)
        elements.push_back(Element::long32(deviceTime));
    elements.push_back(Element::i32(signal));
    elements.push_back(value);
    return message("srep", chid, std::move(elements));
}

Bytes erep(int32_t chid, int32_t deviceTime, int16_t type, int16_t status)
{
    return message("erep", chid, {Element::long32(deviceTime), Element::i16(type), Element::i16(status)});
}

Bytes evrep(int32_t chid, int32_t deviceTime, int32_t event, int64_t data)
{
    return message("evrep", chid, {Element::long32(deviceTime), Element::i32(event), Element::i64(data)});
}

Bytes mrep(int32_t chid, uint8_t state, int16_t macro, int16_t third, int32_t deviceTime, bool withTime)
{
    std::vector<Element> elements{Element::byte(state), Element::i16(macro), Element::i16(third)};
    if (withTime)
        elements.push_back(Element::long32(deviceTime));
    return message("mrep", chid, std::move(elements));
}

Bytes m(uint8_t channel, uint32_t deviceTime, const Bytes& payload)
{
    // Byte 1 of the header holds bits 48-53, so only the low six bits of the channel are kept:
    // 0x45 becomes 5.
    Bytes block{0, static_cast<uint8_t>(channel & 0x3F), 0, 0};
    putBigEndian32(block, deviceTime);
    block.insert(block.end(), payload.begin(), payload.end());
    return message("m", -1, {Element::bin(block)});
}

// The flags are written as given and not derived from the other arguments, so the caller must make
// bits 0-3 agree with value.size() and set bit 8 when it passes text.
Bytes mPayload(uint16_t flags, uint8_t macroLow, const Bytes& value, const std::string& text)
{
    // Sized once: GCC 12 warns falsely about inserting after a three-byte initialiser list.
    Bytes payload;
    payload.reserve(3 + value.size() + text.size());
    payload.push_back(static_cast<uint8_t>(flags >> 8));
    payload.push_back(static_cast<uint8_t>(flags));
    payload.push_back(macroLow);
    payload.insert(payload.end(), value.begin(), value.end());
    payload.insert(payload.end(), text.begin(), text.end());
    return payload;
}

Bytes drep(int32_t chid, const std::string& text)
{
    return message("drep", chid, {Element::str(text)});
}

Bytes dtl(bool response, int32_t chid, uint8_t status, uint8_t nad, std::optional<DtlData> data)
{
    std::vector<Element> elements{Element::byte(status), Element::byte(nad)};
    // Presence of the optional decides, not its content: a DtlData with empty bytes still adds all
    // three elements.
    if (data) {
        elements.push_back(Element::bin(data->bytes));
        elements.push_back(Element::u16(data->messageId));
        elements.push_back(Element::u16(data->remaining));
    }
    return message(response ? "rrep" : "qrep", chid, std::move(elements));
}

Bytes dmrep(int32_t chid, const Bytes& data)
{
    return message("dmrep", chid, {Element::bin(data)});
}

} // namespace kxsim::reports
