/*
 * Decodes the bytes of a DP message into its name and a flat list of elements, and answers
 * look-ups on that list. readStreamMessage walks the elements and holds each field name back until
 * the value after it arrives; a name that gets no value becomes a Marker. integerOf widens the
 * integers to 64 bits, so look-ups need not know the wire type. Look-ups by field take the first
 * element of the fitting kind.
 */
#include "simdevice/SimStreamReader.h"

#include "dp/DpCodec.h"

#include <cstring>

namespace kxsim {
namespace {

// The size selects the width and the type only the sign: bytes FF FF read 65535 as DP_USHORT and
// -1 otherwise. A single byte is taken as unsigned. memcpy is used because the buffer need not be
// aligned for the wider types.
int64_t integerOf(int32_t type, const uint8_t* buffer, int size)
{
    switch (size) {
    case 1: return buffer[0];
    case 2: {
        int16_t s = 0;
        std::memcpy(&s, buffer, 2);
        return type == DP_USHORT ? int64_t{static_cast<uint16_t>(s)} : int64_t{s};
    }
    case 4: {
        int32_t i = 0;
        std::memcpy(&i, buffer, 4);
        return type == DP_UINT ? int64_t{static_cast<uint32_t>(i)} : int64_t{i};
    }
    case 8: {
        // An unsigned value above the signed range comes out negative with the same bits, and
        // casting back to uint64_t restores it.
        int64_t l = 0;
        std::memcpy(&l, buffer, 8);
        return l;
    }
    default: return 0;
    }
}

} // namespace

bool StreamMessage::number(const char* field, int64_t& value) const
{
    for (const StreamElement& e : elements) {
        if (e.kind == StreamElement::Number && e.field == field) {
            value = e.number;
            return true;
        }
    }
    return false;
}

int64_t StreamMessage::numberOr(const char* field, int64_t fallback) const
{
    int64_t value = fallback;
    // number() leaves value alone when the field is missing, so the fallback survives and the
    // result can be ignored.
    number(field, value);
    return value;
}

std::string StreamMessage::textOf(const char* field) const
{
    for (const StreamElement& e : elements) {
        if (e.kind == StreamElement::Text && e.field == field)
            return e.text;
    }
    // A missing field and an empty text look the same to the caller.
    return {};
}

std::vector<int64_t> StreamMessage::unnamedNumbers() const
{
    std::vector<int64_t> out;
    for (const StreamElement& e : elements) {
        if (e.kind == StreamElement::Number && e.field.empty())
            out.push_back(e.number);
    }
    return out;
}

bool readStreamMessage(const std::vector<uint8_t>& bytes, StreamMessage& out)
{
    out = StreamMessage{};
    DP_Context* r = DP_openReader(bytes.data(), static_cast<int>(bytes.size()));
    if (!r)
        return false;
    // No element is longer than the message that holds it.
    std::vector<uint8_t> buffer(bytes.size() + 1);
    std::string pendingField;
    bool ok = true;
    for (;;) {
        const int32_t type = DP_getElementType(r);
        if (type == DP_END || type == 0)
            break;
        // Goes in as the buffer's capacity and comes back as the element's size, so it must be set
        // again for each element.
        int size = static_cast<int>(buffer.size());
        if (DP_getElementValue(r, buffer.data(), &size) != 0) {
            ok = false;
            break;
        }
        if (type == DP_NAME) {
            out.name.assign(reinterpret_cast<const char*>(buffer.data()));
        } else if (type == DP_FIELD_NAME) {
            // Two field names in a row mean that the first had no value.
            if (!pendingField.empty())
                out.elements.push_back({StreamElement::Marker, pendingField, 0, {}, {}});
            pendingField.assign(reinterpret_cast<const char*>(buffer.data()));
        } else {
            StreamElement e;
            e.field = std::move(pendingField);
            // A moved-from string has no guaranteed content; without the clear, the next value
            // could inherit this name.
            pendingField.clear();
            if (type == DP_STR || type == DP_STR_NEW) {
                e.kind = StreamElement::Text;
                e.text.assign(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(size));
            } else if (type == DP_BIN) {
                e.kind = StreamElement::Bytes;
                e.bytes.assign(buffer.begin(), buffer.begin() + size);
            } else {
                e.number = integerOf(type, buffer.data(), size);
            }
            out.elements.push_back(std::move(e));
        }
        // Moves the reader on to the next element.
        if (DP_skipElement(r) != 0)
            break;
    }
    // A name at the very end has no later element to flush it, such as "master" closing an "lnode"
    // message.
    if (!pendingField.empty())
        out.elements.push_back({StreamElement::Marker, pendingField, 0, {}, {}});
    // The loop is left only by break, so the reader is closed after a failed read too; out then
    // holds the elements decoded so far.
    DP_closeReader(r);
    return ok && !out.name.empty();
}

} // namespace kxsim
