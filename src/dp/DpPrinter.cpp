// DP message printer: one line of text per message, for diagnostics and logs.

#include "dp/DpCodec.h"
#include "dp/DpElement.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

// No single element yields more than this many characters.
constexpr int64_t kElementLimit = 16383;

// Appends to the caller's buffer, always zero-terminated. An element's text is
// capped at kElementLimit; once the output is full, everything further is dropped.
class Line {
public:
    Line(char* out, int size) : out_(out), size_(size) { out_[0] = '\0'; }

    void beginElement() { elementUsed_ = 0; }

    void put(const char* text, size_t n)
    {
        const int64_t elementRoom = kElementLimit - elementUsed_;
        if (static_cast<int64_t>(n) > elementRoom) {
            n = static_cast<size_t>(elementRoom > 0 ? elementRoom : 0);
        }
        elementUsed_ += static_cast<int64_t>(n);
        const int64_t room = size_ - 1 - used_;
        if (static_cast<int64_t>(n) > room) {
            n = static_cast<size_t>(room);
            full_ = true;
        }
        std::memcpy(out_ + used_, text, n);
        used_ += static_cast<int64_t>(n);
        out_[used_] = '\0';
    }
    void put(const char* text) { put(text, std::strlen(text)); }

    template <typename... Args>
    void format(const char* fmt, Args... args)
    {
        char piece[64];
        const int n = std::snprintf(piece, sizeof piece, fmt, args...);
        put(piece, n < 0 ? 0 : static_cast<size_t>(n) < sizeof piece ? static_cast<size_t>(n) : sizeof piece - 1);
    }

    bool full() const { return full_; }
    int64_t used() const { return used_; }
    int64_t left() const { return size_ - 1 - used_; }

private:
    char* out_;
    int64_t size_;
    int64_t used_ = 0;
    int64_t elementUsed_ = 0;
    bool full_ = false;
};

// Name characters as they are; control characters as a backslash and octal.
void putName(Line& line, const dp::Payload& name)
{
    const char* text = reinterpret_cast<const char*>(name.data);
    size_t run = 0;
    for (uint32_t i = 0; i < name.length; ++i) {
        if (static_cast<unsigned char>(text[i]) < 0x20) {
            line.put(text + run, i - run);
            line.format("\\%o", static_cast<unsigned>(static_cast<unsigned char>(text[i])));
            run = i + 1;
        }
    }
    line.put(text + run, name.length - run);
}

void putValue(Line& line, const uint8_t* p, int64_t extent)
{
    const uint64_t v = extent > 1 && extent <= 9 ? dp::readBE(p + 1, static_cast<unsigned>(extent - 1)) : 0;
    switch (p[0]) {
    case DP_TAG_U8: line.format("%d ", static_cast<int>(v)); break;
    case DP_TAG_I16: line.format("%d ", static_cast<int>(static_cast<int16_t>(v))); break;
    case DP_TAG_U16: line.format("%u ", static_cast<unsigned>(v)); break;
    case DP_TAG_I32: line.format("%" PRId32 " ", static_cast<int32_t>(v)); break;
    case DP_TAG_U32: line.format("%" PRIu32 " ", static_cast<uint32_t>(v)); break;
    case DP_TAG_I64: line.format("%" PRId64 " ", static_cast<int64_t>(v)); break;
    case DP_TAG_U64: line.format("%" PRIu64 " ", v); break;
    case DP_TAG_DOUBLE: {
        double d = 0;
        std::memcpy(&d, &v, sizeof d);
        line.format("%.15E ", d);
        break;
    }
    case DP_TAG_STR8:
    case DP_TAG_STR16: {
        const dp::Payload text = dp::payloadOf(p, extent);
        line.put("\"");
        line.put(reinterpret_cast<const char*>(text.data), text.length);
        line.put("\" ");
        break;
    }
    default: { // byte blocks
        const dp::Payload block = dp::payloadOf(p, extent);
        static constexpr char kHex[] = "0123456789abcdef";
        line.format("(%d)0x", static_cast<int>(block.length));
        for (uint32_t i = 0; i < block.length && !line.full(); ++i) {
            const char pair[2] = {kHex[block.data[i] >> 4], kHex[block.data[i] & 0x0F]};
            line.put(pair, 2);
        }
        line.put(" ");
        break;
    }
    }
}

} // namespace

int DP_printMessageToBuffer_(const DP_Context* context, char* output, int size)
{
    if (output == nullptr || size < 1) {
        return -2;
    }
    Line line(output, size);
    if (context == nullptr || context->message == nullptr) {
        return -3;
    }
    const uint8_t* p = context->message;
    const int64_t length = context->length > 0 ? context->length : 0;
    char pending = '\0';
    int64_t pos = 0;
    int64_t element = 0; // where the printer stopped, for the overflow line
    while (pos < length && !line.full()) {
        element = pos;
        line.beginElement();
        const uint8_t tag = p[pos];
        const int64_t extent = dp::elementExtent(p + pos, length - pos);
        if (extent == 0) {
            line.put(" <wrong element>");
            break;
        }
        if (extent > length - pos) {
            line.format(" <%s>", "msg too short");
            break;
        }
        if (tag == DP_TAG_MSG_END) {
            pending = '\0';
            const int64_t rest = length - pos - 1;
            if (rest == 0) {
                break;
            }
            if (dp::isMessageNameTag(p[pos + 1])) {
                line.put("\n");
            } else {
                line.format(" :message corrupted, rest=%d ", static_cast<int>(rest));
            }
        } else if (dp::isMessageNameTag(tag)) {
            putName(line, dp::payloadOf(p + pos, extent));
            pending = ' ';
        } else if (dp::isFieldNameTag(tag)) {
            if (pending != '\0') {
                line.put(" ", 1);
            }
            putName(line, dp::payloadOf(p + pos, extent));
            pending = '=';
        } else if (tag != DP_TAG_MSG_START) {
            if (pending != '\0') {
                line.put(&pending, 1);
                pending = '\0';
            }
            putValue(line, p + pos, extent);
        }
        pos += extent;
    }
    if (line.full()) {
        std::printf("used=%d available=%d (%s:%d)\n", static_cast<int>(line.used()),
                    static_cast<int>(line.left()), "DP_printMessageToBuffer_", static_cast<int>(element));
    }
    return 0;
}
