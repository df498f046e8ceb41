#pragma once
// One argument of a statement of the device command language: an integer, a
// word, a quoted text, a reference, or an array of integers or of texts.
//
// An argument is 16 bytes: the kind, and an integer, a text of up to eight
// characters, or one exactly sized block for longer texts and for arrays.
// That keeps a parsed line within a few bytes per byte of its text.

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

namespace kestrix::utility {

class ArgumentBuilder;

class CommandArg {
public:
    enum Kind : uint32_t {
        None = 0,                 // never produced by the parser
        Integer = 1,              // a decimal or hexadecimal number
        String = 2,               // a word
        LongString = 3,           // text in double quotes
        StringReference = 4,      // "!" and a word
        LongStringReference = 5,  // "!" and text in double quotes
        IntegerArray = 6,         // numbers in [ ] or { }, or nothing between them
        StringArray = 7,          // words or quoted texts in [ ] or { }
    };
    // Used in argument patterns only: a word or a quoted text.
    static constexpr uint32_t Text = 8;

    CommandArg() noexcept : value_(0) {}
    explicit CommandArg(int64_t value) noexcept : kind_(Integer), value_(value) {}
    // Kind 1 of a number written above 2^63 - 1: the value is its bit pattern.
    static CommandArg aboveInt64(uint64_t bits) noexcept
    {
        CommandArg arg(static_cast<int64_t>(bits));
        arg.small_ = kAboveInt64;
        return arg;
    }
    // Kind 2, 3, 4 or 5: isLong for a quoted text, isReference after "!".
    CommandArg(std::string_view text, bool isLong, bool isReference);
    explicit CommandArg(const std::vector<uint64_t>& integers);
    explicit CommandArg(const std::vector<std::string>& strings);

    CommandArg(const CommandArg& other);
    CommandArg& operator=(const CommandArg& other);
    CommandArg(CommandArg&& other) noexcept;
    CommandArg& operator=(CommandArg&& other) noexcept;
    ~CommandArg();

    uint32_t getKind() const { return kind_; }
    bool isReference() const { return kind_ == StringReference || kind_ == LongStringReference; }
    bool isLongString() const { return kind_ == LongString || kind_ == LongStringReference; }
    bool isText() const { return kind_ >= String && kind_ <= LongStringReference; }
    // Kind 1 with a value from -2^31 to 2^31 - 1.
    bool fitsInt32() const;
    // Kind 1 with a value from -2^31 to 2^32 - 1: a signed or an unsigned
    // 32-bit parameter takes it whole (a number written as 2^64 - 1 does
    // not fit, though its value is -1).
    bool fits32Bits() const;
    // Kind 1 written as a number above 2^63 - 1.
    bool isAboveInt64() const { return kind_ == Integer && small_ == kAboveInt64; }

    // The value of kind 1 (the 32-bit forms its low 32 bits); 0 for other kinds.
    int32_t toInt32() const { return static_cast<int32_t>(toInt64()); }
    uint32_t toUInt32() const { return static_cast<uint32_t>(toInt64()); }
    int64_t toInt64() const { return kind_ == Integer ? value_ : 0; }
    uint64_t toUInt64() const { return static_cast<uint64_t>(toInt64()); }

    // Kind 1: the value alone; kind 6: the elements (cut for 32 bits); else empty.
    template <class T> std::vector<T> toVector() const;
    template <class T> std::list<T> toList() const;

    // The text of kinds 2 to 5; empty for other kinds.
    std::string getText() const { return std::string(textView()); }
    std::string_view textView() const;
    std::vector<uint64_t> getIntegers() const;
    std::vector<std::string> getStrings() const;
    // Elements of kind 6, without a copy.
    std::size_t integerCount() const;
    uint64_t integerAt(std::size_t index) const;

    // Kind 1 as "%lld", texts as they are, arrays as "{" elements joined by "," "}".
    std::string toString() const;

    // Same kind and content; arguments of kind 0 are never equal.
    bool operator==(const CommandArg& other) const;
    bool operator!=(const CommandArg& other) const { return !(*this == other); }

private:
    friend class ArgumentBuilder;

    static constexpr uint32_t kInlineMax = sizeof(int64_t);
    static constexpr uint32_t kOnHeap = 0xFFFFFFFFu;
    // small_ of kind 1: the number was written above 2^63 - 1.
    static constexpr uint32_t kAboveInt64 = 1;

    // Sizes of the blocks in 64-bit words, from their header.
    std::size_t blockWords() const;
    void release() noexcept;
    void copyFrom(const CommandArg& other);
    void allocate(std::size_t words);
    // The elements of kind 7 in order: fn(std::string_view) per element.
    template <class Fn> void forEachString(Fn&& fn) const;

    uint32_t kind_ = None;
    // Texts: their length when inline, kOnHeap otherwise. Arrays: kOnHeap
    // when they have a block. Integers: kAboveInt64 or 0.
    uint32_t small_ = 0;
    union {
        int64_t value_;
        char inline_[kInlineMax];
        // Text: length, characters. Kind 6: count, values. Kind 7: count,
        // bytes, then per element its length and its characters.
        uint64_t* block_;
    };
};

static_assert(sizeof(CommandArg) == 16, "an argument takes 16 bytes");

template <class T> std::vector<T> CommandArg::toVector() const
{
    std::vector<T> out;
    if (kind_ == Integer) {
        out.push_back(static_cast<T>(value_));
    } else if (kind_ == IntegerArray) {
        const std::size_t n = integerCount();
        out.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            out.push_back(static_cast<T>(integerAt(i)));
    }
    return out;
}

template <class T> std::list<T> CommandArg::toList() const
{
    const std::vector<T> v = toVector<T>();
    return std::list<T>(v.begin(), v.end());
}

} // namespace kestrix::utility
