#include "sdf/reader/SDFDeserializer_V3.h"

#include "core/Crc.h"
#include "core/LoadSettings.h"
#include "core/NumberConversion.h"
#include "sdf/reader/SDFCallbackHandlerInterface.h"

#include <cstdio>
#include <string>

namespace sdf::serialize {
namespace {

// A version comment's number: 3031 stands for 3.03, 301 to 306 for
// themselves; any other number leaves the header's version.
uint32_t versionFromComment(const std::string& text, uint32_t version)
{
    int64_t number = 0;
    if (!utils::readInteger(text, utils::number_form::LeadingDecimal, number))
        return version;
    if (number == 3031)
        return 303;
    if (number >= 301 && number <= 306)
        return static_cast<uint32_t>(number);
    return version;
}

} // namespace

SDFDeserializer_V3::SDFDeserializer_V3(const uint8_t* buffer, uint32_t size, SDFCallbackHandlerInterface* handler)
    : SDFDeserializer(buffer, size, handler)
{
}

SDFDeserializer_V3::~SDFDeserializer_V3() = default;

uint32_t SDFDeserializer_V3::parseVersionText(const std::string& text)
{
    unsigned major = 0;
    unsigned minor = 0;
    char after = 0;
    if (std::sscanf(text.c_str(), "%2u.%2u%c", &major, &minor, &after) != 2)
        return 0;
    return major * 100 + minor;
}

bool SDFDeserializer_V3::deserialize()
{
    auto fileCrc = std::make_shared<utils::crc>();
    addCrcObserver(fileCrc);

    int32_t maxSections = 0;
    if (!readHeader(maxSections) || !readSectionMap())
        return false;
    for (int32_t i = 0; i < maxSections; ++i) {
        if (!readSection())
            return false;
    }
    removeCrcObserver(fileCrc);
    if (!readFileEnd(fileCrc))
        return false;

    handler()->sdfEnd();
    return finishFile();
}

bool SDFDeserializer_V3::readHeader(int32_t& maxSections)
{
    int32_t flags = 0;
    std::string version;
    std::string creator;
    if (!requireMessage("sdf_begin") || !namedStr("version", version) || !namedInt("max_sections", maxSections))
        return false;
    namedInt("flags", flags, false);
    namedStr("creator", creator, false);
    if (!end())
        return false;

    fileVersion_ = parseVersionText(version);
    if (!readVersionComment())
        return false;
    if (fileVersion_ > kMaximumVersion) {
        reportText("", 0, "",
                   "unable to parse sdf version " + std::to_string(fileVersion_) + " maximum version is " +
                       std::to_string(kMaximumVersion));
        setError();
        return false;
    }
    handler()->setHeader(static_cast<uint32_t>(maxSections), static_cast<uint32_t>(flags), creator,
                         static_cast<int32_t>(fileVersion_));
    return parseAttributes();
}

bool SDFDeserializer_V3::readVersionComment()
{
    if (!atMessage("com"))
        return true;
    uint8_t flags = 0;
    if (!namedByte("flags", flags) || !namedStr("text", text_) || !end())
        return false;
    fileVersion_ = versionFromComment(text_, fileVersion_);
    return true;
}

bool SDFDeserializer_V3::readSectionMap()
{
    if (!atMessage("sec_map_begin"))
        return true;
    int32_t mappings = 0;
    if (!namedInt("max_mappings", mappings) || !end())
        return false;
    static constexpr const char* kFields[] = {"nr", "hwtype", "channelid", "channeltype", "sec_nr", "flags"};
    for (int32_t i = 0; i < mappings; ++i) {
        if (!requireMessage("sec_map"))
            return false;
        for (const char* field : kFields) {
            int32_t value = 0;
            if (!namedInt(field, value))
                return false;
        }
        if (!end() || !parseAttributes())
            return false;
    }
    return requireMessage("sec_map_end") && end() && parseAttributes();
}

bool SDFDeserializer_V3::readSection()
{
    int32_t number = 0;
    int32_t type = 0;
    int32_t flags = 0;
    name_.clear();
    description_.clear();
    if (!requireMessage("sdf_section_begin") || !namedInt("sec_nr", number) || !namedStr("name", name_) ||
        !namedStr("description", description_) || !namedInt("sec_type", type) || !namedInt("flags", flags) ||
        !end())
        return false;

    handler()->sectionBegin(static_cast<uint32_t>(number), name_, description_, static_cast<uint32_t>(type),
                            static_cast<uint32_t>(flags));
    bool read = false;
    switch (type) {
    case 0: read = deserializeLINSection(); break;
    case 1: read = deserializeCANSection(); break;
    case 99: read = deserializeDeviceSection(); break;
    default: break;
    }
    if (!read) {
        setError();
        reportText("", 0, "", "Could not load Section : " + name_ + ".");
        return false;
    }
    if (!requireMessage("sdf_section_end") || !end())
        return false;
    handler()->sectionEnd();
    return parseAttributes();
}

bool SDFDeserializer_V3::readFileEnd(const std::shared_ptr<utils::crc>& fileCrc)
{
    int32_t stored = 0;
    if (!requireMessage("sdf_end") || !namedInt("crcsdf", stored) || !end())
        return false;
    const uint32_t computed = fileCrc->getValue();
    if (computed == static_cast<uint32_t>(stored))
        return true;
    reportText("", 0, "",
               "sdf crc failed " + std::to_string(computed) + "!=" + std::to_string(static_cast<uint32_t>(stored)) +
                   " " + std::to_string(stored));
    if (!utils::getSDFCRCMismatchRaisesError())
        return true;
    setError();
    return false;
}

bool SDFDeserializer_V3::runSteps(const Step* steps, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (!(this->*steps[i])())
            return false;
    }
    return true;
}

