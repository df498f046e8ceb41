/*
 * Writes a stream with at most one section in it: a header, an optional "info" message, embedded
 * text lines and finally the sequences. sectionBegin lets chooseSection set active, and sectionEnd
 * clears it and sets done, which bars every later section. Text lines go out as they arrive,
 * whereas sequences are gathered through openSequence into collectedSequences and wait for
 * sectionEnd. Callbacks with nothing to write, such as comment and targetConfig, have empty
 * bodies.
 */
#include "sdf/writer/SDFSerializer_V2.h"

#include <cstring>

#include "sdf/model/SDFBaseItem.h"

namespace sdf::serialize {

SDFSerializer_V2::SDFSerializer_V2(SDFSerializeHandler* sink, uint32_t deviceType, uint32_t sectionIndex)
    : SDFSerializer(sink, deviceType), sectionIndex(sectionIndex)
{
    version = 200;
}

void SDFSerializer_V2::setHeader(uint32_t, uint32_t flags, const std::string&, int32_t)
{
    headerFlags = flags;
    beginMessage("SDF");
    writeCString("2.13", "version");
    check("", 0, "", "could not write named string");
    finishMessage();
}

void SDFSerializer_V2::setFileFlags(uint32_t) {}

// Returning true also changes state: the section becomes active. With sectionIndex 2, a LIN
// section numbered 1 is refused and number 2 accepted; with kFirstLINSection the number is not
// compared at all.
bool SDFSerializer_V2::chooseSection(uint32_t number, uint32_t type)
{
    if (type != sdf::SECTION_LIN || active || done) {
        return false;
    }
    if (sectionIndex != kFirstLINSection && sectionIndex != number) {
        return false;
    }
    active = true;
    return true;
}

void SDFSerializer_V2::sectionBegin(uint32_t number, const std::string& name, const std::string& description,
                                    uint32_t type, uint32_t)
{
    // chooseSection has to stay the first operand, because it must run even for a section without
    // any texts: that one becomes active too and merely gets no "info" message. If just one of the
    // texts is empty, both are still written.
    if (!chooseSection(number, type) || (name.empty() && description.empty())) {
        return;
    }
    beginMessage("info");
    if (exceedsLimit(name, 64, "name", "Section", name)) {
        return;
    }
    putString(name, "name");
    if (exceedsLimit(description, 256, "description", "Section", name)) {
        return;
    }
    putString(description, "description");
    finishMessage();
}

void SDFSerializer_V2::targetConfig(uint32_t, uint32_t) {}

void SDFSerializer_V2::sectionEnd()
{
    if (!active) {
        return;
    }
    if (!collectedSequences.empty()) {
        beginMessage("sequences_begin");
        // The count comes from what was collected, not from the number announced to
        // sequencesBegin. Sequences and commands are likewise renumbered from 0, so the numbers
        // passed to the callbacks have no effect.
        putInt(int32_t(collectedSequences.size()), "max_sequences");
        finishMessage();
        int32_t sequenceNr = 0;
        for (const auto& sequence : collectedSequences) {
            writeSequenceBegin(sequenceNr++, int32_t(sequence.commands.size()), sequence.name, sequence.description,
                               false);
            int32_t commandNr = 0;
            for (const auto& command : sequence.commands) {
                writeSequenceCommand(commandNr++, command.command, command.expect, false);
            }
            writeEmptyMessage("sequence_end");
        }
        writeEmptyMessage("sequences_end");
    }
    active = false;
    // collectedSequences is not emptied, but done keeps a second section from becoming active and
    // writing it again.
    done = true;
}

void SDFSerializer_V2::sdfEnd() {}

void SDFSerializer_V2::comment(int8_t, const std::string&) {}

void SDFSerializer_V2::alias(int8_t, const std::string&) {}

// ---- Sequences ----

void SDFSerializer_V2::sequencesBegin(int32_t) {}

void SDFSerializer_V2::sequenceBegin(int32_t, int32_t, const std::string& name, const std::string& description)
{
    openSequence.name = name;
    openSequence.description = description;
    // sequenceEnd stores a copy and leaves openSequence filled, so without this the next sequence
    // would start with the previous one's commands.
    openSequence.commands.clear();
}

void SDFSerializer_V2::sequenceCommand(int32_t, const std::string& command, const std::string& expectedAnswer)
{
    openSequence.commands.push_back({command, expectedAnswer});
}

void SDFSerializer_V2::sequenceEnd() { collectedSequences.push_back(openSequence); }

void SDFSerializer_V2::sequencesEnd() {}

void SDFSerializer_V2::writeSequenceBegin(int32_t sequenceNr, int32_t maxCommands, const std::string& name,
                                          const std::string& description, bool limits)
{
    beginMessage("sequence_begin");
    putInt(sequenceNr, "sequence_nr");
    putInt(maxCommands, "max_commands");
    if (limits && exceedsLimit(name, 64, "name", "Sequence", name)) {
        return;
    }
    putString(name, "name");
    if (limits && exceedsLimit(description, 256, "description", "Sequence", name)) {
        return;
    }
    putString(description, "description");
    finishMessage();
}

void SDFSerializer_V2::writeSequenceCommand(int32_t commandNr, const std::string& command, const std::string& expect,
                                            bool limits)
{
    beginMessage("sequence_command");
    putInt(commandNr, "command_nr");
    if (limits && exceedsLimit(command, 256, "command", "Sequence Command", " ")) {
        return;
    }
    putString(command, "command");
    // An empty answer is left out altogether, so "expect" is present only when there is something
    // to compare.
    if (!expect.empty()) {
        if (limits && exceedsLimit(expect, 256, "expected", "Sequence Command", " ")) {
            return;
        }
        putString(expect, "expect");
    }
    finishMessage();
}

void SDFSerializer_V2::writeEmptyMessage(const char* name)
{
    beginMessage(name);
    finishMessage();
}

// ---- Embedded LDF text ----

void SDFSerializer_V2::ldfOriginalBegin()
{
    if (active) {
        writeEmptyMessage("ldf_original_begin");
    }
}

void SDFSerializer_V2::dbcOriginalBegin() {}

void SDFSerializer_V2::line(const std::vector<std::string>& lines)
{
    if (!active) {
        return;
    }
    for (const auto& text : lines) {
        beginMessage("line");
        writeLine(text);
        // Closes the message opened last, which is not the one begun above if writeLine had to
        // split the text.
        finishMessage();
    }
}

void SDFSerializer_V2::dbcOriginalEnd() {}

void SDFSerializer_V2::ldfOriginalEnd()
{
    if (active) {
        writeEmptyMessage("ldf_original_end");
    }
}

// Tries the whole text first and, if that fails, calls itself for each half. "abcdefgh" becomes
// "abcd\" and "efgh"; should the first still not fit, it becomes "ab\" and "cd\", so the backslash
// stays on every piece but the last.
void SDFSerializer_V2::writeLine(const std::string& text)
{
    if (hasError()) {
        return;
    }
    saveState();
    writeCString(text.c_str(), nullptr);
    if (getLastError() == 0) {
        return;
    }
    const int32_t result = getLastError();
    // Takes back the failed attempt, so that the shorter piece starts from the message as it was
    // before. The error must be cleared as well, since the nested call returns at once while one
    // is set.
    restoreState();
    clearError();
    // The text as the codec sees it: up to its first zero byte.
    const size_t length = std::strlen(text.c_str());
    if (length <= 2) { // its first half and the backslash would be no shorter
        // Puts back the code cleared above, so that the report is made with the original failure
        // in place.
        lastError = result;
        reportSerializeError("", 0, "", "could not write line");
        return;
    }
    writeLine(text.substr(0, length / 2) + "\\");
    finishMessage();
    beginMessage("line");
    // For an odd length the second half is the longer one: 5 bytes split into 2 and 3. If the
    // first half has failed for good, this call returns at its error check and writes nothing.
    writeLine(text.substr(length / 2, length - length / 2));
}

} // namespace sdf::serialize
