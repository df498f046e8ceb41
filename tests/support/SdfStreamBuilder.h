#pragma once
// Builds SDF byte streams for tests, benchmarks and fuzz seeds on the DP
// writer: messages of typed, named or unnamed elements, stray bytes, and a
// file end whose "crcsdf" is the CRC of the messages written so far.
//
//   using E = kxtest::SdfElement;
//   kxtest::SdfStreamBuilder s;
//   s.header("3.21", 1).comment(0, "a file comment")
//    .sectionBegin(0, "Device", "", 99)
//    .message("targetcfg", {E::i32(1), E::i32(500)})
//    .sectionEnd().fileEnd();
//   reader over s.bytes()

#include "simdevice/SimMessage.h"

#include "core/Crc.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kxtest {

using SdfElement = kxsim::Element;

class SdfStreamBuilder {
public:
    // One message; throws std::invalid_argument when it does not fit the format.
    SdfStreamBuilder& message(const std::string& name, const std::vector<SdfElement>& elements = {});
    // Bytes outside any message (not part of the file CRC).
    SdfStreamBuilder& raw(const std::vector<uint8_t>& bytes);
    // 0x80 0x8F: a message without a name, which readers skip.
    SdfStreamBuilder& emptyMessage() { return raw({0x80, 0x8F}); }

    // "sdf_begin" with version, max_sections, flags and creator.
    SdfStreamBuilder& header(const std::string& version, int32_t maxSections, int32_t flags = 0,
                             const std::string& creator = "");
    // "com" and "alias" with flags and text.
    SdfStreamBuilder& comment(uint8_t flags, const std::string& text);
    SdfStreamBuilder& alias(uint8_t flags, const std::string& text);
    // "sdf_section_begin" and "sdf_section_end".
    SdfStreamBuilder& sectionBegin(int32_t number, const std::string& name, const std::string& description,
                                   int32_t type, int32_t flags = 0);
    SdfStreamBuilder& sectionEnd();
    // A message with no elements, such as "sequences_end".
    SdfStreamBuilder& bare(const std::string& name) { return message(name); }

    // "sdf_end" with the CRC of every message written so far, or the given one.
    SdfStreamBuilder& fileEnd();
    SdfStreamBuilder& fileEnd(uint32_t crc);

    // The CRC of the messages written so far.
    uint32_t crc() const { return crc_.getValue(); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    size_t size() const { return bytes_.size(); }
    // Number of messages written (raw bytes and empty messages not counted).
    uint32_t messageCount() const { return messages_; }

private:
    std::vector<uint8_t> bytes_;
    utils::crc crc_;
    uint32_t messages_ = 0;
};

} // namespace kxtest
