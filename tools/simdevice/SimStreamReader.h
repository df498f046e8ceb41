#pragma once
// The elements of one received DP message as the simulated device reads
// them: each value with the field name written before it (empty for an
// unnamed value), and bare field names (markers) as elements of their own.

#include <cstdint>
#include <string>
#include <vector>

namespace kxsim {

struct StreamElement {
    enum Kind { Number, Text, Bytes, Marker };
    Kind kind = Number;
    std::string field;   // the field name of a value; the name of a marker
    int64_t number = 0;  // integers, sign- or zero-extended by their type
    std::string text;
    std::vector<uint8_t> bytes;
};

struct StreamMessage {
    std::string name;
    std::vector<StreamElement> elements;

    // The first number named field; false when there is none.
    bool number(const char* field, int64_t& value) const;
    int64_t numberOr(const char* field, int64_t fallback) const;
    std::string textOf(const char* field) const;
    // The unnamed integers, in order.
    std::vector<int64_t> unnamedNumbers() const;
};

// False when the bytes are no readable message.
bool readStreamMessage(const std::vector<uint8_t>& bytes, StreamMessage& out);

} // namespace kxsim
