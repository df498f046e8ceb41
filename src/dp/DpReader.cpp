// DP message reader: matches a message against an expected list of typed
// elements, and walks it element by element.

#include "dp/DpCodec.h"
#include "dp/DpElement.h"

#include <array>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Reader contexts are reused per thread, so that opening a reader for every
// received message does not reach the heap in steady state.
constexpr int kCachedReaders = 8;

struct ReaderCache {
    DP_Context* free[kCachedReaders];
    int count;
    bool closed; // the thread is ending: contexts go straight back to the heap
};

thread_local ReaderCache tCache{};

struct ReaderCacheDrain {
    ~ReaderCacheDrain()
    {
        while (tCache.count > 0) {
            ::operator delete(tCache.free[--tCache.count]);
        }
        tCache.closed = true;
    }
};

// The thread's cache, with its drain set up for the end of the thread: a thread
// may close readers that another one opened.
ReaderCache& cache()
{
    thread_local ReaderCacheDrain drain;
    (void)drain;
    return tCache;
}

DP_Context* takeReader()
{
    ReaderCache& c = cache();
    if (c.count > 0) {
        return c.free[--c.count];
    }
    return static_cast<DP_Context*>(::operator new(sizeof(DP_Context), std::nothrow));
}

void giveBackReader(DP_Context* context)
{
    ReaderCache& c = cache();
    if (!c.closed && c.count < kCachedReaders) {
        c.free[c.count++] = context;
    } else {
        ::operator delete(context);
    }
}

bool isReader(const DP_Context* context)
{
    // A writer context sits in the caller's buffer with its message right behind
    // it; a reader in the caller's storage has no allocation.
    return context->allocation == context &&
           context->message != reinterpret_cast<const uint8_t*>(context) + sizeof(DP_Context);
}

// How each integer read code widens the integer tags 0x81 .. 0x85, 0x8D, 0x8E.
enum Ext : uint8_t { No, Zero, Sign };

struct IntRule {
    int32_t code;
    uint8_t outBytes;
    bool failsAtValue; // a mismatch reports the value argument, not the code
    Ext ext[7];        // by tag 0x81, 0x82, 0x83, 0x84, 0x85, 0x8D, 0x8E
};

constexpr IntRule kIntRules[] = {
    {DP_BYTE, 1, false, {Zero, No, No, No, No, No, No}},
    {DP_SHORT, 2, true, {Zero, Zero, Zero, No, No, No, No}},
    {DP_USHORT, 2, true, {Zero, Zero, Zero, No, No, No, No}},
    {DP_INT, 4, true, {Zero, Sign, Zero, Zero, Zero, No, No}},
    {DP_UINT, 4, true, {Zero, Zero, Zero, Zero, Zero, No, No}},
    {DP_LONG, 4, true, {Zero, Sign, Sign, Zero, Zero, No, No}},
    {DP_LLONG, 8, true, {Zero, Sign, Zero, Sign, Zero, Zero, Zero}},
    {DP_ULLONG, 8, true, {Zero, Zero, Zero, Zero, Zero, Zero, Zero}},
};

// The integer rules by value code: the codes run 0x5100 to 0x5C00 in steps of 0x100.
constexpr std::array<const IntRule*, 12> makeIntRuleIndex()
{
    std::array<const IntRule*, 12> index{};
    for (const IntRule& rule : kIntRules) {
        index[static_cast<std::size_t>((rule.code - DP_BYTE) >> 8)] = &rule;
    }
    return index;
}

constexpr std::array<const IntRule*, 12> kIntRuleIndex = makeIntRuleIndex();

const IntRule* intRule(int32_t code)
{
    const uint32_t slot = static_cast<uint32_t>(code - DP_BYTE);
    if ((slot & 0xFF) != 0 || (slot >> 8) >= kIntRuleIndex.size()) {
        return nullptr;
    }
    return kIntRuleIndex[slot >> 8];
}

// The column of an integer tag in IntRule::ext, -1 for every other byte.
constexpr std::array<int8_t, 256> makeIntTagIndex()
{
    std::array<int8_t, 256> index{};
    for (int8_t& column : index) {
        column = -1;
    }
    const uint8_t tags[] = {0x81, 0x82, 0x83, 0x84, 0x85, 0x8D, 0x8E};
    for (int8_t column = 0; column < 7; ++column) {
        index[tags[column]] = column;
    }
    return index;
}

constexpr std::array<int8_t, 256> kIntTagIndex = makeIntTagIndex();

int intTagIndex(uint8_t tag)
{
    return kIntTagIndex[tag];
}

// The bytes of one integer element, widened as the rule says.
uint64_t widen(const uint8_t* p, Ext ext)
{
    const unsigned bytes = dp::kTags[p[0]].headerSize - 1u;
    uint64_t v = dp::readBE(p + 1, bytes);
    const unsigned bits = bytes * 8;
    if (ext == Sign && bits < 64 && (v >> (bits - 1)) != 0) {
        v |= ~uint64_t{0} << bits;
    }
    return v;
}

