#pragma once
// Value conversion of the property descriptors: how an accessor's own type
// meets the three forms of the handle API (signed 64-bit, unsigned 64-bit,
// bytes with a length), and how accessor shapes are called.

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <type_traits>
#include <vector>

#include "core/PropertyManagerInterface.h"
#include "properties/PropertyResult.h"

namespace utils::property_value {

using Bytes = std::vector<uint8_t>;

enum class Category { None, Number, Text, Bytes, Callback };

// A record that stands for an unsigned number gives it by number().
template <class V>
concept NumberRecord = std::is_class_v<V> && requires(const V& v) {
    { v.number() } -> std::unsigned_integral;
};

template <class V>
constexpr Category categoryOf()
{
    if constexpr (std::is_same_v<V, bool> || std::is_integral_v<V> || std::is_enum_v<V>
                  || NumberRecord<V>) {
        return Category::Number;
    } else if constexpr (std::is_same_v<V, std::string>) {
        return Category::Text;
    } else if constexpr (std::is_same_v<V, Bytes>) {
        return Category::Bytes;
    } else if constexpr (std::is_same_v<V, PropertyCallback>) {
        return Category::Callback;
    } else {
        return Category::None;
    }
}

// The name of a value type in the generated reference.
template <class V>
constexpr const char* typeNameOf()
{
    if constexpr (std::is_same_v<V, bool>) {
        return "bool";
    } else if constexpr (std::is_enum_v<V>) {
        return typeNameOf<std::underlying_type_t<V>>();
    } else if constexpr (NumberRecord<V>) {
        return typeNameOf<decltype(std::declval<const V&>().number())>();
    } else if constexpr (std::is_integral_v<V>) {
        constexpr const char* kSigned[] = {"i8", "i16", "i32", "i64"};
        constexpr const char* kUnsigned[] = {"u8", "u16", "u32", "u64"};
        constexpr std::size_t index = sizeof(V) == 1 ? 0 : sizeof(V) == 2 ? 1 : sizeof(V) == 4 ? 2 : 3;
        return std::is_signed_v<V> ? kSigned[index] : kUnsigned[index];
    } else if constexpr (std::is_same_v<V, std::string>) {
        return "text";
    } else if constexpr (std::is_same_v<V, Bytes>) {
        return "bytes";
    } else if constexpr (std::is_same_v<V, PropertyCallback>) {
        return "callback";
    } else {
        return "";
    }
}

// ---- accessor shapes -------------------------------------------------

template <class M>
struct MemberFunction;
template <class C, class R, class... A>
struct MemberFunction<R (C::*)(A...)> {
    using Result = R;
    using Args = std::tuple<A...>;
};
template <class C, class R, class... A>
struct MemberFunction<R (C::*)(A...) const> : MemberFunction<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct MemberFunction<R (C::*)(A...) noexcept> : MemberFunction<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct MemberFunction<R (C::*)(A...) const noexcept> : MemberFunction<R (C::*)(A...)> {};

template <auto M>
constexpr bool isAbsent = std::is_same_v<decltype(M), std::nullptr_t>;

template <auto Getter>
using GetterValue = std::remove_cvref_t<typename MemberFunction<decltype(Getter)>::Result>;

template <auto Setter>
using SetterValue =
    std::remove_cvref_t<std::tuple_element_t<0, typename MemberFunction<decltype(Setter)>::Args>>;

template <auto Getter>
constexpr Category getterCategory()
{
    if constexpr (isAbsent<Getter>) {
        return Category::None;
    } else {
        return categoryOf<GetterValue<Getter>>();
    }
}

template <auto Setter>
constexpr Category setterCategory()
{
    if constexpr (isAbsent<Setter>) {
        return Category::None;
    } else {
        return categoryOf<SetterValue<Setter>>();
    }
}

// The type name of a getter's value, else of a setter's argument.
template <auto Getter, auto Setter>
constexpr const char* accessorTypeName()
{
    if constexpr (!isAbsent<Getter>) {
        return typeNameOf<GetterValue<Getter>>();
    } else if constexpr (!isAbsent<Setter>) {
        return typeNameOf<SetterValue<Setter>>();
    } else {
        return "";
    }
}

template <class>
constexpr bool kUnsupportedShape = false;

// Calls a getter of any accepted shape: V (), V (bool& ok), V (int& error),
// V (bool& ok, u32 bits). status receives 0, -100095 for an ok flag left
// false, or the error the getter left.
template <auto Getter, class T>
GetterValue<Getter> callGetter(T& object, int& status, uint32_t bits = 0)
{
    using Args = typename MemberFunction<decltype(Getter)>::Args;
    if constexpr (std::tuple_size_v<Args> == 0) {
        (void)bits;
        status = property_result::kOk;
        return (object.*Getter)();
    } else if constexpr (std::is_same_v<Args, std::tuple<bool&>>) {
        (void)bits;
        bool ok = false;
        GetterValue<Getter> value = (object.*Getter)(ok);
        status = ok ? property_result::kOk : property_result::kValueNotReadable;
        return value;
    } else if constexpr (std::is_same_v<Args, std::tuple<int&>>) {
        (void)bits;
        int error = 0;
        GetterValue<Getter> value = (object.*Getter)(error);
        status = error;
        return value;
    } else if constexpr (std::is_same_v<Args, std::tuple<bool&, uint32_t>>) {
        bool ok = false;
        GetterValue<Getter> value = (object.*Getter)(ok, bits);
        status = ok ? property_result::kOk : property_result::kValueNotReadable;
        return value;
    } else {
        static_assert(kUnsupportedShape<Args>, "unsupported getter shape");
    }
}

// Calls a setter: void (V) answers 0, bool (V) 0 or -100099, int (V) its value.
template <auto Setter, class T, class V>
int callSetter(T& object, V&& value)
{
    using Result = typename MemberFunction<decltype(Setter)>::Result;
    if constexpr (std::is_void_v<Result>) {
        (object.*Setter)(std::forward<V>(value));
        return property_result::kOk;
    } else if constexpr (std::is_same_v<Result, bool>) {
        return (object.*Setter)(std::forward<V>(value)) ? property_result::kOk
                                                         : property_result::kSetFailed;
    } else {
        return static_cast<int>((object.*Setter)(std::forward<V>(value)));
    }
}

// ---- numbers ---------------------------------------------------------

// The 64 bits of a number-like value: signed types sign-extended; unsigned
// types, enumerations and bool zero-extended.
template <class V>
constexpr uint64_t widen(V value)
{
    if constexpr (std::is_same_v<V, bool>) {
        return value ? 1 : 0;
    } else if constexpr (NumberRecord<V>) {
        return static_cast<uint64_t>(value.number());
    } else if constexpr (std::is_enum_v<V>) {
        return static_cast<uint64_t>(
            static_cast<std::make_unsigned_t<std::underlying_type_t<V>>>(value));
    } else if constexpr (std::is_signed_v<V>) {
        return static_cast<uint64_t>(static_cast<int64_t>(value));
    } else {
        return static_cast<uint64_t>(value);
    }
}

// Converts the 64 bits into V when they survive the round trip back.
template <class V>
constexpr bool narrow(uint64_t bits, V& out)
{
    static_assert(!std::is_enum_v<V> && !NumberRecord<V>, "enumeration properties are read only");
    if constexpr (std::is_same_v<V, bool>) {
        if (bits > 1) {
            return false;
        }
        out = bits == 1;
        return true;
    } else {
        const V value = static_cast<V>(bits);
        if (widen(value) != bits) {
            return false;
        }
        out = value;
        return true;
    }
}

template <class V>
constexpr bool printsSigned = std::is_signed_v<V> && !std::is_enum_v<V>;

// Writes a number's decimal text and a terminating zero; the buffer must hold
// both, else -100096 with nothing written.
int writeNumberText(uint64_t bits, bool asSigned, uint8_t* buffer, uint32_t* length);
// Reads the whole bytes as a signed 64-bit decimal number (the form
// utils::number_form::TrimmedDecimal): an optional sign and digits, white
// space around them and one terminating zero byte allowed.
// A flag also reads "true" and "false". False for anything else (a number
// followed by other characters, "0x..." and the empty text included).
bool readNumberText(const uint8_t* data, uint32_t length, bool flag, int64_t& value);

// ---- texts and bytes -------------------------------------------------

// Copies a text zero-terminated; *length becomes its length plus one. A null
// buffer only measures. A short buffer gets what fits and -100017.
int writeText(std::string_view text, uint8_t* buffer, uint32_t* length);
// Copies raw bytes; *length becomes their count. A short buffer gets what
// fits and -100017; otherwise the result is status.
int writeBytes(const Bytes& bytes, uint8_t* buffer, uint32_t* length, int status);

// The bit count a byte getter receives: eight times the caller's capacity.
constexpr uint32_t capacityBits(uint32_t length)
{
    const uint64_t bits = static_cast<uint64_t>(length) * 8;
    return bits > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bits);
}

} // namespace utils::property_value
