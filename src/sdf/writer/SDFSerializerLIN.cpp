// The writers' callbacks of the simplified LIN description: header, nodes,
// signals, frames, sporadic and event-triggered frames, schedule tables and
// encoding types. The format 2 callbacks write only while their section is
// active; format 3 is always active and overrides what its layout changes.

#include <algorithm>
#include <array>

#include "sdf/model/Encoding.h"
#include "sdf/writer/SDFScheduleEntries.h"
#include "sdf/writer/SDFSerializer_V2.h"
#include "sdf/writer/SDFSerializer_V3.h"

namespace sdf::serialize {

namespace {

constexpr int32_t kNone = -1;         // an absent NAD, coding number or collision table
constexpr uint32_t kRoom = 512;       // the message room the continuation rules count from
constexpr uint32_t kPairLimit = 500;  // format 3 "lframe": (500 - length) / 8 pairs

// kind, v2 element, v3 element, keyword, parameters, room
constexpr std::array<ScheduleEntryKind, 11> kEntryKinds{{
    {"frame_nr", "frame_nr", false, 0, 20},
    {"sporadic_nr", "sporadic_nr", false, 0, 23},
    {"nr", "event_nr", false, 0, 20},
    {"assignNAD", "assignNAD", true, 4, 41},
    {"freeFormat", "freeFormat", true, 8, 62},
    {"assignFIDRange", "assignFIDRange", true, 6, 56},
    {"conditionalChangeNAD", "conditionalChangeNAD", true, 6, 62},
    {"dataDump", "dataDump", true, 6, 50},
    {"saveConfig", "saveConfig", true, 1, 27},
    {"assignFID", "assignFID", true, 4, 41},
    {"unassignFID", "unassignFID", true, 3, 38},
}};

// The parameters an entry writes: its kind's number, or all it has for a
// kind outside the table.
std::span<const int32_t> entryParameters(const ScheduleEntryKind* info, std::span<const int32_t> parameters)
{
    return info != nullptr ? parameters.first(std::min<size_t>(info->parameters, parameters.size())) : parameters;
}

// The frame numbers of a sporadic or event-triggered frame, up to -1.
template <class Writer>
void putFrameList(Writer& writer, const SDFCallbackHandlerInterface::FrameList& frames)
{
    for (const int32_t frame : frames) {
        if (frame == kNone)
            break;
        writer.putInt(frame, nullptr);
    }
}

} // namespace

const ScheduleEntryKind* scheduleEntryKind(int32_t kind)
{
    return kind >= 0 && size_t(kind) < kEntryKinds.size() ? &kEntryKinds[size_t(kind)] : nullptr;
}

bool refuseShortEntry(SDFSerializer& writer, const ScheduleTableHeader& table, uint32_t entryNr, int32_t kind,
                      std::span<const int32_t> parameters)
{
    const ScheduleEntryKind* info = scheduleEntryKind(kind);
    if (info == nullptr || parameters.size() >= info->parameters)
        return false;
    const std::string text = "The entry " + std::to_string(entryNr) + " (" + info->v3Element +
                             ") of the schedule table \"" + table.name + "\" has " +
                             std::to_string(parameters.size()) + " of its " + std::to_string(info->parameters) +
                             " parameters.";
    writer.reportSerializeError("", 0, "", text.c_str());
    return true;
}

void writeScheduleEntryV3(SDFSerializer& writer, const ScheduleTableHeader& table, int32_t kind, int32_t frameNr,
                          std::span<const int32_t> parameters, int32_t delay)
{
    const ScheduleEntryKind* info = scheduleEntryKind(kind);
    if (info != nullptr && int64_t(kRoom) - int64_t(writer.getMessageLength()) <= int64_t(info->room)) {
        writer.finishMessage();
        writer.lschedule(int32_t(table.number), table.name, int32_t(table.entryCount), 1);
    }
    if (info != nullptr && !info->keyword) {
        writer.putInt(frameNr, info->v3Element);
    } else {
        if (info != nullptr) {
            writer.writeName(info->v3Element);
            writer.check("", 0, "", "could not write name");
        }
        for (const int32_t value : entryParameters(info, parameters))
            writer.putInt(value, nullptr);
    }
    writer.putInt(delay, "delay");
}

// ---- List checks shared by the bus description writers ----

void SDFSerializer_V2::clearNames(int32_t count)
{
    usedNames.clear();
    usedNames.reserve(size_t(std::max(count, 0)) * 2);
}

bool SDFSerializer_V2::takeElement(const char* tooMany)
{
    if (remaining != 0)
        return true;
    reportSerializeError("", 0, "", tooMany);
    return false;
}

void SDFSerializer_V2::noteName(const std::string& name, const char* prefix)
{
    if (!usedNames.insert(name).second) {
        const std::string text = prefix + name;
        reportWarning("", 0, "", text.c_str());
    }
}

void SDFSerializer_V2::writeListHead(const char* message, const char* countName, int32_t count,
                                     const char* secondName, int32_t second)
{
    beginMessage(message);
    putInt(count, countName);
    if (secondName != nullptr)
        putInt(second, secondName);
    finishMessage();
    remaining = uint32_t(count);
}

size_t SDFSerializer_V2::writeCountedPairs(const SignalMaps& maps, size_t next, const std::string& frameName)
{
    const uint32_t count = countThatFits(kPairLimit, 8, maps.size() - next);
    putInt(int32_t(count), "count");
    for (const size_t end = next + count; next < end; ++next) {
        putInt(maps[next].first, nullptr);
        putInt(maps[next].second, nullptr);
    }
    finishMessage();
    if (count == 0 && next < maps.size()) {
        const std::string text = "A signal mapping of the frame \"" + frameName + "\" does not fit into a message.";
        reportSerializeError("", 0, "", text.c_str());
    }
    return next;
}

void SDFSerializer_V2::checkListEnd(const char* missing)
{
    if (remaining != 0)
        reportSerializeError("", 0, "", missing);
}

uint32_t SDFSerializer_V2::countThatFits(uint32_t limit, uint32_t unit, size_t left)
{
    const uint32_t length = getMessageLength();
    const uint32_t fits = length < limit ? (limit - length) / unit : 0;
    return uint32_t(std::min<size_t>(fits, left));
}

bool SDFSerializer_V2::writeEncodingGroup(int32_t kind, const std::string& text, std::span<const int32_t> values,
                                          const char* field, bool checked)
{
    static constexpr std::array<const char*, 5> kKeywords{"logical", "physical", nullptr, "bcd", "ascii"};
    if (kind >= 0 && size_t(kind) < kKeywords.size() && kKeywords[size_t(kind)] != nullptr) {
        writeName(kKeywords[size_t(kind)]);
        if (checked)
            check("", 0, "", "could not write name");
    }
    for (const int32_t value : values) {
        if (checked) {
            putInt(value, nullptr);
        } else if (getLastError() == 0) {
            writeInt(value, nullptr);
        }
    }
    if (kind == 0 || kind == 1 || !text.empty()) {
        if (exceedsLimit(text, 256, field, "Encoding", text))
            return false;
        if (checked) {
            putString(text, nullptr);
        } else if (getLastError() == 0) {
            writeString(text, nullptr);
        }
    }
    return true;
}

// ---- Header ----

void SDFSerializer_V2::ldfSimpleBegin(const std::string& protocolVersion, const std::string& languageVersion,
                                      int32_t speed, const std::string& channelName)
{
    if (!active)
        return;
    beginMessage("ldf_simple_begin");
    putInt(int32_t(headerFlags), "flashstore");
    finishMessage();
    beginMessage("lheader");
    if (exceedsLimit(protocolVersion, 64, "protocol version", "LDF", " "))
        return;
    putString(protocolVersion, "protocol_version");
    if (exceedsLimit(languageVersion, 64, "language version", "LDF", " "))
        return;
    putString(languageVersion, "language_version");
    putInt(speed, "speed");
    if (!channelName.empty()) {
        if (exceedsLimit(channelName, 64, "description", "LDF", " "))
            return;
        putString(channelName, "channel_name");
    }
    finishMessage();
}

void SDFSerializer_V3::ldfSimpleBegin(const std::string& protocolVersion, const std::string& languageVersion,
                                      int32_t speed, const std::string& channelName)
{
    writeEmptyMessage("ldf_simple_begin");
    beginMessage("lheader");
    putString(protocolVersion, "protocol_version");
    putString(languageVersion, "language_version");
    putInt(speed, "speed");
    if (!channelName.empty())
        putString(channelName, "channel_name");
    finishMessage();
}

void SDFSerializer_V2::ldfSimpleEnd()
{
    if (active)
        writeEmptyMessage("ldf_simple_end");
}

// ---- Nodes ----

void SDFSerializer_V2::lnodesBegin(int32_t maxNode)
{
    clearNames(maxNode);
    if (!active)
        return;
    writeListHead("lnode", "max_node", maxNode);
}

void SDFSerializer_V2::lnodeSlave(int32_t nodeNr, const std::string& name, int32_t nad)
{
    if (!active || !takeElement("trying to serialize more nodes than max_node specifies"))
        return;
    noteName(name, "Duplicate Node name : ");
    beginMessage("lnode");
    writeName("slave");
    check("", 0, "", "could not write name");
    putInt(nodeNr, "node_nr");
    if (exceedsLimit(name, 64, "name", "SlaveNode", name))
        return;
    putString(name, "name");
    if (nad != kNone)
        putInt(nad, "nad");
    finishMessage();
    --remaining;
}

void SDFSerializer_V2::lnodeMaster(int32_t nodeNr, const std::string& name, int32_t timeBase, int32_t jitter)
{
    if (!active || !takeElement("trying to serialize more nodes than max_node specifies"))
        return;
    noteName(name, "Duplicate Node name : ");
    beginMessage("lnode");
    writeName("master");
    check("", 0, "", "could not write name");
    putInt(nodeNr, "node_nr");
    if (exceedsLimit(name, 64, "name", "MasterNode", name))
        return;
    putString(name, "name");
    putInt(timeBase, "time_base");
    putInt(jitter, "jitter");
    finishMessage();
    --remaining;
}

void SDFSerializer_V2::lnodesEnd()
{
    if (active)
        checkListEnd("missing nodes");
}

// ---- Signals ----

void SDFSerializer_V2::lsignalsBegin(int32_t maxSignal, int32_t virtualSignals)
{
    clearNames(maxSignal);
    if (!active)
        return;
    writeListHead("lsignal", "max_signal", maxSignal, virtualSignals > 0 ? "virtual" : nullptr, virtualSignals);
}

void SDFSerializer_V2::lsignal(int32_t signalNr, const std::string& name, int32_t size, int32_t flags,
                               int64_t initValue, int32_t encodingNr)
{
    if (!active || !takeElement("trying to serialize more signals than max_signal specifies"))
        return;
    noteName(name, "Duplicate Signal name : ");
    beginMessage("lsignal");
    putInt(signalNr, "signal_nr");
    if (exceedsLimit(name, 64, "name", "Signal", name))
        return;
    putString(name, "name");
    // Format 2 carries no flags: a virtual signal goes as 16 bits, and a
    // signal with bit 2 or 3 set has its initial value as bytes.
    const bool shortVirtual = (flags & 0x60) == 0x60 && size > 16;
    const uint32_t bits = shortVirtual ? 16u : uint32_t(size);
    putInt(int32_t(bits), "size");
    if ((flags & 0x0C) != 0) {
        // n bytes, lowest first; the value holds eight, the bytes beyond are 0.
        const uint64_t count = std::max<uint64_t>(1, (uint64_t(bits) + 7) / 8);
        constexpr uint64_t kLargest = 0xFFFF; // no message holds more
        if (count > kLargest) {
            reportSerializeError("", 0, "", "could not write named bin");
            return;
        }
        std::array<uint8_t, 8> value{};
        for (size_t i = 0; i < value.size(); ++i)
            value[i] = uint8_t(uint64_t(initValue) >> (8 * i));
        std::vector<uint8_t> longer; // only for a signal of more than 64 bits
        if (count > value.size()) {
            longer.assign(count, 0);
            std::copy(value.begin(), value.end(), longer.begin());
        }
        writeBin(longer.empty() ? value.data() : longer.data(), uint32_t(count), "initval");
        check("", 0, "", "could not write named bin");
    } else {
        putInt(int32_t(initValue), "initval");
    }
    if (encodingNr != kNone)
        putInt(encodingNr, "coding_nr");
    finishMessage();
    --remaining;
}

void SDFSerializer_V3::lsignal(int32_t signalNr, const std::string& name, int32_t size, int32_t flags,
                               int64_t initValue, int32_t encodingNr)
{
    if (!takeElement("trying to serialize more signals than max_signal specifies"))
        return;
    noteName(name, "Duplicate Signal name : ");
    beginMessage("lsignal");
    putInt(signalNr, "signal_nr");
    if (exceedsLimit(name, 64, "name", "Signal", name))
        return;
    putString(name, "name");
    putInt(size, "size");
    putInt(flags, "flags");
    writeLLong(initValue, "initval");
    check("", 0, "", "could not write named llong");
    if (encodingNr != kNone)
        putInt(encodingNr, "coding_nr");
    finishMessage();
    --remaining;
}

void SDFSerializer_V2::lsignalsEnd()
{
    if (active)
        checkListEnd("missing lsignals");
}

// ---- Frames ----

void SDFSerializer_V2::lframesBegin(int32_t maxFrame, int32_t maxSignalMaps)
{
    clearNames(maxFrame);
    if (!active)
        return;
    writeListHead("lframe", "max_frame", maxFrame, "max_signalmaps", maxSignalMaps);
}

// The header every "lframe" message of a frame repeats; false when the name
// is refused.
static bool writeFrameHeader(SDFSerializer& w, int32_t frameNr, const std::string& name, int32_t frameId,
                             int32_t nodeNr, int32_t size, const int32_t* flags, int32_t linVersion,
                             size_t pairs)
{
    w.beginMessage("lframe");
    w.putInt(frameNr, "frame_nr");
    if (w.exceedsLimit(name, 64, "name", "Frame", name))
        return false;
    w.putString(name, "name");
    w.putInt(frameId, "frame_id");
    w.putInt(nodeNr, "node_nr");
    w.putInt(size, "size");
    w.putInt(int32_t(pairs), "max_signal");
    if (flags != nullptr)
        w.putInt(*flags, "flags");
    w.putInt(linVersion, "linversion");
    return true;
}

void SDFSerializer_V2::lframe(int32_t frameNr, const std::string& name, int32_t frameId, int32_t nodeNr,
                              int32_t size, int32_t, int32_t linVersion, const SignalMaps& maps)
{
    if (!active || !takeElement("trying to serialize more frames than max_frame specifies"))
        return;
    noteName(name, "Duplicate Frame name : ");
    size_t next = 0;
    do {
        if (!writeFrameHeader(*this, frameNr, name, frameId, nodeNr, size, nullptr, linVersion, maps.size()))
            return;
        const size_t first = next;
        // Pairs until the message is full: the pair that does not fit is
        // undone and starts the next message.
        while (next < maps.size() && !hasError()) {
            saveState();
            writeInt(maps[next].first, "signal_nr");
            if (getLastError() == 0)
                writeInt(maps[next].second, "offset");
            if (getLastError() != 0) {
                restoreState();
                clearError();
                break;
            }
            ++next;
        }
        finishMessage();
        if (next == first && next < maps.size()) {
            const std::string text = "A signal mapping of the frame \"" + name + "\" does not fit into a message.";
            reportSerializeError("", 0, "", text.c_str());
        }
    } while (next < maps.size() && !hasError());
    --remaining;
}

void SDFSerializer_V3::lframe(int32_t frameNr, const std::string& name, int32_t frameId, int32_t nodeNr,
                              int32_t size, int32_t flags, int32_t linVersion, const SignalMaps& maps)
{
    if (!takeElement("trying to serialize more frames than max_frame specifies"))
        return;
    noteName(name, "Duplicate Frame name : ");
    size_t next = 0;
    do {
        if (!writeFrameHeader(*this, frameNr, name, frameId, nodeNr, size, &flags, linVersion, maps.size()))
            return;
        next = writeCountedPairs(maps, next, name);
    } while (next < maps.size() && !hasError());
    --remaining;
}

void SDFSerializer_V2::lframesEnd()
{
    if (active)
        checkListEnd("missing frames");
}

// ---- Sporadic and event-triggered frames ----

void SDFSerializer_V2::lsporadicsBegin(int32_t maxSporadic, int32_t maxFrameMaps)
{
    if (!active || maxSporadic == 0)
        return;
    writeListHead("lsporadic", "max_sporadic", maxSporadic, "max_framemaps", maxFrameMaps);
}

void SDFSerializer_V2::lsporadic(int32_t number, const std::string& name, const FrameList& frames)
{
    if (!active || !takeElement("trying to serialize more sporadic frames than max_sporadic specifies"))
        return;
    noteName(name, "Duplicate Frame name : ");
    beginMessage("lsporadic");
    putInt(number, "sporadic_nr");
    if (exceedsLimit(name, 64, "name", "Sporadic Frame", name))
        return;
    putString(name, "name");
    putFrameList(*this, frames);
    finishMessage();
    --remaining;
}

void SDFSerializer_V2::lsporadicsEnd()
{
    if (active)
        checkListEnd("missing sporadic frames");
}

void SDFSerializer_V3::lsporadicsEnd() {}

void SDFSerializer_V2::leventsBegin(int32_t maxEvent, int32_t maxFrameMaps)
{
    if (!active || maxEvent == 0)
        return;
    writeListHead("levent", "max_event", maxEvent, "max_framemaps", maxFrameMaps);
}

void SDFSerializer_V2::levent(int32_t number, const std::string& name, int32_t collisionTableNr, int32_t frameId,
                              const FrameList& frames)
{
    if (!active || !takeElement("trying to serialize more event frames than max_event specifies"))
        return;
    noteName(name, "Duplicate Frame name : ");
    beginMessage("levent");
    putInt(number, "nr");
    if (exceedsLimit(name, 64, "name", "Event Triggered Frame", name))
        return;
    putString(name, "name");
    if (collisionTableNr != kNone)
        putInt(collisionTableNr, "collision_table_nr");
    putInt(frameId, "frame_id");
    putFrameList(*this, frames);
    finishMessage();
    --remaining;
}

void SDFSerializer_V2::leventsEnd()
{
    if (active)
        checkListEnd("missing event frames");
}

// ---- Schedule tables ----

void SDFSerializer_V2::lschedulesBegin(int32_t maxSchedule, int32_t maxScheduleEntries)
{
    clearNames(maxSchedule);
    if (!active)
        return;
    writeListHead("lschedule", "max_schedule", maxSchedule, "max_schedentries", maxScheduleEntries);
}

void SDFSerializer_V2::lschedule(int32_t scheduleNr, const std::string& name, int32_t entryCount, int32_t continued)
{
    if (!active || !takeElement("trying to serialize more schedule tables than max_schedule specifies"))
        return;
    const bool format3 = version >= 300;
    if (continued == 0) {
        if (!usedNames.insert(name).second) {
            std::string text = "Duplicate Schedule name : " + name;
            if (format3)
                text.append(" ").append(std::to_string(scheduleNr));
            reportWarning("", 0, "", text.c_str());
        }
        scheduleEntryNr = 0;
    }
    beginMessage("lschedule");
    putInt(scheduleNr, "schedule_nr");
    if (exceedsLimit(name, 64, "name", "Schedule", name))
        return;
    putString(name, "name");
    putInt(entryCount, "max_frame");
    if (!format3 || continued == 0)
        scheduleHeader = {uint32_t(scheduleNr), name, uint32_t(entryCount)};
}

void SDFSerializer_V3::lschedule(int32_t scheduleNr, const std::string& name, int32_t entryCount, int32_t continued)
{
    SDFSerializer_V2::lschedule(scheduleNr, name, entryCount, continued);
}

void SDFSerializer_V2::lscheduleEntry(int32_t kind, int32_t entryNr, std::span<const int32_t> parameters,
                                      int32_t delay)
{
    if (!active)
        return;
    const ScheduleTableHeader table{scheduleHeader.number, scheduleHeader.name, scheduleHeader.count};
    if (refuseShortEntry(*this, table, scheduleEntryNr++, kind, parameters))
        return;
    const ScheduleEntryKind* info = scheduleEntryKind(kind);
    // The entry goes whole into the open message, or, undone there, into a
    // continuation message; one that does not fit there either fails.
    for (int attempt = 0; attempt < 2 && !hasError(); ++attempt) {
        saveState();
        if (info != nullptr && !info->keyword) {
            writeInt(entryNr, info->v2Element);
        } else {
            if (info != nullptr)
                writeName(info->v2Element);
            for (const int32_t value : entryParameters(info, parameters))
                if (getLastError() == 0)
                    writeInt(value, nullptr);
        }
        if (getLastError() == 0)
            writeInt(delay, "delay");
        if (getLastError() == 0)
            return;
        restoreState();
        clearError();
        if (attempt == 1) {
            const std::string text = "An entry of the schedule table \"" + table.name +
                                     "\" does not fit into a message.";
            reportSerializeError("", 0, "", text.c_str());
            return;
        }
        finishMessage();
        lschedule(int32_t(table.number), table.name, int32_t(table.entryCount), 1);
    }
}

void SDFSerializer_V3::lscheduleEntry(int32_t kind, int32_t entryNr, std::span<const int32_t> parameters,
                                      int32_t delay)
{
    const ScheduleTableHeader table{scheduleHeader.number, scheduleHeader.name, scheduleHeader.count};
    if (!refuseShortEntry(*this, table, scheduleEntryNr++, kind, parameters))
        writeScheduleEntryV3(*this, table, kind, entryNr, parameters, delay);
}

void SDFSerializer_V2::lscheduleEnd()
{
    if (!active)
        return;
    finishMessage();
    --remaining;
}

void SDFSerializer_V2::lschedulesEnd()
{
    if (active)
        checkListEnd("missing schedule table entries");
}

// ---- Encoding types ----

void SDFSerializer_V2::lenctypesBegin(int32_t maxType)
{
    if (!active)
        return;
    writeListHead("lenctype", "max_type", maxType);
}

void SDFSerializer_V2::lenctype(int32_t encodingNr, const std::string& name, int32_t maxEnc, int32_t continued)
{
    if (!active || !takeElement("trying to serialize more encoding types than max_type specifies"))
        return;
    const bool format3 = version >= 300;
    beginMessage("lenctype");
    putInt(encodingNr, "coding_nr");
    if (exceedsLimit(name, 256, "name", format3 ? "Encoding" : "Encoding Type", name))
        return;
    putString(name, "name");
    putInt(maxEnc, "max_enc");
    if (!format3 || continued == 0)
        subRemaining = uint32_t(maxEnc);
    encodingTypeHeader = {uint32_t(encodingNr), name, uint32_t(maxEnc)};
}

void SDFSerializer_V3::lenctype(int32_t encodingNr, const std::string& name, int32_t maxEnc, int32_t continued)
{
    SDFSerializer_V2::lenctype(encodingNr, name, maxEnc, continued);
}

void SDFSerializer_V2::lencoding(int32_t kind, const std::string& text, std::span<const int32_t> values)
{
    if (!active)
        return;
    if (subRemaining == 0) {
        reportSerializeError("", 0, "", "trying to serialize more encodings than max_enc specifies");
        return;
    }
    if (kind == int32_t(EEncoding::Float)) {
        reportSerializeError("", 0, "", "unknown encoding type for lin encoding");
        return;
    }
    // As the schedule entries: whole into the open message or into a
    // continuation message, else a writer error.
    for (int attempt = 0; attempt < 2 && !hasError(); ++attempt) {
        saveState();
        if (!writeEncodingGroup(kind, text, values, "value", false))
            return;
        if (getLastError() == 0) {
            --subRemaining;
            return;
        }
        restoreState();
        clearError();
        if (attempt == 1) {
            const std::string report = "An encoding of the encoding type \"" + encodingTypeHeader.name +
                                       "\" does not fit into a message.";
            reportSerializeError("", 0, "", report.c_str());
            return;
        }
        finishMessage();
        const uint32_t left = subRemaining;
        const ListHeader header = encodingTypeHeader;
        lenctype(int32_t(header.number), header.name, int32_t(header.count), 1);
        subRemaining = left;
    }
}

void SDFSerializer_V3::lencoding(int32_t kind, const std::string& text, std::span<const int32_t> values)
{
    if (subRemaining == 0) {
        reportSerializeError("", 0, "", "trying to serialize more encodings than max_enc specifies");
        return;
    }
    if (int64_t(kRoom) - int64_t(getMessageLength()) <= int64_t(text.size() + 4 * values.size() + 22)) {
        finishMessage();
        const ListHeader header = encodingTypeHeader;
        lenctype(int32_t(header.number), header.name, int32_t(header.count), 1);
    }
    if (kind == int32_t(EEncoding::Float)) {
        reportSerializeError("", 0, "", "Float Encoding is not available for LIN.");
        return;
    }
    if (writeEncodingGroup(kind, text, values, "name", true))
        --subRemaining;
}

void SDFSerializer_V2::lenctypeEnd()
{
    encodingTypeHeader = {};
    if (!active)
        return;
    if (subRemaining != 0) {
        reportSerializeError("", 0, "", "missing encodings");
        return;
    }
    finishMessage();
    --remaining;
}

void SDFSerializer_V2::lenctypesEnd()
{
    if (active)
        checkListEnd("missing encoding types");
}

} // namespace sdf::serialize