void storeInt(void* target, uint64_t v, unsigned bytes)
{
    switch (bytes) {
    case 1: { const auto x = static_cast<uint8_t>(v); std::memcpy(target, &x, 1); break; }
    case 2: { const auto x = static_cast<uint16_t>(v); std::memcpy(target, &x, 2); break; }
    case 4: { const auto x = static_cast<uint32_t>(v); std::memcpy(target, &x, 4); break; }
    default: std::memcpy(target, &v, 8); break;
    }
}

// The view a list is matched against; committed to the reader only on success.
struct View {
    const uint8_t* cursor;
    int64_t remaining;

    // The extent of the element at the cursor when it lies wholly in the view, else 0.
    int64_t element() const
    {
        if (remaining < 1) {
            return 0;
        }
        const int64_t extent = dp::elementExtent(cursor, remaining);
        return extent > 0 && extent <= remaining ? extent : 0;
    }
    void advance(int64_t n)
    {
        cursor += n;
        remaining -= n;
    }
};

// Where one plain value code stores what it reads: the first argument, the
// second (the length of DP_BIN) and the buffer size of DP_STR.
struct Targets {
    void* first = nullptr;
    void* second = nullptr;
    int size = 0;
};

// Matches one plain value code at the view; answers 0 or the failing position,
// with `pos` the position of the code itself.
// Matches one integer code at the view: integer elements have fixed sizes,
// so the tag alone tells whether one lies wholly in the view.
int readInt(View& view, const IntRule& rule, int pos, void* target)
{
    const uint8_t tag = view.remaining >= 1 ? view.cursor[0] : 0;
    const int index = intTagIndex(tag);
    const unsigned size = dp::kTags[tag].headerSize;
    if (index < 0 || rule.ext[index] == No || size > view.remaining) {
        return rule.failsAtValue ? pos + 1 : pos;
    }
    if (target == nullptr) {
        return pos + 1;
    }
    storeInt(target, widen(view.cursor, rule.ext[index]), rule.outBytes);
    view.advance(size);
    return 0;
}

int readTargets(View& view, int32_t code, int pos, const Targets& targets)
{
    if (const IntRule* rule = intRule(code)) {
        return readInt(view, *rule, pos, targets.first);
    }
    const int64_t extent = view.element();
    const uint8_t tag = extent > 0 ? view.cursor[0] : 0;

    if (code == DP_DBL) {
        void* target = targets.first;
        if (tag != DP_TAG_DOUBLE) {
            return pos;
        }
        if (target == nullptr) {
            return pos + 1;
        }
        const uint64_t bits = dp::readBE(view.cursor + 1, 8);
        std::memcpy(target, &bits, 8);
    } else if (code == DP_STR || code == DP_STR_NEW) {
        char* buffer = nullptr;
        char** fresh = nullptr;
        int size = 0;
        if (code == DP_STR) {
            buffer = static_cast<char*>(targets.first);
            size = targets.size;
        } else {
            fresh = static_cast<char**>(targets.first);
        }
        if (tag != DP_TAG_STR8 && tag != DP_TAG_STR16) {
            return pos;
        }
        const dp::Payload text = dp::payloadOf(view.cursor, extent);
        if (code == DP_STR) {
            if (buffer == nullptr) {
                return pos + 1;
            }
            if (size <= 0 || static_cast<uint32_t>(size) <= text.length) {
                return pos + 2;
            }
        } else {
            if (fresh == nullptr) {
                return pos + 1;
            }
            buffer = static_cast<char*>(std::malloc(text.length + 1u));
            if (buffer == nullptr) {
                return pos + 1;
            }
            *fresh = buffer;
        }
        std::memcpy(buffer, text.data, text.length);
        buffer[text.length] = '\0';
    } else if (code == DP_BIN) {
        auto** data = static_cast<const uint8_t**>(targets.first);
        auto* length = static_cast<unsigned int*>(targets.second);
        if (tag != DP_TAG_BIN8 && tag != DP_TAG_BIN16 && tag != DP_TAG_BIN32) {
            return pos;
        }
        if (data == nullptr) {
            return pos + 1;
        }
        if (length == nullptr) {
            return pos + 2;
        }
        const dp::Payload block = dp::payloadOf(view.cursor, extent);
        *data = block.data;
        *length = block.length;
    } else {
        return pos;
    }
    view.advance(extent);
    return 0;
}

