#pragma once
// DP message streams as text, one line per message, so that tests can state
// the expected stream by hand:
//   sdf_begin version=str:"3.06" max_sections=i16:1 flags=i16:0
// A named element is field=type:value, an unnamed one type:value, a bare field
// name stands alone. The messages are read with the DP reader. Types are the
// wire tags: u8, i16, u16, i32, u32, i64, u64,
// dbl, str (quoted, bytes outside 0x20-0x7E as \xNN) and bin (hex bytes).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kxtest {

// One message, starting at its 0x80; "<bad message>" when it does not parse.
std::string dumpMessage(std::span<const uint8_t> message);
// Every message of a stream; a stream that ends in a broken message ends with
// "<bad message>".
std::vector<std::string> dumpStream(std::span<const uint8_t> stream);
// dumpStream without the integer tags: the writer picks the narrowest tag for
// every value, so what a test can tell apart is the value, cut to 32 bits by
// an int element and whole in an llong one.
std::string plainLine(const std::string& line);
std::vector<std::string> plainStream(std::span<const uint8_t> stream);
// The lines from the first that starts with from to the first after it that
// starts with to, both included.
std::vector<std::string> streamBlock(const std::vector<std::string>& lines, const std::string& from,
                                     const std::string& to);
// The lengths of the messages of a stream, in order.
std::vector<size_t> messageLengths(std::span<const uint8_t> stream);

} // namespace kxtest
