#pragma once
// DP messages as the simulated device writes them: a name and a list of
// typed elements, each optionally named.

#include <cstdint>
#include <string>
#include <vector>

namespace kxsim {

struct Element {
    enum Type { Byte, Short, UShort, Int, UInt, Long, LLong, ULLong, Str, Bin, Dbl, FieldName };

    Type type = Int;
    std::string field;  // written as a field name before the value, when set
    int64_t number = 0;
    double real = 0;
    std::string text;   // Str, and the name of a FieldName element
    std::vector<uint8_t> bytes;

    static Element byte(uint8_t v, std::string field = {});
    static Element i16(int16_t v, std::string field = {});
    static Element u16(uint16_t v, std::string field = {});
    static Element i32(int32_t v, std::string field = {});
    static Element u32(uint32_t v, std::string field = {});
    static Element long32(int32_t v, std::string field = {});
    static Element i64(int64_t v, std::string field = {});
    static Element u64(uint64_t v, std::string field = {});
    static Element str(std::string v, std::string field = {});
    static Element bin(std::vector<uint8_t> v, std::string field = {});
    static Element dbl(double v, std::string field = {});
    static Element fieldName(std::string name);
};

// The whole message, 0x80 to 0x8F; empty when an element does not fit the
// format (a refused name, a text that is too long).
std::vector<uint8_t> buildMessage(const std::string& name, const std::vector<Element>& elements);

} // namespace kxsim