// readTargets with the arguments taken from a variadic list.
int readValue(View& view, int32_t code, int pos, va_list& args)
{
    Targets targets;
    if (code == DP_STR) {
        targets.first = va_arg(args, char*);
        targets.size = va_arg(args, int);
    } else if (code == DP_BIN) {
        targets.first = va_arg(args, const uint8_t**);
        targets.second = va_arg(args, unsigned int*);
    } else if (intRule(code) != nullptr || code == DP_DBL || code == DP_STR_NEW) {
        targets.first = va_arg(args, void*);
    } else {
        return pos;
    }
    return readTargets(view, code, pos, targets);
}

// Positions of the arguments a plain value code takes.
int argumentCount(int32_t code)
{
    return code == DP_STR || code == DP_BIN ? 2 : 1;
}

// The extent of a name element of the family starting at firstTag, or 0.
int64_t nameElement(const View& view, uint8_t firstTag)
{
    const int64_t extent = view.element();
    if (extent == 0 || view.cursor[0] < firstTag || view.cursor[0] > firstTag + DP_MAX_NAME_LENGTH) {
        return 0;
    }
    return extent;
}

int getElements(DP_Context* reader, int32_t code, va_list& args)
{
    if (reader == nullptr || reader->cursor == nullptr || reader->remaining <= 0) {
        return -1;
    }
    View view{reader->cursor, reader->remaining};
    int pos = 1;
    for (;;) {
        if (code == DP_MORE) {
            break;
        }
        if (code == DP_END) {
            if (view.remaining != 1 || view.cursor[0] != DP_TAG_MSG_END) {
                return pos;
            }
            view.advance(1);
            break;
        }
        const bool named = dp::isNamedValueCode(code);
        if (named || code == DP_NAME || code == DP_FIELD_NAME) {
            const char* expected = va_arg(args, const char*);
            const int64_t extent = nameElement(view, code == DP_NAME ? DP_TAG_MSG_NAME : DP_TAG_FIELD_NAME);
            if (extent == 0) {
                return pos;
            }
            if (expected == nullptr || !dp::nameEquals(dp::payloadOf(view.cursor, extent), expected)) {
                return pos + 1;
            }
            view.advance(extent);
            ++pos; // a named value counts from its name's position
            code = named ? code & ~0xFF : 0;
        }
        if (code != 0) {
            const int failed = readValue(view, code, pos, args);
            if (failed != 0) {
                return failed;
            }
            pos += argumentCount(code);
        }
        ++pos;
        code = va_arg(args, int32_t);
        if (view.remaining < 1) {
            return pos;
        }
    }
    reader->cursor = const_cast<uint8_t*>(view.cursor);
    reader->remaining = static_cast<int32_t>(view.remaining);
    return 0;
}

} // namespace

namespace {

bool isMessageStart(const void* buffer, int length)
{
    return buffer != nullptr && length >= 2 && static_cast<const uint8_t*>(buffer)[0] == DP_TAG_MSG_START;
}

DP_Context* placeReader(DP_Context* reader, void* allocation, const void* buffer, int length)
{
    reader->allocation = allocation;
    reader->message = static_cast<uint8_t*>(const_cast<void*>(buffer));
    reader->length = length;
    reader->base = allocation;
    reader->cursor = reader->message + 1;
    reader->remaining = length - 1;
    return reader;
}

} // namespace

DP_Context* DP_openReader(const void* buffer, int length)
{
    if (!isMessageStart(buffer, length)) {
        return nullptr;
    }
    DP_Context* reader = takeReader();
    return reader == nullptr ? nullptr : placeReader(reader, reader, buffer, length);
}

DP_Context* DP_initReader(DP_Context* storage, const void* buffer, int length)
{
    if (storage == nullptr || !isMessageStart(buffer, length)) {
        return nullptr;
    }
    return placeReader(storage, nullptr, buffer, length);
}

void DP_closeReader(DP_Context* reader)
{
    // A reader in the caller's storage has no allocation to give back.
    if (reader != nullptr && reader->allocation == reader) {
        giveBackReader(reader);
    }
}

void DP_freeContext(DP_Context* context)
{
    if (context != nullptr && isReader(context)) {
        giveBackReader(context);
    }
}

int DP_getElements(DP_Context* reader, int32_t type, ...)
{
    va_list args;
    va_start(args, type);
    const int result = getElements(reader, type, args);
    va_end(args);
    return result;
}

int DP_getValue(DP_Context* reader, int32_t code, void* target, unsigned int* length)
{
    if (reader == nullptr || reader->cursor == nullptr || reader->remaining <= 0) {
        return -1;
    }
    // DP_STR needs a buffer size; readTargets refuses every other code it
    // cannot read at position 1.
    if (code == DP_STR) {
        return 1;
    }
    View view{reader->cursor, reader->remaining};
    Targets targets;
    targets.first = target;
    targets.second = length;
    if (const int failed = readTargets(view, code, 1, targets); failed != 0) {
        return failed;
    }
    // An open list needs a byte behind what it read.
    if (view.remaining < 1) {
        return argumentCount(code) + 2;
    }
    reader->cursor = const_cast<uint8_t*>(view.cursor);
    reader->remaining = static_cast<int32_t>(view.remaining);
    return 0;
}