bool SDFDeserializer_V3::deserializeLINSection()
{
    static constexpr Step kSteps[] = {
        &SDFDeserializer_V3::deserializeLDFText,         &SDFDeserializer_V3::deserializeSimplifiedLDF,
        &SDFDeserializer_V3::deserializeEmulationSetup,  &SDFDeserializer_V3::deserializeTables,
        &SDFDeserializer_V3::deserializeMacros,          &SDFDeserializer_V3::deserializeMacroSelections,
        &SDFDeserializer_V3::deserializeEvents,          &SDFDeserializer_V3::deserializeTovrinUI,
        &SDFDeserializer_V3::deserializeJORQSetup,       &SDFDeserializer_V3::deserializeSourceSetup,
        &SDFDeserializer_V3::deserializeVeskLogger,      &SDFDeserializer_V3::deserializeVeskKeyboard,
        &SDFDeserializer_V3::deserializeCooling,
    };
    return runSteps(kSteps, std::size(kSteps));
}

bool SDFDeserializer_V3::deserializeCANSection()
{
    static constexpr Step kSteps[] = {
        &SDFDeserializer_V3::deserializeDBCText,         &SDFDeserializer_V3::deserializeSimplifiedDBC,
        &SDFDeserializer_V3::deserializeEmulationSetup,  &SDFDeserializer_V3::deserializeTables,
        &SDFDeserializer_V3::deserializeMacros,          &SDFDeserializer_V3::deserializeMacroSelections,
        &SDFDeserializer_V3::deserializeEvents,          &SDFDeserializer_V3::deserializeTovrinUI,
        &SDFDeserializer_V3::deserializeJORQSetup,       &SDFDeserializer_V3::deserializeSourceSetup,
        &SDFDeserializer_V3::deserializeVeskLogger,      &SDFDeserializer_V3::deserializeVeskKeyboard,
    };
    return runSteps(kSteps, std::size(kSteps));
}

bool SDFDeserializer_V3::deserializeDeviceSection()
{
    while (atMessage("targetcfg")) {
        int32_t code = 0;
        int32_t value = 0;
        int16_t dropped = 0;
        if (!unnamedInt(code) || !unnamedInt(value))
            return false;
        unnamedShort(dropped, false);
        if (!end())
            return false;
        handler()->targetConfig(static_cast<uint32_t>(code), static_cast<uint32_t>(value));
        if (!parseAttributes())
            return false;
    }
    return deserializeSequences();
}

bool SDFDeserializer_V3::readText(const char* endName, void (SDFCallbackHandlerInterface::*onBegin)(),
                                  void (SDFCallbackHandlerInterface::*onEnd)())
{
    if (!end())
        return false;
    (handler()->*onBegin)();
    lines_.clear();
    while (atMessage("line")) {
        if (!unnamedStr(text_, kLineSize) || !end())
            return false;
        lines_.push_back(text_);
    }
    handler()->line(lines_);
    if (!requireMessage(endName) || !end())
        return false;
    (handler()->*onEnd)();
    return true;
}

bool SDFDeserializer_V3::deserializeLDFText()
{
    if (!atMessage("ldf_original_begin"))
        return true;
    return readText("ldf_original_end", &SDFCallbackHandlerInterface::ldfOriginalBegin,
                    &SDFCallbackHandlerInterface::ldfOriginalEnd) &&
           parseAttributes();
}

bool SDFDeserializer_V3::deserializeDBCText()
{
    // A "com" or "alias" after the DBC text is left to the next step.
    if (!atMessage("dbc_original_begin"))
        return true;
    return readText("dbc_original_end", &SDFCallbackHandlerInterface::dbcOriginalBegin,
                    &SDFCallbackHandlerInterface::dbcOriginalEnd);
}

bool SDFDeserializer_V3::readAttributes()
{
    for (;;) {
        const bool isComment = atMessage("com");
        if (!isComment && !atMessage("alias"))
            return true;
        uint8_t flags = 0;
        if (!namedByte("flags", flags) || !namedStr("text", text_) || !end())
            return false;
        if (isComment)
            handler()->comment(static_cast<int8_t>(flags), text_);
        else
            handler()->alias(static_cast<int8_t>(flags), text_);
    }
}

bool SDFDeserializer_V3::parseAttributes()
{
    if (readAttributes())
        return true;
    setError();
    reportText("", 0, "", "Failed to Parse Attributes.");
    return false;
}

} // namespace sdf::serialize
