/*
 * Writes the stream of format 3 as a series of messages: a callback starts a message, writes its
 * fields in a fixed order and ends it. After these steps check is called with a text for the step
 * just done, so an error can be traced to it. A text over its limit makes the callback return
 * before the message is ended. A checksum object, shared between the header and the end of the
 * stream, is registered as an observer by the header and read by sdfEnd, so the header has to come
 * first and sdfEnd last.
 */
#include "sdf/serialize/SDFSerializer_V3.h"

#include "core/DeviceOptionInfo.h"

namespace sdf::serialize {

namespace {
constexpr const char* kEndText = "could not correctly end message";
constexpr const char* kIntText = "could not write named int";
constexpr const char* kStringText = "could not write named string";
// Shared by section descriptions and by comment and alias texts. Section names (64) and the
// creator (256) have smaller limits of their own, given at the call.
constexpr size_t kTextLimit = 4096;
constexpr size_t kLineLimit = 16384;
} // namespace

SDFSerializer_V3::SDFSerializer_V3(SDFSerializeHandler* sink, uint32_t deviceType)
    : SDFSerializer_V2(sink, deviceType, kFirstLINSection)
{
    // Set in the constructor body, after the format 2 base has been constructed, so these values
    // replace whatever the base put there. SDFDataSerialize branches on the version: 300 takes the
    // format 3 preparation, but section comments need a version above 300.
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
    // A second header on the same writer starts a new checksum. The old observer has to be taken
    // off first, or it would stay registered beside the new one after fileCrc lets go of it.
    if (fileCrc) {
        removeCrcObserver(fileCrc);
    }
    fileCrc = std::make_shared<utils::crc>();
    // Registered before sdf_begin is started, so that the header itself is already observed.
    addCrcObserver(fileCrc);
    startMessage("sdf_begin");
    check("", 0, "", "could not start message sdf_begin");
    writeCString(versionText, "version");
    check("", 0, "", kStringText);
    writeInt(int32_t(maxSections), "max_sections");
    check("", 0, "", kIntText);
    writeInt(int32_t(flags), "flags");
    check("", 0, "", kIntText);
    // An empty creator leaves the field out of the message altogether, unlike the section's name
    // and description, which are written even when empty.
    if (!creator.empty()) {
        if (exceedsLimit(creator, 256, "creator", "Session Description File", creator)) {
            return;
        }
        writeString(creator, "creator");
        check("", 0, "", kStringText);
    }
    endMessage();
    check("", 0, "", kEndText);
}

void SDFSerializer_V3::sectionBegin(uint32_t number, const std::string& name, const std::string& description,
                                    uint32_t type, uint32_t flags)
{
    startMessage("sdf_section_begin");
    check("", 0, "", "could not start message sdf_section_begin");
    writeInt(int32_t(number), "sec_nr");
    check("", 0, "", kIntText);
    if (exceedsLimit(name, 64, "name", "Section", name)) {
        return;
    }
    writeString(name, "name");
    check("", 0, "", kStringText);
    // The description is what gets measured, but the last argument is the section's name, so that
    // a report can say which section it belongs to.
    if (exceedsLimit(description, kTextLimit, "description", "Section", name)) {
        return;
    }
    writeString(description, "description");
    check("", 0, "", kStringText);
    writeInt(int32_t(type), "sec_type");
    check("", 0, "", kIntText);
    writeInt(int32_t(flags), "flags");
    check("", 0, "", kIntText);
    endMessage();
    check("", 0, "", kEndText);
}

void SDFSerializer_V3::targetConfig(uint32_t code, uint32_t value)
{
    startMessage("targetcfg");
    check("", 0, "", "could not start message targetcfg");
    // The fields of this message are written without names, so only their order tells them apart:
    // code, value, hardware type.
    writeInt(int32_t(code), nullptr);
    check("", 0, "", "could not write int");
    writeInt(int32_t(value), nullptr);
    check("", 0, "", "could not write int");
    // The third field is not passed in but looked up from the option code, and is narrowed to 16
    // bits.
    writeShort(int16_t(getDeviceOptionHardwareType(code)), nullptr);
    check("", 0, "", "could not write short");
    endMessage();
    check("", 0, "", kEndText);
}

void SDFSerializer_V3::sectionEnd() { writeEmptyMessage("sdf_section_end", "could not start message sdf_section_end"); }

void SDFSerializer_V3::sdfEnd()
{
    // The observer comes off before sdf_end is started, so the checksum covers what precedes this
    // message and not the message that carries it.
    removeCrcObserver(fileCrc);
    startMessage("sdf_end");
    check("", 0, "", "could not start message sdf_end");
    // Without an earlier header there is no fileCrc; a newly made crc then supplies the value, so
    // the field is still written.
    writeInt(int32_t(fileCrc ? fileCrc->getValue() : utils::crc().getValue()), "crcsdf");
    check("", 0, "", kIntText);
    endMessage();
    check("", 0, "", kEndText);
}

void SDFSerializer_V3::comment(int8_t flags, const std::string& text) { writeAttribute("com", "Comment", flags, text); }

void SDFSerializer_V3::alias(int8_t flags, const std::string& text) { writeAttribute("alias", "Alias", flags, text); }

void SDFSerializer_V3::writeAttribute(const char* messageName, const char* container, int8_t flags,
                                      const std::string& text)
{
    startMessage(messageName);
    // The first letter is enough to choose the text because the two callers pass "com" and
    // "alias". A further message name would need its own case here.
    check("", 0, "", messageName[0] == 'c' ? "could not start message com" : "could not start message alias");
    writeByte(flags, "flags");
    check("", 0, "", "could not write named byte");
    if (exceedsLimit(text, kTextLimit, "text", container, "")) {
        return;
    }
    writeString(text, "text");
    check("", 0, "", kStringText);
    endMessage();
    check("", 0, "", kEndText);
}

// ---- Sequences, written at once ----

void SDFSerializer_V3::sequencesBegin(int32_t maxSequences)
{
    startMessage("sequences_begin");
    check("", 0, "", "could not start message sequences_begin");
    writeInt(maxSequences, "max_sequences");
    check("", 0, "", kIntText);
    endMessage();
    check("", 0, "", kEndText);
}

void SDFSerializer_V3::sequenceBegin(int32_t sequenceNr, int32_t maxCommands, const std::string& name,
                                     const std::string& description)
{
    // Shares its message layout with other callers through writeSequenceBegin; the same goes for
    // sequenceCommand and writeSequenceCommand.
    writeSequenceBegin(sequenceNr, maxCommands, name, description, true);
}

void SDFSerializer_V3::sequenceCommand(int32_t commandNr, const std::string& command,
                                       const std::string& expectedAnswer)
{
    writeSequenceCommand(commandNr, command, expectedAnswer, true);
}

void SDFSerializer_V3::sequenceEnd() { writeEmptyMessage("sequence_end", "could not start message sequence_end"); }

void SDFSerializer_V3::sequencesEnd() { writeEmptyMessage("sequences_end", "could not start message sequences_end"); }

// ---- Embedded LDF and DBC text ----

void SDFSerializer_V3::dbcOriginalBegin()
{
    writeEmptyMessage("dbc_original_begin", "could not start message dbc_original_begin");
}

void SDFSerializer_V3::line(const std::vector<std::string>& lines)
{
    for (const auto& text : lines) {
        // Asked again for each line, so a long source text stops at the first failure instead of
        // running through its remaining lines. An empty list writes nothing.
        if (hasError()) {
            return;
        }
        startMessage("line");
        check("", 0, "", "could not start message line");
        if (exceedsLimit(text, kLineLimit, "line", "OriginalFile", "")) {
            return;
        }
        writeString(text, nullptr);
        check("", 0, "", "could not write string");
        endMessage();
        check("", 0, "", kEndText);
    }
}

void SDFSerializer_V3::dbcOriginalEnd()
{
    writeEmptyMessage("dbc_original_end", "could not start message dbc_original_end");
}

} // namespace sdf::serialize
