// DP message writer: appends typed elements to a message in the caller's buffer.

#include "dp/DpCodec.h"
#include "dp/DpElement.h"

#include <cstdarg>
#include <cstring>

namespace {

constexpr size_t kContextSize = sizeof(DP_Context);
static_assert(kContextSize == 48, "the writer context takes the first 48 bytes of the buffer");

// Appends at `end`, never beyond `limit`; the context's length is committed only
// when the whole call succeeded.
struct Out {
    uint8_t* end;
    uint8_t* limit;

    int64_t room() const { return limit - end; }
    void byte(uint8_t b) { *end++ = b; }
    void number(uint8_t tag, uint64_t v, unsigned bytes)
    {
        *end++ = tag;
        dp::writeBE(end, v, bytes);
        end += bytes;
    }
    void bytes(const void* p, size_t n)
    {
        if (n != 0) {
            std::memcpy(end, p, n);
        }
        end += n;
    }
};

bool putName(Out& out, uint8_t baseTag, const char* name)
{
    size_t n = 0;
    if (!dp::isValidName(name, &n) || out.room() < static_cast<int64_t>(1 + n)) {
        return false;
    }
    out.byte(static_cast<uint8_t>(baseTag + n));
    out.bytes(name, n);
    return true;
}

void putSigned64(Out& out, long long v)
{
    if (v >= 0 && v <= 127) {
        out.number(DP_TAG_U8, static_cast<uint64_t>(v), 1);
    } else if (v >= -32768 && v <= 32767) {
        out.number(DP_TAG_I16, static_cast<uint64_t>(v), 2);
    } else if (v >= INT32_MIN && v <= INT32_MAX) {
        out.number(DP_TAG_I32, static_cast<uint64_t>(v), 4);
    } else {
        out.number(DP_TAG_I64, static_cast<uint64_t>(v), 8);
    }
}

void putUnsigned64(Out& out, unsigned long long v)
{
    if (v <= 0xFF) {
        out.number(DP_TAG_U8, v, 1);
    } else if (v <= 0xFFFF) {
        out.number(DP_TAG_U16, v, 2);
    } else if (v <= 0xFFFFFFFFull) {
        out.number(DP_TAG_U32, v, 4);
    } else {
        out.number(DP_TAG_U64, v, 8);
    }
}

bool putText(Out& out, const char* text)
{
    const size_t n = text == nullptr ? 0 : strnlen(text, DP_MAX_TEXT_LENGTH + 1);
    if (n > DP_MAX_TEXT_LENGTH) {
        return false;
    }
    const unsigned lengthBytes = n <= 0xFF ? 1 : 2;
    if (out.room() < static_cast<int64_t>(1 + lengthBytes + n)) {
        return false;
    }
    out.number(lengthBytes == 1 ? DP_TAG_STR8 : DP_TAG_STR16, n, lengthBytes);
    out.bytes(text, n);
    return true;
}

bool putBlock(Out& out, const void* data, int length)
{
    if (data == nullptr || length < 0 || length > DP_MAX_BIN_LENGTH) {
        return false;
    }
    const unsigned lengthBytes = length <= 0xFF ? 1 : length <= DP_MAX_TEXT_LENGTH ? 2 : 4;
    if (out.room() < static_cast<int64_t>(1 + lengthBytes) + length) {
        return false;
    }
    const uint8_t tag = lengthBytes == 1 ? DP_TAG_BIN8 : lengthBytes == 2 ? DP_TAG_BIN16 : DP_TAG_BIN32;
    out.number(tag, static_cast<uint64_t>(length), lengthBytes);
    out.bytes(data, static_cast<size_t>(length));
    return true;
}

// Room a value code needs before anything is written: its largest form.
int64_t largestForm(int32_t code)
{
    switch (code) {
    case DP_BYTE: return 2;
    case DP_SHORT:
    case DP_USHORT: return 3;
    case DP_INT:
    case DP_UINT:
    case DP_LONG: return 5;
    case DP_LLONG:
    case DP_ULLONG:
    case DP_DBL: return 9;
    default: return 0; // texts and blocks check their exact size
    }
}

// Writes one plain value; false when it is refused or does not fit.
bool putValue(Out& out, int32_t code, va_list& args)
{
    if (out.room() < largestForm(code)) {
        return false;
    }
    switch (code) {
    case DP_BYTE:
        out.number(DP_TAG_U8, static_cast<uint8_t>(va_arg(args, int)), 1);
        return true;
    case DP_SHORT:
        out.number(DP_TAG_I16, static_cast<uint16_t>(va_arg(args, int)), 2);
        return true;
    case DP_USHORT:
        out.number(DP_TAG_U16, static_cast<uint16_t>(va_arg(args, int)), 2);
        return true;
    case DP_INT: {
        const int v = va_arg(args, int);
        if (v >= -32768 && v <= 32767) {
            out.number(DP_TAG_I16, static_cast<uint16_t>(v), 2);
        } else {
            out.number(DP_TAG_I32, static_cast<uint32_t>(v), 4);
        }
        return true;
    }
    case DP_UINT: {
        const unsigned v = va_arg(args, unsigned);
        out.number(v <= 0xFFFF ? DP_TAG_U16 : DP_TAG_U32, v, v <= 0xFFFF ? 2 : 4);
        return true;
    }
    case DP_LONG:
        out.number(DP_TAG_I32, static_cast<uint32_t>(va_arg(args, int32_t)), 4);
        return true;
    case DP_LLONG:
        putSigned64(out, va_arg(args, long long));
        return true;
    case DP_ULLONG:
        putUnsigned64(out, va_arg(args, unsigned long long));
        return true;
    case DP_DBL: {
        const double d = va_arg(args, double);
        uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        out.number(DP_TAG_DOUBLE, bits, 8);
        return true;
    }
    case DP_STR:
        return putText(out, va_arg(args, const char*));
    case DP_BIN: {
        const void* data = va_arg(args, const void*);
        const int length = va_arg(args, int);
        return putBlock(out, data, length);
    }
    default:
        return false;
    }
}

int addElements(DP_Context* context, int32_t code, va_list& args)
{
    if (context == nullptr || context->message == nullptr || context->length < 1 ||
        context->length >= context->remaining) {
        return -1;
    }
    Out out{context->message + context->length, context->message + context->remaining};
    int item = 0;
    for (;;) {
        ++item;
        if (code == DP_MORE) {
            break;
        }
        if (code == DP_END) {
            if (out.room() < 1) {
                return -1;
            }
            out.byte(DP_TAG_MSG_END);
            break;
        }
        if (code == DP_NAME || code == DP_FIELD_NAME) {
            if (!putName(out, code == DP_NAME ? DP_TAG_MSG_NAME : DP_TAG_FIELD_NAME,
                         va_arg(args, const char*))) {
                return item;
            }
        } else if (dp::isNamedValueCode(code)) {
            const char* fieldName = va_arg(args, const char*);
            if (fieldName == nullptr) {
                return item;
            }
            ++item; // the value's own item number
            if (!putName(out, DP_TAG_FIELD_NAME, fieldName) || !putValue(out, code & ~0xFF, args)) {
                return item;
            }
        } else if (!dp::isValueCode(code) || !putValue(out, code, args)) {
            return item;
        }
        code = va_arg(args, int32_t);
        // A full message or the item limit leaves only the end of the message.
        if ((out.room() == 0 || item >= DP_MAX_ITEMS) && (code != DP_END || out.room() < 1)) {
            return -1;
        }
    }
    context->length = static_cast<int32_t>(out.end - context->message);
    return 0;
}

} // namespace

