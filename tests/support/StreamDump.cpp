/*
 * Turns a DP byte stream into lines of text in two passes: one measures the messages, the other
 * opens each with the DP reader and prints its name and elements. Failures become a line of text
 * instead of an exception, so a comparison shows where a stream broke. The plain variants remove
 * integer tags from the finished lines, and blocks are cut from lines as well, so neither needs
 * the bytes again.
 */
#include "support/StreamDump.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <regex>

#include "dp/DpCodec.h"

namespace kxtest {

namespace {

// A null result makes dumpMessage reject the whole message, so a new type needs an entry here and,
// unless hex bytes suit it, a case in appendValue.
const char* typeName(int32_t type)
{
    switch (type) {
    case DP_BYTE: return "u8";
    case DP_SHORT: return "i16";
    case DP_USHORT: return "u16";
    case DP_LONG: return "i32";
    case DP_UINT: return "u32";
    case DP_DBL: return "dbl";
    case DP_STR: return "str";
    case DP_BIN: return "bin";
    case DP_LLONG: return "i64";
    case DP_ULLONG: return "u64";
    default: return nullptr;
    }
}

// The value the reader stored in host order, as text.
void appendValue(std::string& out, int32_t type, const uint8_t* value, int size)
{
    char text[48];
    // Copies because the byte buffer promises no alignment for wider types; the argument serves to
    // pick the type and its width.
    auto read = [&](auto v) {
        std::memcpy(&v, value, sizeof v);
        return v;
    };
    switch (type) {
    case DP_BYTE: std::snprintf(text, sizeof text, "%u", unsigned(value[0])); break;
    case DP_SHORT: std::snprintf(text, sizeof text, "%d", int(read(int16_t{}))); break;
    case DP_USHORT: std::snprintf(text, sizeof text, "%u", unsigned(read(uint16_t{}))); break;
    case DP_LONG: std::snprintf(text, sizeof text, "%d", int(read(int32_t{}))); break;
    case DP_UINT: std::snprintf(text, sizeof text, "%u", unsigned(read(uint32_t{}))); break;
    case DP_LLONG: std::snprintf(text, sizeof text, "%" PRId64, read(int64_t{})); break;
    case DP_ULLONG: std::snprintf(text, sizeof text, "%" PRIu64, read(uint64_t{})); break;
    // 17 significant digits tell any two doubles apart; 0.1 prints as 0.10000000000000001.
    case DP_DBL: std::snprintf(text, sizeof text, "%.17g", read(double{})); break;
    case DP_STR:
        out += '"';
        for (int i = 0; i < size; ++i) {
            // A line break inside a string becomes \x0A, so a message stays on one line. Quotes
            // and backslashes are printable and go out unchanged.
            if (value[i] >= 0x20 && value[i] <= 0x7E) {
                out += char(value[i]);
            } else {
                std::snprintf(text, sizeof text, "\\x%02X", value[i]);
                out += text;
            }
        }
        out += '"';
        return;
    // dumpMessage has filtered the types through typeName, so what arrives here is DP_BIN.
    default: // byte blocks
        for (int i = 0; i < size; ++i) {
            std::snprintf(text, sizeof text, "%02X", value[i]);
            out += text;
        }
        return;
    }
    out += text;
}

} // namespace

std::string dumpMessage(std::span<const uint8_t> message)
{
    const std::string bad = "<bad message>";
    // The span may go on after the message: the reader is opened on this length alone.
    const int length = DP_getMessageLengthStrict(message.data(), int(message.size()));
    if (length < 3) {
        return bad;
    }
    DP_Context* reader = DP_openReader(message.data(), length);
    std::vector<uint8_t> value(size_t(length) + 1);
    std::string out;
    int size = int(value.size());
    if (reader == nullptr || DP_getElementType(reader) != DP_NAME ||
        DP_getElementValue(reader, value.data(), &size) != 0 || DP_skipElement(reader) != 0) {
        DP_closeReader(reader);
        return bad;
    }
    out.assign(reinterpret_cast<const char*>(value.data()), size_t(size));
    // A field name is held back until the next element shows whether it has a value. Names a and b
    // followed by an i32 of 5 print as " a b=i32:5"; a name still pending at the end is added
    // after the loop.
    std::string pendingName;
    bool named = false;
    for (int32_t type; (type = DP_getElementType(reader)) != DP_END;) {
        // size goes in as the room in the buffer and comes out as the length of the value, so it
        // is reset before each call.
        size = int(value.size());
        if (DP_getElementValue(reader, value.data(), &size) != 0) {
            DP_closeReader(reader);
            return bad;
        }
        if (type == DP_FIELD_NAME) {
            if (named)
                out += ' ' + pendingName;
            pendingName.assign(reinterpret_cast<const char*>(value.data()), size_t(size));
            named = true;
        } else {
            const char* name = typeName(type);
            if (name == nullptr) {
                DP_closeReader(reader);
                return bad;
            }
            out += ' ';
            if (named)
                out += pendingName + '=';
            named = false;
            out += name;
            out += ':';
            appendValue(out, type, value.data(), size);
        }
        DP_skipElement(reader);
    }
    if (named)
        out += ' ' + pendingName;
    DP_closeReader(reader);
    return out;
}

std::vector<std::string> dumpStream(std::span<const uint8_t> stream)
{
    std::vector<std::string> lines;
    // The lengths are taken once from the whole stream, before the loop shortens it. A length of 0
    // can only come last.
    for (size_t length : messageLengths(stream)) {
        lines.push_back(length == 0 ? "<bad message>" : dumpMessage(stream.first(length)));
        stream = stream.subspan(length);
    }
    return lines;
}

std::string plainLine(const std::string& line)
{
    // A tag counts only at the start or after a space or equals sign, and $1 puts that character
    // back: "version=i16:1" becomes "version=1". The tags dbl, str and bin stay.
    static const std::regex tag("(^|[ =])(u8|i16|u16|i32|u32|i64|u64):");
    return std::regex_replace(line, tag, "$1");
}

std::vector<std::string> plainStream(std::span<const uint8_t> stream)
{
    std::vector<std::string> lines = dumpStream(stream);
    for (auto& line : lines)
        line = plainLine(line);
    return lines;
}

std::vector<std::string> streamBlock(const std::vector<std::string>& lines, const std::string& from,
                                     const std::string& to)
{
    // The line that opens the block is tested against to as well, so it can also end it. Without a
    // match for to the block runs to the last line; without one for from it is empty.
    std::vector<std::string> out;
    bool in = false;
    for (const auto& line : lines) {
        in = in || line.rfind(from, 0) == 0;
        if (in)
            out.push_back(line);
        if (in && line.rfind(to, 0) == 0)
            break;
    }
    return out;
}

std::vector<size_t> messageLengths(std::span<const uint8_t> stream)
{
    std::vector<size_t> lengths;
    while (!stream.empty()) {
        const int length = DP_getMessageLengthStrict(stream.data(), int(stream.size()));
        // The rest cannot be split into messages any more, so a single 0 stands for it and ends
        // the list.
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
