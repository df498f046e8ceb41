/*
 * Holds one command argument, an integer, a text or an array of either, in a small tagged value.
 * kind_ tells the type, and small_ tells where the content lies: a short text sits in the object
 * with small_ as its length, while kOnHeap marks an owned block of 64-bit words. Each block starts
 * with its sizes, from which copying, comparing and reading work out its extent. inline_, block_
 * and value_ share storage, so moving value_ moves any of them.
 */
#include "channel/CommandArg.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace kestrix::utility {
namespace {

constexpr std::size_t wordsFor(std::size_t bytes) { return (bytes + 7) / 8; }

} // namespace

CommandArg::CommandArg(std::string_view text, bool isLong, bool isReference) : value_(0)
{
    kind_ = isReference ? (isLong ? LongStringReference : StringReference) : (isLong ? LongString : String);
    if (text.size() <= kInlineMax) {
        small_ = static_cast<uint32_t>(text.size());
        std::memcpy(inline_, text.data(), text.size());
        return;
    }
    // One word for the length, then the text rounded up to whole words: 20 bytes take 1 + 3 words.
    allocate(1 + wordsFor(text.size()));
    block_[0] = text.size();
    std::memcpy(block_ + 1, text.data(), text.size());
}

CommandArg::CommandArg(const std::vector<uint64_t>& integers) : kind_(IntegerArray), value_(0)
{
    // An empty array gets no block, and the readers below take that as a count of 0.
    if (integers.empty())
        return;
    allocate(1 + integers.size());
    block_[0] = integers.size();
    std::memcpy(block_ + 1, integers.data(), integers.size() * sizeof(uint64_t));
}

CommandArg::CommandArg(const std::vector<std::string>& strings) : kind_(StringArray), value_(0)
{
    if (strings.empty())
        return;
    std::size_t bytes = 0;
    for (const std::string& s : strings)
        bytes += sizeof(uint64_t) + s.size();
    // Two header words, the count and the byte total, precede the strings, each stored as an
    // 8-byte length and its characters. "ab" and "c" need 10 + 9 = 19 bytes, so 2 + 3 words.
    allocate(2 + wordsFor(bytes));
    block_[0] = strings.size();
    block_[1] = bytes;
    char* out = reinterpret_cast<char*>(block_ + 2);
    for (const std::string& s : strings) {
        const uint64_t n = s.size();
        // Copied bytewise because a length that follows an odd-sized string is not aligned.
        std::memcpy(out, &n, sizeof n);
        std::memcpy(out + sizeof n, s.data(), s.size());
        out += sizeof n + s.size();
    }
}

CommandArg::CommandArg(const CommandArg& other) : value_(0) { copyFrom(other); }

CommandArg& CommandArg::operator=(const CommandArg& other)
{
    // Without this test, assigning an object to itself would free the block before copying it.
    if (this != &other) {
        release();
        copyFrom(other);
    }
    return *this;
}

CommandArg::CommandArg(CommandArg&& other) noexcept : kind_(other.kind_), small_(other.small_), value_(other.value_)
{
    // The block now belongs to this object. Clearing small_ keeps the other's destructor from
    // deleting it too.
    other.kind_ = None;
    other.small_ = 0;
    other.value_ = 0;
}

CommandArg& CommandArg::operator=(CommandArg&& other) noexcept
{
    if (this != &other) {
        release();
        kind_ = other.kind_;
        small_ = other.small_;
        value_ = other.value_;
        other.kind_ = None;
        other.small_ = 0;
        other.value_ = 0;
    }
    return *this;
}

CommandArg::~CommandArg() { release(); }

void CommandArg::allocate(std::size_t words)
{
    block_ = new uint64_t[words];
    block_[words - 1] = 0;  // the padding after a text compares equal
    small_ = kOnHeap;
}

// No block size is stored, so these formulas must match what the constructors allocate.
std::size_t CommandArg::blockWords() const
{
    if (small_ != kOnHeap)
        return 0;
    switch (kind_) {
    case IntegerArray: return 1 + block_[0];
    case StringArray: return 2 + wordsFor(block_[1]);
    default: return 1 + wordsFor(block_[0]);
    }
}

