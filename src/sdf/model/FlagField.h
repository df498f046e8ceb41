#pragma once
// The packed option words of bus protocols, services and service mappings:
// one descriptor (shift, width, default) per field, and the field access that
// the packing and the version rules share.
//
// Every word carries a 3-bit layout version: layout 0 is the form of SDF
// files before 3.16, layout 1 the form from 3.16 on.

#include <cstdint>

namespace sdf::model {

struct FlagField {
    uint8_t shift;
    uint8_t width;
    uint64_t defaultValue;
};

// The field's raw value: (word >> shift) & (2^width - 1).
constexpr uint64_t getFlagField(uint64_t word, const FlagField& field)
{
    const uint64_t mask = field.width >= 64 ? ~uint64_t{0} : (uint64_t{1} << field.width) - 1;
    return (word >> field.shift) & mask;
}

// An option value read from a raw field value: 1, 2 and 3 stay, anything
// else (0, or more than a 2-bit option can hold) reads as 0.
constexpr uint32_t toFlagEnum(uint64_t raw)
{
    return raw >= 1 && raw <= 3 ? static_cast<uint32_t>(raw) : 0;
}

constexpr uint32_t getFlagFieldEnum(uint64_t word, const FlagField& field)
{
    return toFlagEnum(getFlagField(word, field));
}

// The descriptor's default as an option value; the version rules compare
// option fields with it.
constexpr uint32_t getFlagFieldDefault(const FlagField& field)
{
    return toFlagEnum(field.defaultValue);
}

// Clears the field's bits and ORs in value << shift. The value is not cut to
// the width: callers pass values that fit.
constexpr void setFlagField(uint64_t& word, const FlagField& field, uint64_t value)
{
    const uint64_t mask = field.width >= 64 ? ~uint64_t{0} : (uint64_t{1} << field.width) - 1;
    word = (word & ~(mask << field.shift)) | (value << field.shift);
}

// Layout versions of the words.
constexpr uint32_t FLAG_LAYOUT_0 = 0; // before SDF 3.16
constexpr uint32_t FLAG_LAYOUT_1 = 1; // SDF 3.16 and later

// Protocol words: word 0 is the first "flags" of an "sprotocol" message,
// word 1 the second (only in layout 1).
namespace ProtocolFlags {
constexpr FlagField protocolType{0, 6, 0};
constexpr FlagField txBitrateSwitch{6, 1, 0};
constexpr FlagField txCanFd{7, 1, 0};
constexpr FlagField txFrameFormat{8, 1, 0};
constexpr FlagField rxFrameFormat{9, 2, 0};
constexpr FlagField txShortenSingleFrame{11, 1, 0};
constexpr FlagField txShortenLastConsecutiveFrame{12, 1, 0};
constexpr FlagField layout{13, 3, 0};
// word 1
constexpr FlagField rxRsidCheck{0, 1, 1};
constexpr FlagField rxGeneralErrorCodes{1, 1, 1};
constexpr FlagField slaveMode{2, 1, 0};
constexpr FlagField rxBitrateSwitch{7, 2, 0};
constexpr FlagField rxCanFd{9, 2, 0};
constexpr FlagField txFlowControl{11, 1, 0};
} // namespace ProtocolFlags

// Service word (the "flags" of an "sservice" message).
namespace ServiceFlags {
constexpr FlagField layout{29, 3, 0};
// layout 0
constexpr FlagField frameFormat{0, 1, 0};
constexpr FlagField requestIdIsSignal{1, 1, 0};
constexpr FlagField responseIdIsSignal{2, 1, 0};
// layout 1; 3 means that the protocol's option applies
constexpr FlagField txFrameFormat{0, 2, 3};
constexpr FlagField rxFrameFormat{2, 2, 3};
constexpr FlagField txShortenSingleFrame{4, 2, 3};
constexpr FlagField txShortenLastConsecutiveFrame{8, 2, 3};
constexpr FlagField txBitrateSwitch{12, 2, 3};
constexpr FlagField rxBitrateSwitch{14, 2, 3};
constexpr FlagField txCanFd{16, 2, 3};
constexpr FlagField rxCanFd{18, 2, 3};
constexpr FlagField rxRsidCheck{20, 2, 3};
constexpr FlagField rxGeneralErrorCodes{22, 2, 3};
constexpr FlagField noResponse{24, 1, 0};
constexpr FlagField txFlowControl{25, 2, 3};
} // namespace ServiceFlags

// Mapping word (the "flags" of an "ssmap" message): the three option flags
// of a signal or constant mapping, stored inverted.
namespace MappingFlags {
constexpr FlagField thirdInverted{0, 1, 0};
constexpr FlagField secondInverted{1, 1, 0};
constexpr FlagField firstInverted{2, 1, 0};
constexpr FlagField layout{13, 3, 0};
} // namespace MappingFlags

// The mapping word of three option flags in a layout; a layout above 1
// gives 0.
uint64_t packMappingFlags(bool first, bool second, bool third, uint32_t layout);
// The three flags of a mapping word (each the negation of its bit); false,
// with the flags untouched, for a layout above 1.
bool unpackMappingFlags(uint64_t word, bool& first, bool& second, bool& third);

} // namespace sdf::model