DP_Context* DP_initWriter(void* buffer, unsigned int size)
{
    if (buffer == nullptr) {
        return nullptr;
    }
    const uintptr_t address = reinterpret_cast<uintptr_t>(buffer);
    const uint64_t pad = (8 - address % 8) % 8;
    if (size < pad || size - pad < static_cast<uint64_t>(DP_WRITER_MIN_SIZE)) {
        return nullptr;
    }
    uint64_t capacity = size - pad - kContextSize;
    if (capacity > INT32_MAX) {
        capacity = INT32_MAX;
    }
    auto* context = reinterpret_cast<DP_Context*>(static_cast<uint8_t*>(buffer) + pad);
    context->allocation = buffer;
    context->message = reinterpret_cast<uint8_t*>(context) + kContextSize;
    context->length = 1;
    context->base = buffer;
    context->cursor = context->message + 1;
    context->remaining = static_cast<int32_t>(capacity);
    context->message[0] = DP_TAG_MSG_START;
    return context;
}

int DP_addElements(DP_Context* context, int32_t type, ...)
{
    va_list args;
    va_start(args, type);
    const int result = addElements(context, type, args);
    va_end(args);
    return result;
}

int DP_endMessage(DP_Context* context)
{
    if (context == nullptr || context->message == nullptr || context->length < 1 ||
        context->length >= context->remaining) {
        return -1;
    }
    context->message[context->length++] = DP_TAG_MSG_END;
    return 0;
}