int DP_getNamedInt(DP_Context* reader, const char* name, int* value)
{
    if (reader == nullptr || reader->cursor == nullptr || reader->remaining <= 0) {
        return -1;
    }
    View view{reader->cursor, reader->remaining};
    const int64_t extent = nameElement(view, DP_TAG_FIELD_NAME);
    if (extent == 0) {
        return 1;
    }
    if (name == nullptr || !dp::nameEquals(dp::payloadOf(view.cursor, extent), name)) {
        return 2;
    }
    view.advance(extent);
    Targets targets;
    targets.first = value;
    // The value counts from the name's position, as in a list.
    if (const int failed = readTargets(view, DP_INT, 2, targets); failed != 0) {
        return failed;
    }
    // An open list needs a byte behind what it read.
    if (view.remaining < 1) {
        return 4;
    }
    reader->cursor = const_cast<uint8_t*>(view.cursor);
    reader->remaining = static_cast<int32_t>(view.remaining);
    return 0;
}

int DP_takeMessageName(DP_Context* reader, char* name, int size)
{
    if (reader == nullptr || reader->cursor == nullptr || name == nullptr || reader->remaining < 1 ||
        !dp::isMessageNameTag(reader->cursor[0])) {
        return -1;
    }
    const int n = reader->cursor[0] - DP_TAG_MSG_NAME;
    if (n + 1 > reader->remaining || n + 1 > size) {
        return -1;
    }
    std::memcpy(name, reader->cursor + 1, static_cast<size_t>(n));
    name[n] = '\0';
    reader->cursor += n + 1;
    reader->remaining -= n + 1;
    return n;
}

int DP_getByteRun(DP_Context* reader, uint8_t* out, int max)
{
    if (reader == nullptr || reader->cursor == nullptr || out == nullptr) {
        return 0;
    }
    const uint8_t* cursor = reader->cursor;
    int64_t remaining = reader->remaining;
    int count = 0;
    // An open list needs a byte behind the element it read.
    while (count < max && remaining > 2 && cursor[0] == DP_TAG_U8) {
        out[count++] = cursor[1];
        cursor += 2;
        remaining -= 2;
    }
    reader->cursor = const_cast<uint8_t*>(cursor);
    reader->remaining = static_cast<int32_t>(remaining);
    return count;
}

int32_t DP_getElementType(const DP_Context* reader)
{
    if (reader == nullptr || reader->cursor == nullptr || reader->remaining < 1) {
        return 0;
    }
    return dp::kTags[reader->cursor[0]].typeCode;
}

int DP_getElementValue(const DP_Context* reader, void* buffer, int* size)
{
    if (reader == nullptr || reader->cursor == nullptr || buffer == nullptr || size == nullptr ||
        reader->remaining < 1) {
        return -1;
    }
    const uint8_t* p = reader->cursor;
    if (p[0] == DP_TAG_MSG_START || p[0] == DP_TAG_MSG_END) {
        return -3;
    }
    const int32_t type = dp::kTags[p[0]].typeCode;
    if (type == 0) {
        return -4;
    }
    const int64_t extent = dp::elementExtent(p, reader->remaining);
    if (extent > reader->remaining) {
        return -2;
    }
    if (type == DP_STR || type == DP_BIN || type == DP_NAME || type == DP_FIELD_NAME) {
        const dp::Payload payload = dp::payloadOf(p, extent);
        const int64_t needed = payload.length + (type == DP_BIN ? 0 : 1);
        if (*size < needed) {
            return -1;
        }
        std::memcpy(buffer, payload.data, payload.length);
        if (type != DP_BIN) {
            static_cast<char*>(buffer)[payload.length] = '\0';
        }
        *size = static_cast<int>(payload.length);
        return 0;
    }
    const int bytes = static_cast<int>(extent - 1);
    if (*size < bytes) {
        return -1;
    }
    storeInt(buffer, dp::readBE(p + 1, static_cast<unsigned>(bytes)), static_cast<unsigned>(bytes));
    *size = bytes;
    return 0;
}

int DP_skipElement(DP_Context* reader)
{
    if (reader == nullptr || reader->cursor == nullptr) {
        return -1;
    }
    const int size = DP_getElementSize(reader->cursor, reader->remaining);
    if (size <= 0) {
        return -2;
    }
    reader->cursor += size;
    reader->remaining -= size;
    return 0;
}

int DP_getReaderMessageName(const DP_Context* reader, char* buffer, int size)
{
    if (reader == nullptr) {
        return 1;
    }
    return DP_getMessageName(reader->message, reader->length, buffer, size);
}
