#include "sdf/writer/SDFSerializer_V3.h"

#include "core/DeviceOptionInfo.h"

namespace sdf::serialize {

namespace {
constexpr size_t kTextLimit = 4096;
constexpr size_t kLineLimit = 16384;
} // namespace

SDFSerializer_V3::SDFSerializer_V3(SDFSerializeHandler* sink, uint32_t deviceType)
    : SDFSerializer_V2(sink, deviceType, kFirstLINSection)
{
    active = true;
    version = 300;
}

void SDFSerializer_V3::setHeader(uint32_t maxSections, uint32_t flags, const std::string& creator, int32_t)
{
    writeHeader("3.0", maxSections, flags, creator);
}

void SDFSerializer_V3::writeHeader(const char* versionText, uint32_t maxSections, uint32_t flags,
                                   const std::string& creator)
{
    if (fileCrc) {
        removeCrcObserver(fileCrc);
    }
    fileCrc = std::make_shared<utils::crc>();
    addCrcObserver(fileCrc);
    beginMessage("sdf_begin");
    writeCString(versionText, "version");
    check("", 0, "", "could not write named string");
    putInt(int32_t(maxSections), "max_sections");
    putInt(int32_t(flags), "flags");
    if (!creator.empty()) {
        if (exceedsLimit(creator, 256, "creator", "Session Description File", creator)) {
            return;
        }
        putString(creator, "creator");
    }
    finishMessage();
}

void SDFSerializer_V3::sectionBegin(uint32_t number, const std::string& name, const std::string& description,
                                    uint32_t type, uint32_t flags)
{
    beginMessage("sdf_section_begin");
    putInt(int32_t(number), "sec_nr");
    if (exceedsLimit(name, 64, "name", "Section", name)) {
        return;
    }
    putString(name, "name");
    if (exceedsLimit(description, kTextLimit, "description", "Section", name)) {
        return;
    }
    putString(description, "description");
    putInt(int32_t(type), "sec_type");
    putInt(int32_t(flags), "flags");
    finishMessage();
}

void SDFSerializer_V3::targetConfig(uint32_t code, uint32_t value)
{
    beginMessage("targetcfg");
    putInt(int32_t(code), nullptr);
    putInt(int32_t(value), nullptr);
    writeShort(int16_t(getDeviceOptionHardwareType(code)), nullptr);
    check("", 0, "", "could not write short");
    finishMessage();
}

void SDFSerializer_V3::sectionEnd() { writeEmptyMessage("sdf_section_end"); }

void SDFSerializer_V3::sdfEnd()
{
    removeCrcObserver(fileCrc);
    beginMessage("sdf_end");
    putInt(int32_t(fileCrc ? fileCrc->getValue() : utils::crc().getValue()), "crcsdf");
    finishMessage();
}

void SDFSerializer_V3::comment(int8_t flags, const std::string& text) { writeAttribute("com", "Comment", flags, text); }

void SDFSerializer_V3::alias(int8_t flags, const std::string& text) { writeAttribute("alias", "Alias", flags, text); }

void SDFSerializer_V3::writeAttribute(const char* messageName, const char* container, int8_t flags,
                                      const std::string& text)
{
    beginMessage(messageName);
    writeByte(flags, "flags");
    check("", 0, "", "could not write named byte");
    if (exceedsLimit(text, kTextLimit, "text", container, "")) {
        return;
    }
    putString(text, "text");
    finishMessage();
}

// ---- Sequences, written at once ----

void SDFSerializer_V3::sequencesBegin(int32_t maxSequences)
{
    beginMessage("sequences_begin");
    putInt(maxSequences, "max_sequences");
    finishMessage();
}

void SDFSerializer_V3::sequenceBegin(int32_t sequenceNr, int32_t maxCommands, const std::string& name,
                                     const std::string& description)
{
    writeSequenceBegin(sequenceNr, maxCommands, name, description, true);
}

void SDFSerializer_V3::sequenceCommand(int32_t commandNr, const std::string& command,
                                       const std::string& expectedAnswer)
{
    writeSequenceCommand(commandNr, command, expectedAnswer, true);
}

void SDFSerializer_V3::sequenceEnd() { writeEmptyMessage("sequence_end"); }

void SDFSerializer_V3::sequencesEnd() { writeEmptyMessage("sequences_end"); }

// ---- Embedded LDF and DBC text ----

void SDFSerializer_V3::dbcOriginalBegin()
{
    writeEmptyMessage("dbc_original_begin");
}

void SDFSerializer_V3::line(const std::vector<std::string>& lines)
{
    for (const auto& text : lines) {
        if (hasError()) {
            return;
        }
        beginMessage("line");
        if (exceedsLimit(text, kLineLimit, "line", "OriginalFile", "")) {
            return;
        }
        putString(text, nullptr);
        finishMessage();
    }
}

void SDFSerializer_V3::dbcOriginalEnd()
{
    writeEmptyMessage("dbc_original_end");
}

} // namespace sdf::serialize