void CommandArg::release() noexcept
{
    if (small_ == kOnHeap)
        delete[] block_;
    small_ = 0;
    value_ = 0;
}

// Overwrites the members without freeing anything, so assignment has to call release first.
void CommandArg::copyFrom(const CommandArg& other)
{
    kind_ = other.kind_;
    small_ = other.small_;
    value_ = other.value_;
    if (other.small_ == kOnHeap) {
        const std::size_t words = other.blockWords();
        allocate(words);
        std::memcpy(block_, other.block_, words * sizeof(uint64_t));
    }
}

bool CommandArg::fitsInt32() const
{
    return kind_ == Integer && value_ >= INT32_MIN && value_ <= INT32_MAX;
}

bool CommandArg::fits32Bits() const
{
    // Accepts what fits 32 bits either signed or unsigned, from -2147483648 to 4294967295.
    return kind_ == Integer && !isAboveInt64() && value_ >= INT32_MIN && value_ <= UINT32_MAX;
}

// The view points into this object or its block and ends with the next assignment, move or
// destruction.
std::string_view CommandArg::textView() const
{
    if (!isText())
        return {};
    if (small_ == kOnHeap)
        return std::string_view(reinterpret_cast<const char*>(block_ + 1), block_[0]);
    return std::string_view(inline_, small_);
}

std::size_t CommandArg::integerCount() const
{
    return kind_ == IntegerArray && small_ == kOnHeap ? block_[0] : 0;
}

uint64_t CommandArg::integerAt(std::size_t index) const
{
    return index < integerCount() ? block_[1 + index] : 0;
}

std::vector<uint64_t> CommandArg::getIntegers() const
{
    const std::size_t n = integerCount();
    return n ? std::vector<uint64_t>(block_ + 1, block_ + 1 + n) : std::vector<uint64_t>();
}

template <class Fn> void CommandArg::forEachString(Fn&& fn) const
{
    if (kind_ != StringArray || small_ != kOnHeap)
        return;
    const char* p = reinterpret_cast<const char*>(block_ + 2);
    for (uint64_t i = 0; i < block_[0]; ++i) {
        uint64_t n;
        std::memcpy(&n, p, sizeof n);
        fn(std::string_view(p + sizeof n, n));
        p += sizeof n + n;
    }
}

std::vector<std::string> CommandArg::getStrings() const
{
    std::vector<std::string> out;
    if (kind_ == StringArray && small_ == kOnHeap)
        out.reserve(block_[0]);
    forEachString([&](std::string_view s) { out.emplace_back(s); });
    return out;
}

std::string CommandArg::toString() const
{
    char number[32];
    switch (kind_) {
    case Integer:
        std::snprintf(number, sizeof number, "%lld", static_cast<long long>(value_));
        return number;
    case IntegerArray: {
        std::string out = "{";
        for (std::size_t i = 0; i < integerCount(); ++i) {
            std::snprintf(number, sizeof number, "%lld", static_cast<long long>(integerAt(i)));
            if (i)
                out += ',';
            out += number;
        }
        return out + "}";
    }
    case StringArray: {
        std::string out = "{";
        bool first = true;
        forEachString([&](std::string_view s) {
            if (!first)
                out += ',';
            first = false;
            out += s;
        });
        return out + "}";
    }
    default:
        return getText();
    }
}

bool CommandArg::operator==(const CommandArg& other) const
{
    // An argument of kind None equals nothing, not even itself, and the same text as String and
    // LongString differs.
    if (kind_ != other.kind_ || kind_ == None)
        return false;
    if (kind_ == Integer)
        return value_ == other.value_;
    if (isText())
        return textView() == other.textView();
    const std::size_t words = blockWords();
    if (words != other.blockWords())
        return false;
    // Zero words on both sides means two empty arrays. Otherwise whole blocks are compared,
    // padding included, which works because allocate clears the last word.
    return words == 0 || std::memcmp(block_, other.block_, words * sizeof(uint64_t)) == 0;
}

} // namespace kestrix::utility
