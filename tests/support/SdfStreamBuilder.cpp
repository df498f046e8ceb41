#include "support/SdfStreamBuilder.h"

#include <stdexcept>

namespace kxtest {

using E = SdfElement;

SdfStreamBuilder& SdfStreamBuilder::message(const std::string& name, const std::vector<SdfElement>& elements)
{
    const std::vector<uint8_t> m = kxsim::buildMessage(name, elements);
    if (m.empty())
        throw std::invalid_argument("message does not fit the DP format: " + name);
    crc_.update(m.data(), m.size());
    bytes_.insert(bytes_.end(), m.begin(), m.end());
    ++messages_;
    return *this;
}

SdfStreamBuilder& SdfStreamBuilder::raw(const std::vector<uint8_t>& bytes)
{
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

SdfStreamBuilder& SdfStreamBuilder::header(const std::string& version, int32_t maxSections, int32_t flags,
                                           const std::string& creator)
{
    return message("sdf_begin", {E::str(version, "version"), E::i32(maxSections, "max_sections"),
                                 E::i32(flags, "flags"), E::str(creator, "creator")});
}

SdfStreamBuilder& SdfStreamBuilder::comment(uint8_t flags, const std::string& text)
{
    return message("com", {E::byte(flags, "flags"), E::str(text, "text")});
}

SdfStreamBuilder& SdfStreamBuilder::alias(uint8_t flags, const std::string& text)
{
    return message("alias", {E::byte(flags, "flags"), E::str(text, "text")});
}

SdfStreamBuilder& SdfStreamBuilder::sectionBegin(int32_t number, const std::string& name,
                                                 const std::string& description, int32_t type, int32_t flags)
{
    return message("sdf_section_begin", {E::i32(number, "sec_nr"), E::str(name, "name"),
                                         E::str(description, "description"), E::i32(type, "sec_type"),
                                         E::i32(flags, "flags")});
}

SdfStreamBuilder& SdfStreamBuilder::sectionEnd()
{
    return message("sdf_section_end");
}

SdfStreamBuilder& SdfStreamBuilder::fileEnd()
{
    return fileEnd(crc());
}

SdfStreamBuilder& SdfStreamBuilder::fileEnd(uint32_t crc)
{
    return message("sdf_end", {E::i32(static_cast<int32_t>(crc), "crcsdf")});
}

} // namespace kxtest
