/*
 * Encodes a message name and a list of typed elements as the bytes of one DP message. The Element
 * factories build the list entries, and buildMessage hands them in order to addValue, which picks
 * the DP type from the element's type and from whether a field name is set. The calls that add to
 * the message end in DP_MORE, so it stays open until DP_endMessage. The first call that reports
 * nonzero ends the build with an empty result.
 */
#include "simdevice/SimMessage.h"

#include "dp/DpCodec.h"

#include <cstring>

namespace kxsim {
namespace {

// Sets what the element kinds share; text, bytes and real keep their defaults until the calling
// factory fills the one it needs.
Element make(Element::Type type, int64_t number, std::string field)
{
    Element e;
    e.type = type;
    e.number = number;
    e.field = std::move(field);
    return e;
}

// Answers 0 when the element was written. The DP type tells the codec which arguments follow, so a
// case whose value does not fit the int n converts it to a matching C type first.
int addValue(DP_Context* w, const Element& e)
{
    const bool named = !e.field.empty();
    const char* f = e.field.c_str();
    const int n = static_cast<int>(e.number);
    switch (e.type) {
    case Element::Byte: return named ? DP_addElements(w, DP_NAMED_BYTE, f, n, DP_MORE) : DP_addElements(w, DP_BYTE, n, DP_MORE);
    case Element::Short: return named ? DP_addElements(w, DP_NAMED_SHORT, f, n, DP_MORE) : DP_addElements(w, DP_SHORT, n, DP_MORE);
    case Element::UShort: return named ? DP_addElements(w, DP_NAMED_USHORT, f, n, DP_MORE) : DP_addElements(w, DP_USHORT, n, DP_MORE);
    case Element::Int: return named ? DP_addElements(w, DP_NAMED_INT, f, n, DP_MORE) : DP_addElements(w, DP_INT, n, DP_MORE);
    // Needs its own conversion: 4000000000 is held exactly in number, but as the int n it would
    // read -294967296.
    case Element::UInt: {
        const unsigned u = static_cast<unsigned>(e.number);
        return named ? DP_addElements(w, DP_NAMED_UINT, f, u, DP_MORE) : DP_addElements(w, DP_UINT, u, DP_MORE);
    }
    case Element::Long: {
        const int32_t l = static_cast<int32_t>(e.number);
        return named ? DP_addElements(w, DP_NAMED_LONG, f, l, DP_MORE) : DP_addElements(w, DP_LONG, l, DP_MORE);
    }
    case Element::LLong: {
        const long long v = e.number;
        return named ? DP_addElements(w, DP_NAMED_LLONG, f, v, DP_MORE) : DP_addElements(w, DP_LLONG, v, DP_MORE);
    }
    // Undoes the cast in u64(): the largest 64-bit value is stored as -1 and becomes
    // 18446744073709551615 again here.
    case Element::ULLong: {
        const unsigned long long v = static_cast<unsigned long long>(e.number);
        return named ? DP_addElements(w, DP_NAMED_ULLONG, f, v, DP_MORE) : DP_addElements(w, DP_ULLONG, v, DP_MORE);
    }
    // Text goes out as a C string without a length, so a zero byte inside it ends the written
    // text.
    case Element::Str:
        return named ? DP_addElements(w, DP_NAMED_STR, f, e.text.c_str(), DP_MORE)
                     : DP_addElements(w, DP_STR, e.text.c_str(), DP_MORE);
    case Element::Bin: {
        // data() of an empty vector may be null; this gives the codec a real address to go with
        // length 0.
        static const uint8_t kNone[1] = {0};
        const void* p = e.bytes.empty() ? kNone : e.bytes.data();
        const int len = static_cast<int>(e.bytes.size());
        return named ? DP_addElements(w, DP_NAMED_BIN, f, p, len, DP_MORE) : DP_addElements(w, DP_BIN, p, len, DP_MORE);
    }
    case Element::Dbl: return named ? DP_addElements(w, DP_NAMED_DBL, f, e.real, DP_MORE) : DP_addElements(w, DP_DBL, e.real, DP_MORE);
    // The name comes from text, and field is ignored. With no value after it, readStreamMessage
    // reports such a name as a Marker.
    case Element::FieldName: return DP_addElements(w, DP_FIELD_NAME, e.text.c_str(), DP_MORE);
    }
    return -1;
}

} // namespace

Element Element::byte(uint8_t v, std::string field) { return make(Byte, v, std::move(field)); }
Element Element::i16(int16_t v, std::string field) { return make(Short, v, std::move(field)); }
Element Element::u16(uint16_t v, std::string field) { return make(UShort, v, std::move(field)); }
Element Element::i32(int32_t v, std::string field) { return make(Int, v, std::move(field)); }
Element Element::u32(uint32_t v, std::string field) { return make(UInt, v, std::move(field)); }
Element Element::long32(int32_t v, std::string field) { return make(Long, v, std::move(field)); }
Element Element::i64(int64_t v, std::string field) { return make(LLong, v, std::move(field)); }
Element Element::u64(uint64_t v, std::string field) { return make(ULLong, static_cast<int64_t>(v), std::move(field)); }

Element Element::str(std::string v, std::string field)
{
    Element e = make(Str, 0, std::move(field));
    e.text = std::move(v);
    return e;
}

Element Element::bin(std::vector<uint8_t> v, std::string field)
{
    Element e = make(Bin, 0, std::move(field));
    e.bytes = std::move(v);
    return e;
}

Element Element::dbl(double v, std::string field)
{
    Element e = make(Dbl, 0, std::move(field));
    e.real = v;
    return e;
}

Element Element::fieldName(std::string name)
{
    Element e = make(FieldName, 0, {});
    e.text = std::move(name);
    return e;
}

std::vector<uint8_t> buildMessage(const std::string& name, const std::vector<Element>& elements)
{
    // Room for the largest message the device link carries, and more; kept
    // per thread, so that building many messages does not clear 64 KiB each.
    thread_local std::vector<uint8_t> buffer(64 * 1024 + 64);
    // The buffer is reused by the next call on this thread, so the finished message has to be
    // copied out before returning.
    DP_Context* w = DP_initWriter(buffer.data(), static_cast<unsigned>(buffer.size()));
    if (!w || DP_addElements(w, DP_NAME, name.c_str(), DP_MORE) != 0)
        return {};
    for (const Element& e : elements) {
        if (addValue(w, e) != 0)
            return {};
    }
    if (DP_endMessage(w) != 0)
        return {};
    return std::vector<uint8_t>(w->message, w->message + w->length);
}

} // namespace kxsim
