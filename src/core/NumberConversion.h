#pragma once
// The one parser and writer of integer texts of the library: a sign, a base
// prefix (0x, 0d, 0o, 0b), a base suffix (b, o, h) or an explicit base after
// an underscore ("FF_16"). Independent of the process locale.

#include <cstdint>
#include <string>
#include <string_view>

namespace utils {

// Flags of toInteger.
inline constexpr uint32_t ToIntegerAcceptTrailing = 2;  // success once anything was read
inline constexpr uint32_t ToIntegerNoPrefix = 4;
inline constexpr uint32_t ToIntegerNoSuffix = 8;        // also no underscore base
inline constexpr uint32_t ToIntegerNoSign = 16;

// Flags of toString.
inline constexpr uint32_t ToStringUnsigned = 1;         // never a minus sign
inline constexpr uint32_t ToStringPrefix = 4;
inline constexpr uint32_t ToStringSuffix = 8;           // only without ToStringPrefix

// Reads an integer. ok (may be null) tells whether the whole text was a
// number; base (may be null) gives an explicit base when not 0 and receives
// the base used, negated after a '-'; end (may be null) receives the number
// of characters read. Values up to 2^64 - 1 are taken as their 64-bit
// pattern, negative ones down to -2^63; a number beyond fails (ok false,
// value 0, end at the digit that overflowed).
int64_t toInteger(std::string_view text, bool* ok = nullptr, int64_t* base = nullptr, uint32_t flags = 0,
                  uint64_t* end = nullptr);

// Writes value in base |base| (2 to 36, else the empty text) with at least
// min(digits, 64) digits. A negative base writes a negative value with a
// minus sign unless ToStringUnsigned; otherwise the 64-bit pattern is written.
std::string toString(int64_t value, uint64_t digits, int64_t base, uint32_t flags);

} // namespace utils
