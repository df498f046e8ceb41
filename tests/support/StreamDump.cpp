#include "support/StreamDump.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "dp/DpCodec.h"
#include "dp/DpElement.h"

namespace kxtest {

namespace {

const char* tagName(uint8_t tag)
{
    switch (tag) {
    case DP_TAG_U8: return "u8";
    case DP_TAG_I16: return "i16";
    case DP_TAG_U16: return "u16";
    case DP_TAG_I32: return "i32";
    case DP_TAG_U32: return "u32";
    case DP_TAG_DOUBLE: return "dbl";
    case DP_TAG_STR8:
    case DP_TAG_STR16: return "str";
    case DP_TAG_BIN8:
    case DP_TAG_BIN16:
    case DP_TAG_BIN32: return "bin";
    case DP_TAG_I64: return "i64";
    case DP_TAG_U64: return "u64";
    default: return nullptr;
    }
}

void appendValue(std::string& out, const uint8_t* p, int64_t extent)
{
    char number[48];
    const uint8_t tag = p[0];
    const uint64_t raw = dp::kTags[tag].lengthBytes == 0 && extent > 1 ? dp::readBE(p + 1, unsigned(extent - 1)) : 0;
    switch (tag) {
    case DP_TAG_U8:
    case DP_TAG_U16:
    case DP_TAG_U32:
    case DP_TAG_U64: std::snprintf(number, sizeof number, "%" PRIu64, raw); break;
    case DP_TAG_I16: std::snprintf(number, sizeof number, "%d", int(int16_t(raw))); break;
    case DP_TAG_I32: std::snprintf(number, sizeof number, "%d", int(int32_t(raw))); break;
    case DP_TAG_I64: std::snprintf(number, sizeof number, "%" PRId64, int64_t(raw)); break;
    case DP_TAG_DOUBLE: {
        double d = 0;
        std::memcpy(&d, &raw, sizeof d);
        std::snprintf(number, sizeof number, "%.17g", d);
        break;
    }
    case DP_TAG_STR8:
    case DP_TAG_STR16: {
        const dp::Payload text = dp::payloadOf(p, extent);
        out += '"';
        for (uint32_t i = 0; i < text.length; ++i) {
            const uint8_t c = text.data[i];
            if (c >= 0x20 && c <= 0x7E) {
                out += char(c);
            } else {
                std::snprintf(number, sizeof number, "\\x%02X", c);
                out += number;
            }
        }
        out += '"';
        return;
    }
    default: { // byte blocks
        const dp::Payload block = dp::payloadOf(p, extent);
        for (uint32_t i = 0; i < block.length; ++i) {
            std::snprintf(number, sizeof number, "%02X", block.data[i]);
            out += number;
        }
        return;
    }
    }
    out += number;
}

} // namespace

std::string dumpMessage(std::span<const uint8_t> message)
{
    const std::string bad = "<bad message>";
    const int length = DP_getMessageLengthStrict(message.data(), int(message.size()));
    if (length < 3 || !dp::isMessageNameTag(message[1])) {
        return bad;
    }
    const uint8_t* p = message.data() + 1;
    const uint8_t* end = message.data() + length - 1; // the end tag
    int64_t extent = dp::elementExtent(p, end - p);
    std::string out(reinterpret_cast<const char*>(p + 1), size_t(extent - 1));
    p += extent;
    const char* pendingName = nullptr;
    size_t pendingLength = 0;
    auto flushName = [&] {
        if (pendingName != nullptr) {
            out += ' ';
            out.append(pendingName, pendingLength);
            pendingName = nullptr;
        }
    };
    while (p < end) {
        extent = dp::elementExtent(p, end - p);
        if (dp::isFieldNameTag(p[0])) {
            flushName();
            pendingName = reinterpret_cast<const char*>(p + 1);
            pendingLength = size_t(extent - 1);
        } else {
            const char* type = tagName(p[0]);
            if (type == nullptr) {
                return bad;
            }
            out += ' ';
            if (pendingName != nullptr) {
                out.append(pendingName, pendingLength);
                out += '=';
                pendingName = nullptr;
            }
            out += type;
            out += ':';
            appendValue(out, p, extent);
        }
        p += extent;
    }
    flushName();
    return out;
}

std::vector<std::string> dumpStream(std::span<const uint8_t> stream)
{
    std::vector<std::string> lines;
    for (size_t length : messageLengths(stream)) {
        lines.push_back(length == 0 ? "<bad message>" : dumpMessage(stream.first(length)));
        stream = stream.subspan(length);
    }
    return lines;
}

std::vector<size_t> messageLengths(std::span<const uint8_t> stream)
{
    std::vector<size_t> lengths;
    while (!stream.empty()) {
        const int length = DP_getMessageLengthStrict(stream.data(), int(stream.size()));
        if (length <= 0) {
            lengths.push_back(0);
            break;
        }
        lengths.push_back(size_t(length));
        stream = stream.subspan(size_t(length));
    }
    return lengths;
}

} // namespace kxtest
